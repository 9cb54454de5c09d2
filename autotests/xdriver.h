// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Drives a program in a real X server with xdotool, as a user would: finds its windows by
// caption, clicks and types into them, takes screenshots, waits for it to end.

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace xdriver {

inline constexpr int kTimeoutMs = 30000; // generous: a loaded machine is slow, not wrong

// Runs a command to its end (bounded) and returns its standard output, trimmed.
QString tool(const QString& program, const QStringList& args, int* status = nullptr);
bool waitUntil(const std::function<bool()>& done, int ms = kTimeoutMs);
QByteArray hashOf(const QString& path);
// Whether `process` still runs. QProcess learns that its child ended only in an event loop or a
// wait, and the tests poll without one: its own state() says Running long after the end.
bool running(QProcess& process);
// The processes whose command line holds `name` and whose environment holds `mark`, newest last.
QList<qint64> processesWith(const QString& name, const QString& mark);

class Session
{
public:
    ~Session();

    // `launcher` goes before the program (e.g. to run it as another user).
    void start(const QString& program, const QString& workingDirectory,
               const QStringList& launcher = {});
    // The program's process, its state brought up to date (see running()).
    QProcess& process();
    // Starts the program and waits for its first window; empty if none came (describe() then
    // tells why, with the stacks of a program that runs but shows nothing).
    QString launch(const QString& program, const QString& workingDirectory, const QString& caption,
                   const QStringList& launcher = {});

    // The windows to look for are those of another process, one whose command line holds `name`
    // and whose environment holds `mark` (such as its own WINEPREFIX=...): a program the
    // launcher started for it (Wine's start, a shortcut), found among this test's own processes
    // only, never another run's of the same name. False if none came.
    bool followProcess(const QString& name, const QString& mark);
    // Visible top-level windows of the program: id -> caption.
    QMap<QString, QString> windows();
    QString waitForWindow(const QString& caption);
    QSize size(const QString& id);
    bool hasIcon(const QString& id);
    QString role(const QString& id); // WM_WINDOW_ROLE
    // What kind of window it says it is, which its frame follows: the atoms of
    // _NET_WM_WINDOW_TYPE ("_NET_WM_WINDOW_TYPE_NORMAL"...), and whether it is transient for
    // another window.
    QString windowType(const QString& id);
    void move(const QString& id, int x, int y); // as a user drags a window aside
    void click(const QString& id, int x, int y);
    // The input focus, as a window manager gives it to a window that opens (Xvfb runs none).
    [[nodiscard]] bool focus(const QString& id);
    // Types into the window, only keys that the server's keymap holds (false, with a warning,
    // for any other: xdotool would remap a spare keycode for it while the program runs).
    [[nodiscard]] bool keys(const QString& id, const QStringList& keys);
    // What a window manager's close button sends: WM_DELETE_WINDOW, which the program may
    // answer as it likes.
    void close(const QString& id);
    // Once the window's picture has settled (two looks in a row alike, and not a blank), into a
    // file of the session's own, whose path it returns for the test to look at (no file there
    // if the window was never drawn); `keep` gets a copy, put in place whole by a rename, for
    // whoever looks at the screenshots later.
    QString screenshot(const QString& id, const QString& keep);
    // For failure messages: what the program is doing, or how it ended and what it said.
    QString describe();
    // The exit code, -1 if it did not end in time, -2 if it crashed.
    int exitStatus();

private:
    // The program whose windows these are: the one followed, if any, else the one started.
    qint64 programPid() const { return windowPid_ ? windowPid_ : process_->processId(); }
    // Whether that program has ended.
    bool ended();

    std::unique_ptr<QProcess> process_;
    qint64 windowPid_ = 0; // 0: the process started
    std::unique_ptr<QTemporaryDir> runtimeDir_;
    std::unique_ptr<QTemporaryDir> shots_;
};

} // namespace xdriver

// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xdriver.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <filesystem>

namespace xdriver {
namespace {

// A window that goes away between two requests is an answer, not a reason to end the tests.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

// The keys of a list such as {"alt+Cyrillic_es", "Return"} that no keycode of the server has.
QString notInKeymap(const QStringList& keys)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return "any key (no X server)";
    QStringList missing;
    for (const QString& combination : keys) {
        for (const QString& name : combination.split('+')) {
            const QByteArray sym = name.toLatin1();
            KeySym keysym = XStringToKeysym(sym.constData());
            if (keysym == NoSymbol && sym.size() == 1) // xdotool takes "a" as well as "A"
                keysym = static_cast<KeySym>(sym.at(0));
            const bool modifier = QStringList{"alt", "ctrl", "shift", "super"}.contains(name);
            if (!modifier && (keysym == NoSymbol || XKeysymToKeycode(display, keysym) == 0))
                missing << name;
        }
    }
    XCloseDisplay(display);
    return missing.join(", ");
}

// What the window shows now, as raw pixels; empty when it is not on screen or is one colour.
QByteArray looks(const QString& id)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    XSetErrorHandler(ignoreErrors);
    QByteArray pixels;
    XWindowAttributes attributes{};
    const Window window = id.toULong();
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
        if (XImage* image =
                XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                          static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap)) {
            const int bytes = image->bytes_per_line * image->height;
            pixels = QByteArray(image->data, bytes);
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    if (pixels.size() >= 4 && pixels.count(pixels.left(4)) * 4 == pixels.size())
        return {}; // not drawn yet
    return pixels;
}

} // namespace

QString tool(const QString& program, const QStringList& args, int* status)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(kTimeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    if (status)
        *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

bool waitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QThread::msleep(40);
    }
    return true;
}

QByteArray hashOf(const QString& path)
{
    QFile f(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Streamed: a question file may be a gigabyte of holes.
    if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f))
        return {};
    return hash.result();
}

bool running(QProcess& process)
{
    return process.state() != QProcess::NotRunning && !process.waitForFinished(0);
}

QProcess& Session::process()
{
    running(*process_);
    return *process_;
}

Session::~Session()
{
    if (process_ && running(*process_)) {
        process_->kill();
        process_->waitForFinished();
    }
}

void Session::start(const QString& program, const QString& workingDirectory,
                    const QStringList& launcher)
{
    process_ = std::make_unique<QProcess>();
    process_->setWorkingDirectory(workingDirectory);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.remove("QT_SCALE_FACTOR");
    if (launcher.isEmpty()) {
        // A runtime directory of its own keeps Qt's warning about a missing one off stderr.
        runtimeDir_ = std::make_unique<QTemporaryDir>(); // private to its owner, as Qt wants
        env.insert("XDG_RUNTIME_DIR", runtimeDir_->path());
    }
    process_->setProcessEnvironment(env);
    if (launcher.isEmpty())
        process_->start(program, {});
    else
        process_->start(launcher.first(), launcher.mid(1) + QStringList{program});
    process_->waitForStarted();
}

QString Session::launch(const QString& program, const QString& workingDirectory,
                        const QString& caption, const QStringList& launcher)
{
    start(program, workingDirectory, launcher);
    return waitForWindow(caption);
}

QList<qint64> processesWith(const QString& name, const QString& mark)
{
    QList<qint64> found;
    const QByteArray wanted = mark.toLocal8Bit();
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile cmdline("/proc/" + entry + "/cmdline"), environ("/proc/" + entry + "/environ");
        if (!cmdline.open(QIODevice::ReadOnly) || !environ.open(QIODevice::ReadOnly))
            continue; // gone, or not ours to read
        if (!QString::fromLocal8Bit(cmdline.readAll()).contains(name))
            continue;
        if (environ.readAll().split('\0').contains(wanted))
            found << pid;
    }
    std::sort(found.begin(), found.end());
    return found;
}

bool Session::followProcess(const QString& name, const QString& mark)
{
    return waitUntil([&] {
        const QList<qint64> found = processesWith(name, mark);
        windowPid_ = found.isEmpty() ? 0 : found.last();
        return windowPid_ > 0;
    });
}

bool Session::ended()
{
    if (windowPid_ == 0)
        return !running(*process_);
    // Not a child of ours: it is there while its /proc entry is, and not a zombie.
    QFile stat("/proc/" + QString::number(windowPid_) + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray fields = stat.readAll();
    const qsizetype name = fields.lastIndexOf(')');
    return name < 0 || fields.mid(name + 2, 1) == "Z";
}

QMap<QString, QString> Session::windows()
{
    QMap<QString, QString> found;
    const qint64 pid = programPid();
    const QString ids = tool("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)});
    for (const QString& id : ids.split('\n', Qt::SkipEmptyParts))
        found.insert(id, tool("xdotool", {"getwindowname", id}));
    return found;
}

QString Session::waitForWindow(const QString& caption)
{
    QString id;
    waitUntil([&] {
        id = windows().key(caption);
        return !id.isEmpty() || ended();
    });
    return id;
}

QSize Session::size(const QString& id)
{
    const QString text = tool("xdotool", {"getwindowgeometry", id});
    const auto m = QRegularExpression("Geometry: (\\d+)x(\\d+)").match(text);
    return {m.captured(1).toInt(), m.captured(2).toInt()};
}

bool Session::hasIcon(const QString& id)
{
    return tool("xprop", {"-id", id, "_NET_WM_ICON"}).contains("Icon (");
}

QString Session::role(const QString& id)
{
    const QString text = tool("xprop", {"-id", id, "WM_WINDOW_ROLE"});
    const auto m = QRegularExpression("= \"(.*)\"").match(text);
    return m.captured(1);
}

QString Session::windowType(const QString& id)
{
    const QString type = tool("xprop", {"-id", id, "_NET_WM_WINDOW_TYPE"});
    const QString transient = tool("xprop", {"-id", id, "WM_TRANSIENT_FOR"});
    QString kind = type.section(" = ", 1).trimmed();
    if (transient.contains("window id"))
        kind += " (transient)";
    return kind;
}

void Session::move(const QString& id, int x, int y)
{
    tool("xdotool", {"windowmove", "--sync", id, QString::number(x), QString::number(y)});
}

void Session::click(const QString& id, int x, int y)
{
    tool("xdotool",
         {"mousemove", "--window", id, QString::number(x), QString::number(y), "click", "1"});
    // No pause is needed before the next step: the program takes its input events in the order
    // the server sends them, each after the handlers of the one before.
}

bool Session::focus(const QString& id)
{
    int status = 0;
    tool("xdotool", {"windowfocus", "--sync", id}, &status);
    return status == 0;
}

bool Session::keys(const QString& id, const QStringList& keys)
{
    if (const QString missing = notInKeymap(keys); !missing.isEmpty()) {
        qWarning("the X server's keymap has no key for %s", qPrintable(missing));
        return false;
    }
    int status = 0;
    tool("xdotool", QStringList{"windowfocus", "--sync", id, "key", "--delay", "30"} + keys,
         &status);
    return status == 0;
}

void Session::close(const QString& id)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id.toULong();
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XCloseDisplay(display);
}

QString Session::screenshot(const QString& id, const QString& keep)
{
    if (!shots_)
        shots_ = std::make_unique<QTemporaryDir>();
    const QString own = shots_->filePath(QFileInfo(keep).fileName());
    // The first picture of a program that has only just started, under the sanitizers on a
    // busy machine, can take far longer than a step: it is waited for, not assumed.
    QByteArray last;
    const bool drawn = waitUntil(
        [&] {
            const QByteArray now = looks(id);
            const bool settled = !now.isEmpty() && now == last;
            last = now;
            if (!settled)
                return false;
            QFile::remove(own);
            tool("import", {"-window", id, own});
            // What import took is the picture that had settled, not a window gone meanwhile.
            return looks(id) == now && tool("identify", {"-format", "%k", own}).toInt() > 1;
        },
        4 * kTimeoutMs);
    if (!drawn) {
        QFile::remove(own);
        return own; // no screenshot: the window was never drawn
    }
    // Whole or not at all, for a reader beside it; a rename replaces the last run's copy.
    const QString part = keep + QString(".%1.part").arg(QCoreApplication::applicationPid());
    QFile::remove(part);
    std::error_code error;
    if (QFile::copy(own, part))
        std::filesystem::rename(part.toStdString(), keep.toStdString(), error);
    QFile::remove(part);
    return own;
}

QString Session::describe()
{
    QStringList captions = windows().values();
    const bool runs = !ended();
    QString s;
    if (runs)
        s = "running, windows: [" + captions.join(", ") + "]";
    else if (windowPid_)
        s = "the program followed has ended";
    else
        s = QString("ended with %1 (%2)")
                .arg(process_->exitCode())
                .arg(process_->exitStatus() == QProcess::NormalExit ? "normal" : "crash");
    if (runs && !QStandardPaths::findExecutable("gdb").isEmpty()) {
        // Where it is stuck, when it is.
        const QString stacks = tool("gdb", {"-p", QString::number(programPid()), "-batch", "-ex",
                                            "thread apply all bt 25"});
        QStringList frames;
        for (const QString& line : stacks.split('\n')) {
            if (line.startsWith('#') || line.startsWith("Thread"))
                frames << line.left(160);
        }
        s += "; stacks:\n" + frames.join('\n');
    }
    const QByteArray err = process_->readAllStandardError();
    if (!err.isEmpty())
        s += "; stderr: " + QString::fromUtf8(err);
    return s;
}

int Session::exitStatus()
{
    if (process_->state() != QProcess::NotRunning && !process_->waitForFinished(kTimeoutMs))
        return -1;
    return process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -2;
}

} // namespace xdriver

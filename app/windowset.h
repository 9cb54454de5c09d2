// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How the parts meet. The program's entry makes one WindowSet and starts it: that loads and
// shows the start window Frm1. Every other window is made the first time it is needed and then
// lives, hidden or shown, until the run ends; no window is ever unloaded. The windows only emit
// signals for what the user asked; the set wires them to the window operations (load, show,
// hide), to the program end and to the error report. The test window Frm4 owns the test
// (questionnaire/) and reads questions through questions/; when the test ends it asks the set for
// the verdict window of the result band.
//
// Program end: every window disappears and nothing of the set runs any more. The user's own
// ends exit with status 0; a question file without data with 1 (a line on standard error); an
// unforeseen failure with 2, once the user has seen its report.
//
// What differs between a desktop and a browser page (how a window is put on screen, how the
// program ends, how a failure is shown, where q.txt comes from) stands in platform.h, and
// nowhere else.

#include <QObject>
#include <functional>
#include <memory>
#include <questionnaire/bands.h>
#include <questionnaire/outcome.h>

class Frm1;
class Frm2;
class Frm4;
class ResultWindow;

class WindowSet : public QObject
{
    Q_OBJECT

public:
    enum Status { UserEnd = 0, NoQuestions = 1, Failure = 2 };

    // Shows an error to the user and calls its second argument once the user has seen it.
    using Report = std::function<void(const QString&, std::function<void()>)>;

    // `end` ends the program with a status; `report` shows an error to the user.
    WindowSet(std::function<void(int)> end, Report report);
    ~WindowSet() override;

    void start();

    // Windows loaded so far, for the tests; null until loaded.
    Frm1* frm1() const { return frm1_.get(); }
    Frm2* frm2() const { return frm2_.get(); }
    Frm4* frm4() const { return frm4_.get(); }
    ResultWindow* result() const { return result_.get(); }
    bool ended() const { return ended_; }

private:
    void startTest();
    void showAbout();
    void showResult(questionnaire::Result result);
    void endWith(const questionnaire::Outcome& outcome);
    void programEnd(int status);

    std::function<void(int)> end_;
    Report report_;
    std::unique_ptr<Frm1> frm1_;
    std::unique_ptr<Frm2> frm2_;
    std::unique_ptr<Frm4> frm4_;
    std::unique_ptr<ResultWindow> result_;
    bool ended_ = false;
};

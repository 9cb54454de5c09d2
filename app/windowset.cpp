// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windowset.h"

#include "platform.h"

#include <QWidget>
#include <cstdio>
#include <windows/frm1.h>
#include <windows/frm2.h>
#include <windows/frm4.h>
#include <windows/resultwindow.h>

// Carries one run from the start window to its end. start() shows Frm1, whose signals lead to the
// about window or the test; the test window's signals lead to a verdict window or, through
// endWith(), to the end. Every handler checks ended_ first, so a signal that comes after the end
// changes nothing.
WindowSet::WindowSet(std::function<void(int)> end, Report report)
    : end_(std::move(end)), report_(std::move(report))
{
}

WindowSet::~WindowSet() = default;

void WindowSet::start()
{
    frm1_ = std::make_unique<Frm1>();
    connect(frm1_.get(), &Frm1::startRequested, this, &WindowSet::startTest);
    connect(frm1_.get(), &Frm1::exitRequested, this, [this] { programEnd(UserEnd); });
    connect(frm1_.get(), &Frm1::aboutRequested, this, &WindowSet::showAbout);
    platform::present(frm1_.get());
}

void WindowSet::startTest()
{
    // A second request is dropped once Frm4 exists: a run holds one test.
    if (ended_ || frm4_)
        return;
    frm1_->hide();
    frm4_ = std::make_unique<Frm4>();
    connect(frm4_.get(), &Frm4::exitRequested, this, [this] { programEnd(UserEnd); });
    connect(frm4_.get(), &Frm4::ended, this, &WindowSet::endWith);
    connect(frm4_.get(), &Frm4::resultRequested, this, &WindowSet::showResult);
    // Frm4 is presented only after a good load; a bad outcome takes the same path as one the test
    // signals later.
    if (const questionnaire::Outcome begun = frm4_->load(); !begun.ok()) {
        endWith(begun);
        return;
    }
    platform::present(frm4_.get());
}

void WindowSet::showAbout()
{
    if (ended_)
        return;
    if (!frm2_)
        frm2_ = std::make_unique<Frm2>();
    platform::present(frm2_.get());
}

void WindowSet::showResult(questionnaire::Result result)
{
    if (ended_ || result_)
        return;
    result_ = std::make_unique<ResultWindow>(result);
    connect(result_.get(), &ResultWindow::exitRequested, this, [this] { programEnd(UserEnd); });
    platform::present(result_.get());
}

void WindowSet::endWith(const questionnaire::Outcome& outcome)
{
    if (ended_)
        return;
    switch (outcome.kind) {
    case questionnaire::Outcome::Kind::Continue:
        return;
    case questionnaire::Outcome::Kind::NoData:
        std::fprintf(stderr, "express-test: в файле вопросов %s нет данных\n",
                     outcome.detail.c_str());
        programEnd(NoQuestions);
        return;
    case questionnaire::Outcome::Kind::Fault:
        // The run ends with 2 only when the callback comes, so the set must outlive the report.
        report_(QString::fromStdString(outcome.detail), [this] { programEnd(Failure); });
        return;
    }
}

void WindowSet::programEnd(int status)
{
    if (ended_)
        return;
    // Set before the windows hide and end_ runs, so that nothing they set off can end the run
    // twice.
    ended_ = true;
    // Windows not made yet are null here.
    for (QWidget* window :
         std::initializer_list<QWidget*>{frm1_.get(), frm2_.get(), frm4_.get(), result_.get()}) {
        if (window)
            window->hide();
    }
    end_(status);
}

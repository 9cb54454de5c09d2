// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testwindow_page.h"

#include <questionnaire/question.h>

namespace page {

bool TestWindow::load()
{
    return run(test_.begin());
}

bool TestWindow::choose(int score)
{
    // The range is tested on the full int, before the cast to 16 bits: 65537 would otherwise
    // narrow to 1 and pass as an answer.
    if (ended_ || score < questionnaire::kLowestScore || score > questionnaire::kHighestScore)
        return false;
    return run(test_.chooseAnswer(static_cast<std::int16_t>(score)));
}

bool TestWindow::confirm()
{
    if (ended_)
        return false;
    return run(test_.confirm());
}

questionnaire::Outcome TestWindow::vopros(std::int16_t n)
{
    return questionnaire::readQuestionInto(*this, n);
}

void TestWindow::setQuestionText(std::u16string_view text)
{
    elements_.setQuestion(text);
}

void TestWindow::clearAnswers()
{
    elements_.clearAnswers();
}

void TestWindow::setOkVisible(bool visible)
{
    elements_.setOkVisible(visible);
}

void TestWindow::finish(questionnaire::Result result)
{
    // Set before control returns to run(), which then answers false even when the outcome it is
    // given is ok.
    ended_ = true;
    elements_.showVerdict(result);
}

// A run that has ended takes no further event: the page may still send one it had queued.
bool TestWindow::run(const questionnaire::Outcome& outcome)
{
    // The argument was evaluated first, so a finish() called during that step already shows in
    // ended_.
    if (outcome.ok())
        return !ended_;
    ended_ = true;
    // NoData gives status 1 and an empty report; every other failure gives 2, with the detail
    // passed on only for Fault.
    elements_.end(outcome.kind == questionnaire::Outcome::Kind::NoData ? 1 : 2,
                  outcome.kind == questionnaire::Outcome::Kind::Fault ? outcome.detail
                                                                      : std::string());
    return false;
}

} // namespace page

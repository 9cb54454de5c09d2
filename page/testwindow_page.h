// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <questionnaire/progress.h>
#include <questionnaire/testwindow.h>

namespace page {

// What the page's test window shows, as the page's script draws it: the seam between the test
// and the page's elements, so that the window can be tried without a browser.
class Elements
{
public:
    virtual ~Elements() = default;
    virtual void setQuestion(std::u16string_view text) = 0;
    virtual void clearAnswers() = 0;
    virtual void setOkVisible(bool visible) = 0;
    // The test window goes and the verdict's window comes.
    virtual void showVerdict(questionnaire::Result result) = 0;
    // The run is over: 1, the question file holds no data (said quietly); 2, a failure, with
    // its report in Russian.
    virtual void end(int status, const std::string& report) = 0;
};

// The test window of the page, Frm4: it owns the one test of the run and reads the questions
// from q.txt in the working folder, as the desktop's does; its elements are the page's.
class TestWindow final : public questionnaire::TestWindow
{
public:
    explicit TestWindow(Elements& elements) : elements_(elements), test_(*this) {}

    // The window is loaded: the test begins with question 1. False if the run ended there.
    bool load();
    // The answer with this score became selected (0 to 5); another number is no answer.
    bool choose(int score);
    // «Ок».
    bool confirm();

    questionnaire::Outcome vopros(std::int16_t n) override;
    void setQuestionText(std::u16string_view text) override;
    void clearAnswers() override;
    void setOkVisible(bool visible) override;
    void finish(questionnaire::Result result) override;

private:
    bool run(const questionnaire::Outcome& outcome);

    Elements& elements_;
    questionnaire::Progress test_;
    bool ended_ = false;
};

} // namespace page

// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "bands.h"
#include "outcome.h"

#include <cstdint>
#include <string_view>

namespace questionnaire {

// What the test asks of the window it runs in.
class TestWindow
{
public:
    virtual ~TestWindow() = default;

    // Reads question n from the question file into the question box.
    virtual Outcome vopros(std::int16_t n) = 0;
    virtual void setQuestionText(std::u16string_view text) = 0;
    // Clears the six answer buttons, first to last, without that counting as a choice.
    virtual void clearAnswers() = 0;
    virtual void setOkVisible(bool visible) = 0;
    // Hides the test window, then loads and shows the verdict window.
    virtual void finish(Result result) = 0;
};

} // namespace questionnaire

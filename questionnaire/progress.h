// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "outcome.h"

#include <array>
#include <cstdint>

namespace questionnaire {

class TestWindow;

inline constexpr std::int16_t kQuestionCount = 20;
inline constexpr std::int16_t kLowestScore = 0;
inline constexpr std::int16_t kHighestScore = 5;

// The one test of a run: which question is on screen, the answer chosen for each question, and
// the total of the confirmed answers. All three are 16-bit and checked: a failed index or
// overflow check is a Fault, never undefined behaviour.
class Progress
{
public:
    explicit Progress(TestWindow& window) : window_(window) {}

    Outcome begin();
    Outcome chooseAnswer(std::int16_t score);
    Outcome confirm();

    std::int16_t nomer() const { return nomer_; }
    std::int16_t summa() const { return summa_; }
    // Element n (1 to 20) of the answers; checked like every other access.
    Outcome otvet(std::int16_t n, std::int16_t& score) const;

private:
    TestWindow& window_;
    std::int16_t nomer_ = 0;
    std::array<std::int16_t, kQuestionCount> otvet_{};
    std::int16_t summa_ = 0;
};

} // namespace questionnaire

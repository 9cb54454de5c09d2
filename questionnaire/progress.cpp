// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "progress.h"

#include "testwindow.h"

#include <limits>
#include <questions/decimal.h>
#include <string>

namespace questionnaire {
namespace {

Outcome overflow(const char* field)
{
    return Outcome::fault(std::string("Внутренняя ошибка: переполнение поля ") + field + ".");
}

// The sum is formed in int, wide enough for two 16-bit values, and `to` changes only on success:
// 32767 + 1 returns false and leaves 32767.
bool addChecked(std::int16_t& to, std::int16_t value)
{
    const int sum = to + value;
    if (sum > std::numeric_limits<std::int16_t>::max() ||
        sum < std::numeric_limits<std::int16_t>::min())
        return false;
    to = static_cast<std::int16_t>(sum);
    return true;
}

} // namespace

// Sets `score` only on success. Question 1 is element 0 and question 20 element 19, so a nomer_ of
// 0 (before begin) or 21 (after the last confirm) ends in a Fault.
Outcome Progress::otvet(std::int16_t n, std::int16_t& score) const
{
    if (n < 1 || n > kQuestionCount) {
        return Outcome::fault("Внутренняя ошибка: индекс " + questions::decimal(n) +
                              " вне границ массива ответов (1–20).");
    }
    score = otvet_[static_cast<std::size_t>(n - 1)];
    return {};
}

Outcome Progress::begin()
{
    if (!addChecked(nomer_, 1))
        return overflow("nomer");
    if (Outcome o = window_.vopros(nomer_); !o.ok())
        return o;
    window_.setOkVisible(false);
    return {};
}

Outcome Progress::chooseAnswer(std::int16_t score)
{
    if (score < kLowestScore || score > kHighestScore) {
        return Outcome::fault("Внутренняя ошибка: недопустимая оценка ответа " +
                              questions::decimal(score) + ".");
    }
    // Read only for its bounds check, which must come before the unchecked write below; the old
    // value is dropped, so a new choice simply replaces it. The total does not change until
    // confirm.
    std::int16_t previous = 0;
    if (Outcome o = otvet(nomer_, previous); !o.ok())
        return o;
    otvet_[static_cast<std::size_t>(nomer_ - 1)] = score;
    window_.setOkVisible(true);
    return {};
}

Outcome Progress::confirm()
{
    std::int16_t score = 0;
    if (Outcome o = otvet(nomer_, score); !o.ok())
        return o;
    // The total grows before nomer_ moves on, and 20 answers of at most 5 keep it within 100.
    if (!addChecked(summa_, score))
        return overflow("summa");
    if (!addChecked(nomer_, 1))
        return overflow("nomer");

    window_.setQuestionText(u" ");
    window_.clearAnswers();
    // Confirming question 20 makes nomer_ 21: nothing more is read, and the total goes to
    // resultFor below.
    if (nomer_ <= kQuestionCount) {
        if (Outcome o = window_.vopros(nomer_); !o.ok())
            return o;
    }
    window_.setOkVisible(false);
    if (nomer_ > kQuestionCount)
        window_.finish(resultFor(summa_));
    return {};
}

} // namespace questionnaire

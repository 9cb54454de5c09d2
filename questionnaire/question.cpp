// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "question.h"

#include "testwindow.h"

#include <questions/file.h>

namespace questionnaire {

Outcome outcomeOf(const questions::Read& read)
{
    switch (read.status) {
    case questions::Read::Status::Shown:
        return {};
    case questions::Read::Status::NoData:
        return {Outcome::Kind::NoData, questions::utf8(read.path)};
    case questions::Read::Status::Failed:
        // Leaves the switch for the Fault below, which also takes a status outside the
        // enumerators.
        break;
    }
    return Outcome::fault(read.message);
}

Outcome readQuestionInto(TestWindow& window, std::int16_t n)
{
    const questions::Read read = questions::readQuestion(questions::kQuestionFile, n);
    // The box changes only when there is text to show; after NoData or Failed it keeps what it
    // had, and the outcome alone tells the caller.
    if (read.status == questions::Read::Status::Shown)
        window.setQuestionText(read.text);
    return outcomeOf(read);
}

} // namespace questionnaire

// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "outcome.h"

#include <questions/questionfile.h>

namespace questionnaire {

class TestWindow;

// How a read of the question file ends the operation that asked for it.
Outcome outcomeOf(const questions::Read& read);

// What a test window's vopros does: question n of the question file in the working folder into
// the window's question box, and how that read ends the operation.
Outcome readQuestionInto(TestWindow& window, std::int16_t n);

} // namespace questionnaire

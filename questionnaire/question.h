// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "outcome.h"

#include <questions/questionfile.h>

namespace questionnaire {

// How a read of the question file ends the operation that asked for it.
Outcome outcomeOf(const questions::Read& read);

} // namespace questionnaire

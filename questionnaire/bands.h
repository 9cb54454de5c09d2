// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

namespace questionnaire {

// The four verdict windows, named after the windows that show them.
enum class Result { Frm8, Frm5, Frm6, Frm7 };

// Evaluated in the order 0-19, 20-49, 50-79, 80-100; the first band has no lower bound.
Result resultFor(std::int16_t summa);

} // namespace questionnaire

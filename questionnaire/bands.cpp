// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bands.h"

namespace questionnaire {

Result resultFor(std::int16_t summa)
{
    if (summa < 20)
        return Result::Frm8;
    if (summa <= 49)
        return Result::Frm5;
    if (summa <= 79)
        return Result::Frm6;
    return Result::Frm7;
}

} // namespace questionnaire

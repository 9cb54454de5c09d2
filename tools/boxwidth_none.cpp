// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "boxwidth.h"

// Qt's offscreen platform on Windows has no system fonts to measure with.
qfile::Overflow questionBoxOverflow()
{
    return {};
}

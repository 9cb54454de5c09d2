// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "qfile.h"

// The width check of `qfile check`: a question measured in the question box as the program lays
// it out, on Qt's offscreen platform, so that no display is needed. Empty where the tool cannot
// measure without one.
qfile::Overflow questionBoxOverflow();

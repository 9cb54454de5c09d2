// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace questions {

inline constexpr std::size_t kRecordLength = 255;
using Record = std::span<const unsigned char, kRecordLength>;

// What the question box shows for a record: the bytes decoded one character each, spaces
// (U+0020 only) trimmed from both ends, then cut at the first NUL, which ends the text on screen.
std::u16string questionText(Record record);

} // namespace questions

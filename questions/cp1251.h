// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <span>

// Windows-1251, the code page the question file is written in.
namespace questions {

// Every byte decodes to exactly one UTF-16 unit, so a record always keeps its full length.
// 0x98, which the code page leaves undefined, decodes to U+0098 (as ISO 8859-1 would).
char16_t decodeCp1251(unsigned char byte);
// The same for a run of bytes, into out[0 .. bytes.size()).
void decodeCp1251(std::span<const unsigned char> bytes, char16_t* out);

// The byte for a Unicode character, or nothing when the code page cannot hold it.
std::optional<unsigned char> encodeCp1251(char32_t ch);

} // namespace questions

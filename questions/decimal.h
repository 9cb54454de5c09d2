// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <charconv>
#include <string>

namespace questions {

// A number in decimal for a message. std::to_string would do it through snprintf, which brings
// all of printf, floating point included, into the page's WebAssembly.
inline std::string decimal(long long n)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    return std::string(digits, end);
}

} // namespace questions

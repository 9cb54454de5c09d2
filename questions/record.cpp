// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record.h"

#include "cp1251.h"

#include <algorithm>

namespace questions {

std::u16string questionText(Record record)
{
    // Only byte 0x20 decodes to U+0020 and only 0x00 to U+0000, so the trim and the cut are
    // found on the bytes, and just the text shown is decoded.
    const unsigned char* begin = record.data();
    const unsigned char* end = begin + record.size();
    while (begin != end && *begin == ' ')
        ++begin;
    while (end != begin && end[-1] == ' ')
        --end;
    end = std::find(begin, end, '\0');

    std::u16string text(static_cast<std::size_t>(end - begin), u'\0');
    decodeCp1251({begin, end}, text.data());
    return text;
}

} // namespace questions

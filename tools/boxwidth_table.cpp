// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "qfile.h"

#include <tools/boxwidths.h>

#include <algorithm>
#include <cmath>
#include <questions/cp1251.h>

namespace qfile {
namespace {

enum class Script { Common, Latin, Cyrillic };

// Windows-1251's letters are Latin (ASCII's) or Cyrillic; the rest, digits, signs and spaces,
// belong to no script.
Script scriptOf(unsigned char byte)
{
    if ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z')
        return Script::Latin;
    const char16_t ch = questions::decodeCp1251(byte);
    return ch >= 0x400 && ch < 0x500 ? Script::Cyrillic : Script::Common;
}

} // namespace

int tableWidth(std::u16string_view question)
{
    using namespace boxwidths;
    long width = 0; // in 1/64 px, as Qt adds a line's advances up
    int previous = -1;
    // Qt shapes a line in runs of one script, a sign joining the run it stands in (or the one
    // that follows it at the start): a pair kerns only within a run.
    Script run = Script::Common;
    for (char16_t ch : question) {
        const auto byte = questions::encodeCp1251(ch);
        if (!byte)
            continue;
        width += kAdvance[*byte];
        const Script script = scriptOf(*byte);
        const bool boundary = script != Script::Common && run != Script::Common && script != run;
        if (script != Script::Common)
            run = script;
        if (previous >= 0 && !boundary) {
            const Pair key{static_cast<unsigned char>(previous), *byte, 0};
            const auto less = [](const Pair& a, const Pair& b) {
                return a.first != b.first ? a.first < b.first : a.second < b.second;
            };
            const auto* at = std::lower_bound(std::begin(kPairs), std::end(kPairs), key, less);
            if (at != std::end(kPairs) && !less(key, *at))
                width += at->adjust;
        }
        previous = *byte;
    }
    return static_cast<int>((width + 63) / 64);
}

int tableRoom()
{
    return boxwidths::kRoom;
}

// The box shows a question whole while its width, rounded up to whole pixels, fits its room.
int tableOverflow(std::u16string_view question)
{
    return std::max(0, tableWidth(question) - boxwidths::kRoom);
}

} // namespace qfile

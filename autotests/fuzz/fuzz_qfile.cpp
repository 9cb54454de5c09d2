// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Arbitrary bytes through the question-file tool: as a source list for `qfile build` and as a
// finished question file for `qfile check`. Which of the two is chosen at build time.

#include "tools/qfile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

namespace {

void require(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
#if defined(FUZZ_BUILD)
    const auto built = qfile::build({reinterpret_cast<const char*>(bytes), size});
    if (built.ok()) {
        require(built.bytes.size() == 255 * static_cast<std::size_t>(built.questions));
        // What the tool writes, its own check must read back record for record, as a question
        // file whatever its questions begin with, but for empty questions after the twentieth,
        // which the test never reads and the check notes as padding.
        if (!built.bytes.empty()) {
            const auto id = qfile::identify(built.bytes);
            const auto checked = qfile::check(built.bytes);
            require(id.kind == qfile::Identified::Kind::Questions);
            require(checked.listing.size() == id.records / 255);
            require(id.records == built.bytes.size() ||
                    (id.records == 20 * 255 &&
                     std::all_of(built.bytes.begin() + 20 * 255, built.bytes.end(),
                                 [](unsigned char b) { return b == ' '; })));
        }
    }
#else
    const std::span<const unsigned char> file(bytes, size);
    const auto id = qfile::identify(file);
    const auto checked = qfile::check(file);
    // A question file is listed record for record, as far as the test reads; anything else is
    // a problem, and lists none.
    if (id.kind == qfile::Identified::Kind::Questions)
        require(id.records <= size && checked.listing.size() == (id.records + 254) / 255);
    else
        require(checked.listing.empty() && !checked.problems.empty());
#endif
    return 0;
}

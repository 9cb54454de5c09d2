// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Arbitrary bytes through the question-file tool: as a source list for `qfile build` and as a
// finished question file for `qfile check`. Which of the two is chosen at build time.

#include "tools/qfile.h"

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
        // What the tool writes, its own check must read back record for record.
        const auto checked = qfile::check(built.bytes);
        require(checked.listing.size() == static_cast<std::size_t>(built.questions));
    }
#else
    const auto checked = qfile::check(std::span<const unsigned char>(bytes, size));
    require(checked.listing.size() == (size + 254) / 255);
#endif
    return 0;
}

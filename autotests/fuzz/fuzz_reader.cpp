// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Arbitrary bytes as a question file: read through the file layer for every question the
// program could ask and beyond, compared with the same record decoded straight from memory.

#include "questions/cp1251.h"
#include "questions/questionfile.h"
#include "questions/record.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path& scratchFile()
{
    static const fs::path file = [] {
        const fs::path dir =
            fs::temp_directory_path() / ("express-fuzz-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        return dir / "q.txt";
    }();
    return file;
}

void require(bool ok)
{
    if (!ok)
        std::abort();
}

std::u16string fromMemory(std::span<const std::uint8_t> data, std::int16_t n)
{
    std::array<unsigned char, questions::kRecordLength> record{};
    const auto offset = static_cast<std::size_t>(n - 1) * questions::kRecordLength;
    if (offset < data.size()) {
        const auto count = std::min(record.size(), data.size() - offset);
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(offset), count, record.begin());
    }
    return questions::questionText(record);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::span<const std::uint8_t> data(bytes, size);
    for (const std::uint8_t b : data) {
        const auto back = questions::encodeCp1251(questions::decodeCp1251(b));
        require(back && *back == b);
    }

    {
        std::ofstream out(scratchFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
        require(out.good());
    }
    const auto records = static_cast<std::int16_t>(std::min<std::size_t>(size / 255 + 2, 22));
    for (std::int16_t n : {std::int16_t(0), std::int16_t(-1), std::int16_t(INT16_MAX)}) {
        const auto r = questions::readQuestion(scratchFile(), n);
        require(n < 1 ? r.status == questions::Read::Status::Failed
                      : r.status != questions::Read::Status::Failed);
    }
    for (std::int16_t n = 1; n <= records; ++n) {
        const auto r = questions::readQuestion(scratchFile(), n);
        if (size == 0) {
            require(r.status == questions::Read::Status::NoData);
            continue;
        }
        require(r.status == questions::Read::Status::Shown);
        require(r.text.size() <= questions::kRecordLength);
        require(r.text.find(u'\0') == std::u16string::npos);
        // Spaces are trimmed before the cut at NUL, so only the front is sure to be free of them.
        require(r.text.empty() || r.text.front() != u' ');
        require(r.text == fromMemory(data, n));
    }
    return 0;
}

// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "questionfile.h"

#include "decimal.h"
#include "file.h"
#include "record.h"

#include <array>

namespace questions {
namespace {

// Only reports name the file where it is (fullPath), which costs a system call that a question
// shown can do without.
Read failed(const std::filesystem::path& file, const char* verb, const std::string& reason)
{
    const std::filesystem::path path = fullPath(file);
    Read r;
    r.status = Read::Status::Failed;
    r.path = path;
    r.message =
        std::string("Не удалось ") + verb + " файл вопросов «" + utf8(path) + "»: " + reason + ".";
    return r;
}

} // namespace

Read readQuestion(const std::filesystem::path& file, std::int16_t n)
{
    if (n < 1)
        return failed(file, "прочитать", "нет вопроса с номером " + decimal(n));

    File f;
    std::string reason;
    if (!f.open(file, reason))
        return failed(file, "открыть", reason);
    if (f.size() == 0) {
        Read r;
        r.status = Read::Status::NoData;
        r.path = fullPath(file);
        return r;
    }

    std::array<unsigned char, kRecordLength> record{};
    std::size_t got = 0;
    const auto offset = static_cast<std::uint64_t>(n - 1) * kRecordLength;
    if (!f.readAt(offset, record, got, reason))
        return failed(file, "прочитать", reason);
    f.close();

    Read r;
    r.status = Read::Status::Shown;
    r.text = questionText(record);
    return r;
}

} // namespace questions

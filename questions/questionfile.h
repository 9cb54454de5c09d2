// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace questions {

// The name is resolved against the working directory at every read, never cached.
inline const std::filesystem::path kQuestionFile = "q.txt";

struct Read
{
    enum class Status {
        Shown,  // `text` is what the question box shows
        NoData, // the file holds nothing at all (it may have just been created): the run ends
        Failed, // the file cannot be opened or read: `message` is the error report
    };
    Status status = Status::Failed;
    std::u16string text;
    std::string message;        // UTF-8, in Russian
    std::filesystem::path path; // the file's full path, for reports (NoData and Failed)
};

// Question n is record n, at byte offset (n - 1) * 255. The file is opened (created empty when
// missing) and closed within the call; a file shorter than the record reads as NUL bytes.
Read readQuestion(const std::filesystem::path& file, std::int16_t n);

} // namespace questions

// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The one platform-specific layer of the program: a question file opened, sized, read at an
// offset and closed. Failures come back as a reason in Russian, ready for the error report.
namespace questions {

class File
{
public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens for reading and writing, creating the file empty when it is missing. A file that
    // may be read but not written opens read-only. Anything but a regular file is refused, so a
    // FIFO or a device can never block the program.
    bool open(const std::filesystem::path& path, std::string& reason);
    // The size when it was opened: the check for a regular file reads it anyway.
    std::uint64_t size() const { return size_; }
    // Reads up to buffer.size() bytes at offset; `got` falls short only at the end of the file.
    bool readAt(std::uint64_t offset, std::span<unsigned char> buffer, std::size_t& got,
                std::string& reason) const;
    void close();

private:
#if defined(_WIN32)
    void* handle_ = nullptr; // a HANDLE
#elif defined(__EMSCRIPTEN__)
    std::string name_; // of the page's file, empty when closed
#else
    int fd_ = -1;
#endif
    std::uint64_t size_ = 0;
};

// A path as UTF-8 text, for messages, whatever the system's own encoding of file names.
std::string utf8(const std::filesystem::path& path);
// Where the file is, for a report: a relative path made absolute against the working folder
// (the path as given where that cannot be found), or on the page, the file's address.
std::filesystem::path fullPath(const std::filesystem::path& path);

// The command-line tool's side of the same layer: its arguments as UTF-8, whatever code page
// the system passes them in, and text written where a user reads it, in the characters of a
// console (which need not be UTF-8), as plain UTF-8 bytes to a file or a pipe.
std::vector<std::string> arguments(int argc, char** argv);
enum class Stream { Out, Err };
void write(Stream stream, std::string_view utf8Text);

} // namespace questions

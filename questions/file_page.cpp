// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The file layer of the page, which has no file system: the files it holds are the ones the
// page fetched from its site before the program started, handed over by the page's script, each
// name (its address beside the page) to its bytes, or to false for one the site would not give.
// A file the site does not have is a missing file, which opens empty as a missing one does on the
// desktop.

#include "file.h"

// The page's script's side (page.js), imported by the program as it is instantiated; a name goes
// as its UTF-8 bytes and their count.
#define PAGE_IMPORT(name) __attribute__((import_module("page"), import_name(name)))
extern "C" {
// The file's size; -1 when the site has no such file, -2 when it refused it.
PAGE_IMPORT("fileSize") double page_file_size(const char* name, int nameLength);
// Copies up to `length` bytes from `offset` on into `to`; returns how many there were.
PAGE_IMPORT("fileRead")
int page_file_read(const char* name, int nameLength, double offset, unsigned char* to, int length);
// The page's files lie beside it on its site: a file's address, written into `to` when it has
// room for it; returns its length in bytes.
PAGE_IMPORT("fileAddress")
int page_file_address(const char* name, int nameLength, char* to, int room);
}

namespace questions {

File::~File()
{
    close();
}

bool File::open(const std::filesystem::path& path, std::string& reason)
{
    close();
    const std::string name = path.string();
    const double size = page_file_size(name.data(), static_cast<int>(name.size()));
    if (size == -2) {
        reason = "нет прав доступа";
        return false;
    }
    name_ = name;
    size_ = size < 0 ? 0 : static_cast<std::uint64_t>(size);
    return true;
}

bool File::readAt(std::uint64_t offset, std::span<unsigned char> buffer, std::size_t& got,
                  std::string&) const
{
    got = size_ == 0
              ? 0
              : static_cast<std::size_t>(page_file_read(
                    name_.data(), static_cast<int>(name_.size()), static_cast<double>(offset),
                    buffer.data(), static_cast<int>(buffer.size())));
    return true;
}

void File::close()
{
    name_.clear();
    size_ = 0;
}

std::string utf8(const std::filesystem::path& path)
{
    return path.string();
}

std::filesystem::path fullPath(const std::filesystem::path& path)
{
    const std::string name = path.string();
    const int length = static_cast<int>(name.size());
    std::string address(
        static_cast<std::size_t>(page_file_address(name.data(), length, nullptr, 0)), '\0');
    page_file_address(name.data(), length, address.data(), static_cast<int>(address.size()));
    return address;
}

} // namespace questions

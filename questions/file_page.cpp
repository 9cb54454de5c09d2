// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The file layer of the page, which has no file system: the files it holds are the ones the
// page fetched from its site before the program started, handed over as Module.files, a file's
// name to its bytes, or to false for one the site would not give. A file the site does not have
// is a missing file, which opens empty as a missing one does on the desktop.

#include "file.h"

#include <emscripten.h>

namespace questions {
namespace {

// The file's size; -1 when the site has no such file, -2 when it refused it.
EM_JS(double, page_file_size, (const char* name), {
    const files = Module["files"] || {};
    const key = UTF8ToString(name);
    if (!Object.prototype.hasOwnProperty.call(files, key))
        return -1;
    return files[key] instanceof Uint8Array ? files[key].length : -2;
});

// Copies up to `length` bytes from `offset` on into `to`; returns how many there were.
EM_JS(int, page_file_read, (const char* name, double offset, unsigned char* to, int length), {
    const bytes = Module["files"][UTF8ToString(name)];
    const part =
        bytes.subarray(Math.min(offset, bytes.length), Math.min(offset + length, bytes.length));
    HEAPU8.set(part, to);
    return part.length;
});

// The page's files lie beside it on its site: a file's address, written into `to` when it has
// room for it and its NUL; returns its length in bytes.
EM_JS(int, page_file_address, (const char* name, char* to, int room), {
    const address = new URL(UTF8ToString(name), document.baseURI).href;
    const length = lengthBytesUTF8(address);
    if (length < room)
        stringToUTF8(address, to, room);
    return length;
});

} // namespace

File::~File()
{
    close();
}

bool File::open(const std::filesystem::path& path, std::string& reason)
{
    close();
    const std::string name = path.filename().string();
    const double size = page_file_size(name.c_str());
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
    got = size_ == 0 ? 0
                     : static_cast<std::size_t>(
                           page_file_read(name_.c_str(), static_cast<double>(offset), buffer.data(),
                                          static_cast<int>(buffer.size())));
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
    const std::string name = path.filename().string();
    std::string address(static_cast<std::size_t>(page_file_address(name.c_str(), nullptr, 0)),
                        '\0');
    page_file_address(name.c_str(), address.data(), static_cast<int>(address.size()) + 1);
    return address;
}

} // namespace questions

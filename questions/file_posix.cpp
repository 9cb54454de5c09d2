// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace questions {
namespace {

std::string reasonFor(int error)
{
    switch (error) {
    case ENOENT:
        return "файл не найден";
    case EACCES:
    case EPERM:
        return "нет прав доступа";
    case EISDIR:
        return "это каталог, а не файл";
    case ENOTDIR:
        return "часть пути не является каталогом";
    case ELOOP:
        return "слишком много символических ссылок";
    case EROFS:
        return "файловая система доступна только для чтения";
    case EIO:
        return "ошибка ввода-вывода";
    case EMFILE:
    case ENFILE:
        return "открыто слишком много файлов";
    case ENOSPC:
        return "нет места на диске";
    case ETXTBSY:
    case EBUSY:
        return "файл занят другим процессом";
    default:
        return std::strerror(error);
    }
}

// O_NONBLOCK lets the open of a FIFO return without waiting for a writer, so that open can go on
// to refuse it by type. O_NOCTTY keeps a terminal from becoming the controlling one.
constexpr int kFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// On failure errno belongs to the last attempt made, and File::open depends on it to tell a
// missing file from other errors.
int openExisting(const char* path)
{
    int fd = ::open(path, O_RDWR | kFlags);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        fd = ::open(path, O_RDONLY | kFlags);
    return fd;
}

} // namespace

File::~File()
{
    close();
}

bool File::open(const std::filesystem::path& path, std::string& reason)
{
    close();
    const char* name = path.c_str();
    int fd = openExisting(name);
    if (fd < 0 && errno == ENOENT) {
        // O_EXCL refuses to follow a dangling symbolic link, so the empty file left behind is
        // always the one named, never a target somewhere else.
        fd = ::open(name, O_RDWR | O_CREAT | O_EXCL | kFlags, 0666);
        // Something took the name after the first attempt: a file just made by another process now
        // opens normally, while a dangling link fails again with ENOENT.
        if (fd < 0 && errno == EEXIST)
            fd = openExisting(name);
    }
    if (fd < 0) {
        reason = reasonFor(errno);
        return false;
    }
    // Zeroed so that S_ISDIR below reads a defined mode even when fstat fails.
    struct stat st
    {
    };
    // The check is made on the open descriptor, not the path, so the file examined is the very one
    // that will be read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = S_ISDIR(st.st_mode) ? reasonFor(EISDIR) : "это не обычный файл";
        ::close(fd);
        return false;
    }
    // Stored only after every check has passed; a failed open leaves fd_ at -1.
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(st.st_size);
    return true;
}

// pread may return less than asked, so the loop goes on until the buffer is full or the file ends.
// It takes an explicit offset and leaves the descriptor's position alone, so calls do not affect
// one another.
bool File::readAt(std::uint64_t offset, std::span<unsigned char> buffer, std::size_t& got,
                  std::string& reason) const
{
    got = 0;
    while (got < buffer.size()) {
        const ssize_t n = ::pread(fd_, buffer.data() + got, buffer.size() - got,
                                  static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            reason = reasonFor(errno);
            return false;
        }
        // The end of the file is a success with a short `got`: 255 bytes asked at offset 255 of a
        // 300-byte file give 45.
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

void File::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    // Marks the file closed, so the destructor does not close the same number again after an
    // explicit close.
    fd_ = -1;
}

std::string utf8(const std::filesystem::path& path)
{
    return path.string(); // file names are bytes, shown as the UTF-8 of the locale
}

std::filesystem::path fullPath(const std::filesystem::path& path)
{
    std::error_code ec;
    // The error_code overload reports failure through `ec` instead of throwing.
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? path : full;
}

std::vector<std::string> arguments(int argc, char** argv)
{
    // Leaves out argv[0], the program's name, so argc must be at least 1.
    return {argv + 1, argv + argc};
}

void write(Stream stream, std::string_view utf8Text)
{
    std::FILE* f = stream == Stream::Out ? stdout : stderr;
    std::fwrite(utf8Text.data(), 1, utf8Text.size(), f);
    std::fflush(f);
}

} // namespace questions

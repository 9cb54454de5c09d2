// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "file.h"

#include <cstdio>
#include <cwchar>
#include <cwctype>
// The shell's header needs the types of windows.h before it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

namespace questions {
namespace {

std::string fromWide(const wchar_t* text, int length)
{
    if (length == 0)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring toWide(std::string_view text)
{
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), size);
    return out;
}

std::string reasonFor(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return "файл не найден";
    case ERROR_PATH_NOT_FOUND:
        return "часть пути не является каталогом или не существует";
    case ERROR_ACCESS_DENIED:
        return "нет прав доступа";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return "файл занят другим процессом";
    case ERROR_WRITE_PROTECT:
        return "диск защищён от записи";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "нет места на диске";
    case ERROR_TOO_MANY_OPEN_FILES:
        return "открыто слишком много файлов";
    case ERROR_DIRECTORY:
        return "это каталог, а не файл";
    default:
        break;
    }
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason = length ? fromWide(text, static_cast<int>(length)) : std::string();
    if (text)
        LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == ' ' || reason.back() == '.'))
        reason.pop_back();
    return reason.empty() ? "системная ошибка " + std::to_string(error) : reason;
}

// Others may read, write, rename and delete the file while it is open here.
constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE openExisting(const wchar_t* path)
{
    HANDLE h = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, kShare, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // Read-only, on a write-protected disk, or held by a program that lets others read
        // it but not write: reading is all the program does.
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT ||
            error == ERROR_SHARING_VIOLATION) {
            h = CreateFileW(path, GENERIC_READ, kShare, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
        }
    }
    return h;
}

// CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 name devices in every folder, with any
// extension: they are never opened at all, since a device may block whoever reads it.
bool isDeviceName(const std::filesystem::path& path)
{
    std::wstring stem = path.filename().native();
    stem = stem.substr(0, stem.find(L'.'));
    while (!stem.empty() && (stem.back() == L' ' || stem.back() == L':'))
        stem.pop_back();
    for (wchar_t& c : stem)
        c = static_cast<wchar_t>(std::towupper(c));
    if (stem == L"CON" || stem == L"PRN" || stem == L"AUX" || stem == L"NUL" || stem == L"CONIN$" ||
        stem == L"CONOUT$")
        return true;
    return stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT")) &&
           stem[3] >= L'1' && stem[3] <= L'9';
}

bool isDirectory(const wchar_t* path)
{
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

File::~File()
{
    close();
}

bool File::open(const std::filesystem::path& path, std::string& reason)
{
    close();
    if (isDeviceName(path)) {
        reason = "это не обычный файл";
        return false;
    }
    const wchar_t* name = path.c_str();
    HANDLE h = openExisting(name);
    if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) {
        // Created only where nothing at all has the name: a link, even one to nowhere, is
        // left as it is, so the empty file is never made somewhere else.
        h = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, kShare, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS)
            h = openExisting(name);
    }
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Windows refuses a folder as it refuses a file it may not open.
        reason =
            reasonFor(error == ERROR_ACCESS_DENIED && isDirectory(name) ? ERROR_DIRECTORY : error);
        return false;
    }
    // Only a file on a disk: a device name (NUL, CON, COM1) or a pipe is refused before
    // anything reads it, so it can never block the program.
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER size{};
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !GetFileSizeEx(h, &size)) {
        reason = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? reasonFor(ERROR_DIRECTORY)
                                                                    : "это не обычный файл";
        CloseHandle(h);
        return false;
    }
    handle_ = h;
    size_ = static_cast<std::uint64_t>(size.QuadPart);
    return true;
}

bool File::readAt(std::uint64_t offset, std::span<unsigned char> buffer, std::size_t& got,
                  std::string& reason) const
{
    got = 0;
    while (got < buffer.size()) {
        const std::uint64_t at = offset + got;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD n = 0;
        const DWORD wanted = static_cast<DWORD>(buffer.size() - got);
        if (!ReadFile(static_cast<HANDLE>(handle_), buffer.data() + got, wanted, &n, &where)) {
            const DWORD error = GetLastError();
            if (error == ERROR_HANDLE_EOF)
                break;
            reason = reasonFor(error);
            return false;
        }
        if (n == 0)
            break;
        got += n;
    }
    return true;
}

void File::close()
{
    if (handle_)
        CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
}

std::string utf8(const std::filesystem::path& path)
{
    const std::wstring& wide = path.native();
    return fromWide(wide.data(), static_cast<int>(wide.size()));
}

std::filesystem::path fullPath(const std::filesystem::path& path)
{
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? path : full;
}

std::vector<std::string> arguments(int, char**)
{
    // The narrow argv is in the system's code page, which may not hold the characters typed.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> out;
    for (int i = 1; wide && i < count; ++i)
        out.push_back(fromWide(wide[i], static_cast<int>(std::wcslen(wide[i]))));
    if (wide)
        LocalFree(wide);
    return out;
}

void write(Stream stream, std::string_view utf8Text)
{
    HANDLE h = GetStdHandle(stream == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (h == INVALID_HANDLE_VALUE || h == nullptr)
        return;
    DWORD mode = 0;
    if (GetConsoleMode(h, &mode)) {
        // A console shows characters, not bytes: whatever its code page, they arrive as typed.
        const std::wstring wide = toWide(utf8Text);
        DWORD written = 0;
        WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    DWORD written = 0;
    WriteFile(h, utf8Text.data(), static_cast<DWORD>(utf8Text.size()), &written, nullptr);
}

} // namespace questions

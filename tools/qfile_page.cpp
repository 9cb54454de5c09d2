// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The question-file tool in the editor's page (author.html): the same build, check and
// measure as `qfile`, compiled to WebAssembly, called by the editor's script (author.js). The
// script writes its input at the place `input` gives and reads each answer, JSON in UTF-8, at
// `output`; the file a build made is at `file`. No rule of the question file is in the script.

#include "qfile.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> input;
std::string output;
std::vector<unsigned char> built;

// A file larger than this is no question file, however it began: it is looked at no further,
// and the page never holds more of it.
constexpr int kOpenLimit = 64 * 1024;

std::string_view text(int length)
{
    return {reinterpret_cast<const char*>(input.data()), static_cast<std::size_t>(length)};
}

// A string as JSON: what the question file may hold is any character at all.
void quote(std::string& out, std::string_view s)
{
    out += '"';
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", b);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

void diagnostics(std::string& out, const std::vector<qfile::Diagnostic>& list)
{
    out += '[';
    for (const qfile::Diagnostic& d : list) {
        if (out.back() != '[')
            out += ',';
        out += "{\"error\":";
        out += d.severity == qfile::Diagnostic::Severity::Error ? "true" : "false";
        out += ",\"line\":" + std::to_string(d.line) + ",\"column\":" + std::to_string(d.column) +
               ",\"text\":";
        quote(out, d.text);
        out += '}';
    }
    out += ']';
}

void strings(std::string& out, const auto& list)
{
    out += '[';
    for (const auto& s : list) {
        if (out.back() != '[')
            out += ',';
        quote(out, s);
    }
    out += ']';
}

int answer(std::string json)
{
    output = std::move(json);
    return static_cast<int>(output.size());
}

} // namespace

extern "C" {

// Room for `length` bytes of input, where the script writes them.
__attribute__((export_name("input"))) unsigned char* qfile_input(int length)
{
    input.resize(static_cast<std::size_t>(length) + 1);
    return input.data();
}

__attribute__((export_name("output"))) const char* qfile_output()
{
    return output.data();
}

__attribute__((export_name("openLimit"))) int qfile_open_limit()
{
    return kOpenLimit;
}

// One question as it is typed: {"bytes", "used", "overflow", "diagnostics"}, where "used" says
// the bytes of the record it takes and "overflow" the pixels the desktop's box cannot show.
__attribute__((export_name("examine"))) int qfile_examine(int length)
{
    const qfile::Examined e = qfile::examine(text(length), qfile::tableOverflow);
    std::string out = "{\"bytes\":" + std::to_string(e.bytes) + ",\"used\":";
    quote(out, "Байт: " + std::to_string(e.bytes) + " из 255");
    out += ",\"overflow\":" + std::to_string(e.overflow) + ",\"diagnostics\":";
    diagnostics(out, e.diagnostics);
    return answer(out + '}');
}

// A file opened, of `size` bytes, its first `length` given: {"questions", "problems"}, the
// questions as the program would show them, the problems as `qfile check` says them.
__attribute__((export_name("open"))) int qfile_open(int length, double size)
{
    std::string out = "{\"questions\":";
    if (size > kOpenLimit) {
        strings(out, std::vector<std::string>{});
        out += ",\"problems\":";
        strings(out, std::vector<std::string>{
                         "файл " + std::to_string(static_cast<long long>(size)) +
                         " байт не похож на файл вопросов: в нём 20 записей по 255 байт (5100 "
                         "байт)"});
        return answer(out + '}');
    }
    const std::span<const unsigned char> bytes(input.data(), static_cast<std::size_t>(length));
    strings(out, qfile::questionsOf(bytes));
    out += ",\"problems\":";
    strings(out, qfile::check(bytes, qfile::tableOverflow).problems);
    return answer(out + '}');
}

// A text pasted: its lines, as `qfile build` takes them.
__attribute__((export_name("split"))) int qfile_split(int length)
{
    std::string out;
    strings(out, qfile::lines(text(length)));
    return answer(out);
}

// The questions, one a line, built: {"ok", "diagnostics"}, and the file at `file`.
__attribute__((export_name("build"))) int qfile_build(int length)
{
    qfile::Built b = qfile::build(text(length));
    built = std::move(b.bytes);
    std::string out = "{\"ok\":";
    out += b.ok() ? "true" : "false";
    out += ",\"diagnostics\":";
    diagnostics(out, b.diagnostics);
    return answer(out + '}');
}

__attribute__((export_name("file"))) const unsigned char* qfile_file()
{
    return built.data();
}

__attribute__((export_name("fileLength"))) int qfile_file_length()
{
    return static_cast<int>(built.size());
}
}

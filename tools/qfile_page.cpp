// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The question-file tool in the editor's page (author.html): the same build, check and
// measure as `qfile`, compiled to WebAssembly, called by the editor's script (author.js). The
// script writes its input at the place `input` gives and reads each answer, JSON in UTF-8, at
// `output`; the file a build made is at `file`. No rule of the question file is in the script.

#include "qfile.h"
#include "text.h"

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
               ",\"whenLeft\":" + (d.whenLeft ? "true" : "false") + ",\"text\":";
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
// the characters of the record it takes and "overflow" the pixels the desktop's box cannot show.
__attribute__((export_name("examine"))) int qfile_examine(int length)
{
    const qfile::Examined e = qfile::examine(text(length), qfile::tableOverflow);
    std::string out = "{\"bytes\":" + std::to_string(e.bytes) + ",\"used\":";
    quote(out, "Знаков: " + std::to_string(e.bytes) + " из 255");
    out += ",\"overflow\":" + std::to_string(e.overflow) + ",\"diagnostics\":";
    diagnostics(out, e.diagnostics);
    return answer(out + '}');
}

// A file opened, of `size` bytes, its first `length` given: {"kind", "questions", "problems",
// "notes", "encoding"}. A question file ("questions") gives the questions as the program would
// show them, with what `qfile check` says of it; a text of lines ("lines") gives its lines; any
// other file ("other") only its problem, and the fields stay as they are.
__attribute__((export_name("open"))) int qfile_open(int length, double size)
{
    using Kind = qfile::Identified::Kind;
    const std::span<const unsigned char> bytes(input.data(), static_cast<std::size_t>(length));
    const qfile::Identified id = qfile::identify(bytes);
    std::string out = "{\"kind\":";
    if (id.kind == Kind::Other || size > kOpenLimit) {
        out += "\"other\",\"questions\":[],\"notes\":[],\"problems\":";
        strings(out, std::vector<std::string>{
                         id.kind == Kind::Other
                             ? id.problem
                             : "файл слишком велик для вопросов: в нём " +
                                   qfile::text::counted(static_cast<long long>(size), "байт",
                                                        "байта", "байт") +
                                   ", а двадцать вопросов занимают 5100: выберите файл q.txt или "
                                   "текст с вопросами, по одному в строке"});
        return answer(out + '}');
    }
    if (id.kind == Kind::Lines) {
        auto lines = qfile::lines(id.text);
        // Empty lines at the end of a long text hold no question the fields would lose.
        while (lines.size() > 20 && lines.back().empty())
            lines.pop_back();
        out += "\"lines\",\"encoding\":";
        quote(out, id.encoding);
        out += ",\"questions\":";
        strings(out, lines);
        out += ",\"problems\":[],\"notes\":[]";
        return answer(out + '}');
    }
    const qfile::Checked checked = qfile::check(bytes, qfile::tableOverflow);
    out += "\"questions\",\"questions\":";
    strings(out, qfile::questionsOf(bytes.first(id.records)));
    out += ",\"problems\":";
    strings(out, checked.problems);
    out += ",\"notes\":";
    strings(out, checked.notes);
    return answer(out + '}');
}

// A text pasted: {"lines", "blank"}, its lines as `qfile build` takes them but for the blank ones,
// which a document's paragraphs leave between its questions, and how many of those were left out.
__attribute__((export_name("split"))) int qfile_split(int length)
{
    std::vector<std::string_view> kept;
    int blank = 0;
    for (const std::string_view line : qfile::lines(text(length))) {
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            ++blank;
        else
            kept.push_back(line);
    }
    std::string out = "{\"lines\":";
    strings(out, kept);
    return answer(out + ",\"blank\":" + std::to_string(blank) + '}');
}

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

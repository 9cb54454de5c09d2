// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The question-file tool: turns a plain UTF-8 list of questions into the fixed 255-byte
// Windows-1251 records the program reads, and checks an existing question file.
namespace qfile {

struct Diagnostic
{
    enum class Severity { Warning, Error };
    Severity severity = Severity::Error;
    int line = 0;   // 1-based; 0 for the file as a whole
    int column = 0; // 1-based, in characters; 0 when the whole line is meant
    std::string text;
    // Said once the question is left rather than as it is typed, where each key between two
    // words would make it come and go (spaces at a question's ends).
    bool whenLeft = false;
};

struct Built
{
    std::vector<unsigned char> bytes; // the records, valid only when no Error was found
    std::vector<Diagnostic> diagnostics;
    int questions = 0;
    const char* encoding = "UTF-8"; // what the source was read in
    bool ok() const;
};

// One question per line, in UTF-8 (with or without its byte-order mark), UTF-16 with its mark or
// Windows-1251; lines end in CRLF, LF or CR, and a final line break is accepted. Letters are
// taken in their composed form. Each question is padded with spaces to a full record.
Built build(std::string_view source);

// What a file someone opens holds: the question file the test reads, a text of questions one a
// line (as a text editor, or a word processor's plain text, saves it), or neither.
struct Identified
{
    enum class Kind { Questions, Lines, Other };
    Kind kind = Kind::Questions;
    // Questions: the bytes of its records; line ends and padding after the twentieth, which the
    // test never reads, are left out.
    std::size_t records = 0;
    // Lines: the text in UTF-8, and the encoding it was saved in.
    std::string text;
    const char* encoding = "UTF-8";
    // Other: what the file seems to be, and what to do instead.
    std::string problem;
};
Identified identify(std::span<const unsigned char> bytes);

struct Checked
{
    Identified::Kind kind = Identified::Kind::Questions;
    std::vector<std::string> listing;  // one line per record, as the program shows it
    std::vector<std::string> problems; // empty when the file is sound
    std::vector<std::string> notes;    // what is sound but may surprise
};

// How many pixels of a question the program's question box cannot show (0: it shows it whole).
using Overflow = std::function<int(std::u16string_view question)>;

// With `overflow`, a question wider than the box is a problem too.
Checked check(std::span<const unsigned char> bytes, const Overflow& overflow = {});

// The lines of a UTF-8 source as `build` takes them, one question each.
std::vector<std::string_view> lines(std::string_view source);

// One question as `build` would write it, looked at while it is typed: the bytes of its record it
// takes (more than 255 when it is too long), its diagnostics (with line 0), and how many pixels of
// it the question box cannot show, when it has no error.
struct Examined
{
    int bytes = 0;
    std::vector<Diagnostic> diagnostics;
    int overflow = 0;
};
Examined examine(std::string_view question, const Overflow& overflow = {});

// The first 20 records' questions as the program shows them, in UTF-8: what an editor opens.
std::vector<std::string> questionsOf(std::span<const unsigned char> bytes);

// The question box measured without Qt, by the widths its font has on Linux (boxwidths.h), for
// a question of Windows-1251 characters: what `qfile check` finds there, where there is no Qt.
int tableOverflow(std::u16string_view question);
// The question's width there, in whole pixels, and the box's room for it.
int tableWidth(std::u16string_view question);
int tableRoom();

// The command line: `qfile build SOURCE DEST`, `qfile check FILE`, `qfile --help`.
// Exit status 0 on success, 1 on problems in the input, 2 on bad usage.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const Overflow& overflow = {});

} // namespace qfile

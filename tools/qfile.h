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
};

struct Built
{
    std::vector<unsigned char> bytes; // the records, valid only when no Error was found
    std::vector<Diagnostic> diagnostics;
    int questions = 0;
    bool ok() const;
};

// One question per line; a final line break, a UTF-8 byte-order mark and CRLF line ends are
// accepted. Each question is padded with spaces to a full record.
Built build(std::string_view source);

struct Checked
{
    std::vector<std::string> listing;  // one line per record, as the program shows it
    std::vector<std::string> problems; // empty when the file is sound
};

// How many pixels of a question the program's question box cannot show (0: it shows it whole).
using Overflow = std::function<int(std::u16string_view question)>;

// With `overflow`, a question wider than the box is a problem too.
Checked check(std::span<const unsigned char> bytes, const Overflow& overflow = {});

// The command line: `qfile build SOURCE DEST`, `qfile check FILE`, `qfile --help`.
// Exit status 0 on success, 1 on problems in the input, 2 on bad usage.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const Overflow& overflow = {});

} // namespace qfile

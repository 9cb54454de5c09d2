// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

// Text as people bring it to the tool: in whatever encoding their editor saved, with letters
// made of one code point or of two, and counted in Russian words.
namespace qfile::text {

// Decodes one UTF-8 sequence at `pos`, advancing it; nothing for a malformed, overlong or
// surrogate sequence.
std::optional<char32_t> nextCodePoint(std::string_view s, std::size_t& pos);
void appendUtf8(std::string& out, char32_t cp);

// A text file's bytes as UTF-8, and the encoding they were read in: UTF-16 by its byte-order
// mark; UTF-8 when they are UTF-8, or mostly are (a slip stays in them, for the build to name
// where it is); otherwise Windows-1251, the one other encoding Russian text is saved in. A
// UTF-8 byte-order mark is left out.
struct Decoded
{
    std::string utf8;
    const char* encoding = "UTF-8";
};
Decoded decode(std::span<const unsigned char> bytes);

// A line's characters in their composed form, as Unicode's NFC gives those the question file
// can hold: «е» and a combining diaeresis are «ё», «и» and a breve «й». What stays a combining
// mark is one the file cannot hold.
std::u32string composed(std::u32string_view line);

// Why a character cannot stand in a question, in a host's words, its code last: a tab, an
// invisible mark, a mark over the letter `before`, or a letter the file cannot hold.
std::string refusal(char32_t cp, char32_t before);

// "5 байт", "2 байта", "21 запись": a count with its noun in the form Russian gives it.
std::string counted(long long n, const char* one, const char* few, const char* many);

} // namespace qfile::text

// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text.h"

#include <array>
#include <cstdio>
#include <questions/cp1251.h>

namespace qfile::text {
namespace {

// Pads to at least four digits, so a tab becomes U+0009. The longest 32-bit value needs two
// characters, eight digits and the terminator, 11 in all, so 16 is room enough.
std::string hex(char32_t cp)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

std::string utf8Of(char32_t cp)
{
    std::string s;
    appendUtf8(s, cp);
    return s;
}

// The compositions whose letter the question file holds: the rest of Unicode's are of letters it
// cannot hold, composed or not, so their bytes could never differ.
struct Composition
{
    char32_t base, mark, letter;
};
// composed() looks a mark up here only after canonical() has mapped it, so the marks must be
// listed in their canonical form. No letter in the last column is also a base, so a composed
// letter takes no second mark.
constexpr std::array<Composition, 12> kCompositions = {{
    {0x0435, 0x0308, 0x0451}, // е ̈  ё
    {0x0415, 0x0308, 0x0401}, // Е ̈  Ё
    {0x0438, 0x0306, 0x0439}, // и ̆  й
    {0x0418, 0x0306, 0x0419}, // И ̆  Й
    {0x0456, 0x0308, 0x0457}, // і ̈  ї
    {0x0406, 0x0308, 0x0407}, // І ̈  Ї
    {0x0443, 0x0306, 0x045E}, // у ̆  ў
    {0x0423, 0x0306, 0x040E}, // У ̆  Ў
    {0x0433, 0x0301, 0x0453}, // г ́  ѓ
    {0x0413, 0x0301, 0x0403}, // Г ́  Ѓ
    {0x043A, 0x0301, 0x045C}, // к ́  ќ
    {0x041A, 0x0301, 0x040C}, // К ́  Ќ
}};

// Characters that NFC replaces by another, one the file holds or a mark that composes.
char32_t canonical(char32_t cp)
{
    switch (cp) {
    case 0x037E: // Greek question mark
        return ';';
    case 0x0387: // Greek ano teleia
        return 0x00B7;
    case 0x1FEF: // Greek varia
        return '`';
    case 0x212A: // Kelvin sign
        return 'K';
    case 0x0340:
        return 0x0300;
    // Mapped to the plain acute so that the table can match it: U+0433 followed by U+0341 still
    // ends as U+0453.
    case 0x0341:
        return 0x0301;
    case 0x0343:
        return 0x0313;
    default:
        return cp;
    }
}

bool combining(char32_t cp)
{
    return cp >= 0x0300 && cp < 0x0370;
}

// Invisible characters that only steer the text: marks of direction, joiners, a byte-order mark.
bool invisible(char32_t cp)
{
    return (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2060 && cp <= 0x2064) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF;
}

// The names stand in the accusative, because refusal() goes on with «нельзя сохранить» after them.
std::string markName(char32_t mark)
{
    switch (mark) {
    case 0x0300:
    case 0x0301:
    case 0x030B:
    case 0x030F:
        return "знак ударения";
    case 0x0308:
        return "две точки";
    case 0x0306:
        return "кратку";
    case 0x0303:
        return "тильду";
    default:
        return "надстрочный знак";
    }
}

} // namespace

// Reads s[pos] unchecked, so pos must be inside s. On failure pos stays where it was, and the
// caller has to step over the bad byte itself.
std::optional<char32_t> nextCodePoint(std::string_view s, std::size_t& pos)
{
    const auto lead = static_cast<unsigned char>(s[pos]);
    int extra = 0;
    char32_t cp = 0;
    // The smallest code point that needs a sequence of this length; a smaller result is an
    // overlong form. C0 80, for one, gives 0, which is below 0x80.
    char32_t least = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    // pos + extra is the index of the sequence's last byte, so a sequence cut off by the end of
    // the text is refused before any byte past it is read.
    if (pos + extra >= s.size())
        return std::nullopt;
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80)
            return std::nullopt;
        // Each following byte adds six bits: for D0 B5 the lead leaves 0x10, which shifts to
        // 0x400, and 0x35 makes it U+0435.
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return std::nullopt;
    pos += extra + 1;
    return cp;
}

// Encodes any value it is given, surrogates included, which is why decode() puts U+FFFD in place
// of a lone one before calling it.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

Decoded decode(std::span<const unsigned char> bytes)
{
    const std::string_view s(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    Decoded decoded;
    if (s.starts_with("\xFF\xFE") || s.starts_with("\xFE\xFF")) {
        // Notepad's «Юникод»: UTF-16 with its mark; a lone surrogate or a last odd byte is a
        // replacement character, which the build then names.
        const bool little = s[0] == '\xFF';
        decoded.encoding = little ? "UTF-16LE" : "UTF-16BE";
        // The high surrogate still waiting for its low half; 0 means none, since no surrogate is
        // 0.
        char32_t high = 0;
        for (std::size_t i = 2; i < s.size(); i += 2) {
            if (i + 1 == s.size()) {
                appendUtf8(decoded.utf8, 0xFFFD);
                break;
            }
            const auto a = static_cast<unsigned char>(s[i]),
                       b = static_cast<unsigned char>(s[i + 1]);
            const char32_t unit = little ? (b << 8 | a) : (a << 8 | b);
            if (unit >= 0xDC00 && unit < 0xE000 && high) {
                // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200, that is
                // U+1F600.
                appendUtf8(decoded.utf8, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
                high = 0;
                continue;
            }
            // The waiting high half got no low one, so it is replaced, and the present unit is
            // then judged afresh: it may itself be a high half.
            if (high)
                appendUtf8(decoded.utf8, 0xFFFD);
            high = 0;
            if (unit >= 0xD800 && unit < 0xDC00)
                high = unit;
            else
                appendUtf8(decoded.utf8, unit >= 0xDC00 && unit < 0xE000 ? 0xFFFD : unit);
        }
        if (high)
            appendUtf8(decoded.utf8, 0xFFFD);
        return decoded;
    }
    if (s.starts_with("\xEF\xBB\xBF")) {
        // The mark settles the encoding, so the rest is taken without counting, and malformed
        // sequences stay in it.
        decoded.utf8 = s.substr(3);
        return decoded;
    }
    // Windows-1251 letters seldom happen to form a UTF-8 sequence, and UTF-8 text with a slip in
    // it is still mostly sound ones.
    std::size_t sound = 0, broken = 0;
    for (std::size_t pos = 0; pos < s.size();) {
        // ASCII bytes are the same in both encodings, so they count for neither.
        if (static_cast<unsigned char>(s[pos]) < 0x80) {
            ++pos;
        } else if (nextCodePoint(s, pos)) {
            ++sound;
        } else {
            ++broken;
            // nextCodePoint() left pos in place, so without this step the loop would never end.
            // Only one byte is skipped, as the next may begin a sound sequence.
            ++pos;
        }
    }
    // Empty and pure ASCII text has nothing broken and stays UTF-8; a tie goes to Windows-1251.
    // «Привет» in Windows-1251 (CF F0 E8 E2 E5 F2) counts six broken and none sound.
    if (broken == 0 || sound > broken) {
        decoded.utf8 = s;
        return decoded;
    }
    decoded.encoding = "Windows-1251";
    decoded.utf8.reserve(s.size() * 2);
    for (const unsigned char b : bytes)
        appendUtf8(decoded.utf8, questions::decodeCp1251(b));
    return decoded;
}

std::u32string composed(std::u32string_view line)
{
    std::u32string out;
    out.reserve(line.size());
    // Compares a mark only with the last character put out, so it composes only when it directly
    // follows its base. A mark at the start of the line, or one with no match, is kept as it is.
    const auto add = [&out](char32_t cp) {
        if (!out.empty()) {
            for (const Composition& c : kCompositions) {
                if (c.base == out.back() && c.mark == cp) {
                    out.back() = c.letter;
                    return;
                }
            }
        }
        out.push_back(cp);
    };
    for (const char32_t cp : line) {
        // Split in two so that the first half can compose: U+0456 and U+0344 become U+0457
        // followed by U+0301, and the acute is left over.
        if (cp == 0x0344) { // the Greek dialytika tonos: a diaeresis, then an acute
            add(0x0308);
            add(0x0301);
        } else {
            add(canonical(cp));
        }
    }
    return out;
}

// Doesn't check whether cp can be stored: the caller must have found that it cannot, as any
// character no earlier case takes gets the last message. The order matters, since tab and NUL
// would otherwise fall under the control characters.
std::string refusal(char32_t cp, char32_t before)
{
    const std::string code = " (" + hex(cp) + ")";
    if (cp == '\t')
        return "табуляцию поле вопроса не покажет: поставьте вместо неё пробел" + code;
    if (cp == 0)
        return "невидимый нулевой знак оборвёт вопрос, и тест покажет его только до этого места: "
               "уберите этот знак" +
               code;
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0))
        return "невидимый управляющий знак поле вопроса не покажет: уберите его" + code;
    if (combining(cp)) {
        const bool below = cp >= 0x0316 && cp <= 0x0333;
        // The letter is named only if there is a visible one: 0, a space or another mark in
        // `before` leaves the message without it. For «е» and U+0301 it begins «знак ударения над
        // «е»».
        const bool letter = before > ' ' && !combining(before);
        return markName(cp) +
               (letter ? std::string(below ? " под «" : " над «") + utf8Of(before) + "»" : "") +
               " нельзя сохранить в файле вопросов: уберите его" + code;
    }
    if (invisible(cp))
        return "невидимый знак разметки текста нельзя сохранить в файле вопросов: уберите его" +
               code;
    return "«" + utf8Of(cp) +
           "» нельзя сохранить в файле вопросов: в его кодировке (Windows-1251) такого знака "
           "нет, замените его" +
           code;
}

std::string counted(long long n, const char* one, const char* few, const char* many)
{
    // The last two digits are needed because 11 to 14 break the rule of the last one: 21 takes
    // `one` and 22 `few`, but 11 and 112 take `many`, as does 0.
    const long long tens = n % 100, units = n % 10;
    const char* word = units == 1 && tens != 11                               ? one
                       : units >= 2 && units <= 4 && (tens < 12 || tens > 14) ? few
                                                                              : many;
    return std::to_string(n) + " " + word;
}

} // namespace qfile::text

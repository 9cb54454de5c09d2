// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "qfile.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <questions/cp1251.h>
#include <questions/record.h>

namespace qfile {
namespace {

constexpr int kQuestionCount = 20;
constexpr std::size_t kRecord = questions::kRecordLength;

// Decodes one UTF-8 sequence at `pos`, advancing it; nothing for a malformed, overlong or
// surrogate sequence.
std::optional<char32_t> nextCodePoint(std::string_view s, std::size_t& pos)
{
    const auto lead = static_cast<unsigned char>(s[pos]);
    int extra = 0;
    char32_t cp = 0;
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
    if (pos + extra >= s.size())
        return std::nullopt;
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80)
            return std::nullopt;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return std::nullopt;
    pos += extra + 1;
    return cp;
}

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

std::string hex(char32_t cp)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

// A record shown the way the program shows it, on one terminal line.
std::string printable(const std::u16string& text)
{
    std::string out;
    for (char16_t ch : text) {
        switch (ch) {
        case u'\t':
            out += "\\t";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\n':
            out += "\\n";
            break;
        default:
            if (ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0)) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(ch));
                out += buf;
            } else {
                appendUtf8(out, ch);
            }
        }
    }
    return out;
}

// Windows-1251 text almost never forms valid multi-byte UTF-8, while Cyrillic in UTF-8 always
// does: a record that decodes cleanly and has such sequences was written in the wrong encoding.
bool looksLikeUtf8(std::span<const unsigned char> record)
{
    const std::string_view s(reinterpret_cast<const char*>(record.data()), record.size());
    bool multiByte = false;
    for (std::size_t pos = 0; pos < s.size();) {
        const bool ascii = static_cast<unsigned char>(s[pos]) < 0x80;
        if (!nextCodePoint(s, pos)) {
            // A record cut in the middle of a sequence still counts if all before it was sound.
            return multiByte && s.size() - pos < 4;
        }
        multiByte = multiByte || !ascii;
    }
    return multiByte;
}

std::string where(const std::string& file, const Diagnostic& d)
{
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + string.
    std::string s = file;
    if (d.line > 0)
        s.append(":").append(std::to_string(d.line));
    if (d.column > 0)
        s.append(":").append(std::to_string(d.column));
    return s;
}

// File names come in as UTF-8, whatever the system's own encoding of them.
std::filesystem::path pathOf(const std::string& name)
{
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

bool readFile(const std::string& name, std::vector<unsigned char>& bytes, std::ostream& err)
{
    std::error_code ec;
    if (std::filesystem::is_directory(pathOf(name), ec)) {
        err << "qfile: " << name << ": это каталог, а не файл\n";
        return false;
    }
    std::ifstream in(pathOf(name), std::ios::binary);
    if (!in) {
        err << "qfile: " << name << ": не удалось открыть файл\n";
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        err << "qfile: " << name << ": ошибка чтения\n";
        return false;
    }
    return true;
}

// Writes beside the destination and renames over it, so a failure never leaves a broken file.
bool writeFileAtomically(const std::string& name, const std::vector<unsigned char>& bytes,
                         std::ostream& err)
{
    const std::filesystem::path dest = pathOf(name);
    std::filesystem::path temp = dest;
    temp += ".qfile-tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            err << "qfile: " << name << ": не удалось записать файл\n";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, dest, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        err << "qfile: " << name << ": не удалось заменить файл\n";
        return false;
    }
    return true;
}

// One line as its record: `sound` when it has no error. Its diagnostics go to `out`, at most a
// few for the characters it cannot hold (a pasted megabyte of them says so once).
struct Encoded
{
    std::vector<unsigned char> record;
    int bytes = 0; // the bytes the line's characters take, however many
    bool sound = true;
};

Encoded encode(std::string_view line, int lineNo, std::vector<Diagnostic>& out)
{
    using Severity = Diagnostic::Severity;
    constexpr int kNamed = 5;
    Encoded encoded;
    int column = 0;
    int unwritable = 0;
    const auto refuse = [&](std::string text) {
        out.push_back({Severity::Error, lineNo, column, std::move(text)});
        encoded.sound = false;
    };
    for (std::size_t pos = 0; pos < line.size();) {
        ++column;
        const auto cp = nextCodePoint(line, pos);
        if (!cp) {
            refuse("неверная последовательность байтов UTF-8");
            break;
        }
        const auto byte = questions::encodeCp1251(*cp);
        // The record keeps control characters, and the question box shows none of them as
        // typed (a NUL ends the question, a tab jumps): the question would read otherwise.
        const bool control = *cp < 0x20 || *cp == 0x7F;
        if (!byte || *cp == 0x98 || control) {
            if (++unwritable <= kNamed) {
                std::string ch;
                if (!control)
                    appendUtf8(ch, *cp);
                refuse(control ? "управляющий символ " + hex(*cp) + " поле вопроса не покажет"
                               : "символ «" + ch + "» (" + hex(*cp) +
                                     ") нельзя записать в Windows-1251");
            } else if (unwritable == kNamed + 1) {
                refuse("и другие символы, которых нельзя записать в вопрос");
            }
            continue;
        }
        if (++encoded.bytes == static_cast<int>(kRecord) + 1)
            refuse("вопрос длиннее 255 байт: в запись не помещается уже этот символ");
        if (encoded.record.size() < kRecord)
            encoded.record.push_back(*byte);
    }
    if (!encoded.sound)
        return encoded;
    if (encoded.record.empty()) {
        out.push_back({Severity::Warning, lineNo, 0, "пустая строка: вопрос без текста"});
    } else if (encoded.record.front() == ' ' || encoded.record.back() == ' ') {
        out.push_back({Severity::Warning, lineNo, 0,
                       "пробелы в начале или в конце вопроса не будут показаны"});
    }
    encoded.record.resize(kRecord, ' ');
    return encoded;
}

constexpr const char* kUsage =
    "Использование:\n"
    "  qfile build ИСХОДНЫЙ.txt q.txt   собрать файл вопросов из текста UTF-8,\n"
    "                                    по одному вопросу в строке\n"
    "  qfile check q.txt                показать записи файла вопросов и его недостатки\n"
    "  qfile --help                     эта справка\n"
    "\n"
    "Файл вопросов: записи по 255 байт в кодировке Windows-1251, вопрос n в записи n,\n"
    "тест читает записи 1-20. Короткий вопрос дополняется пробелами.\n"
    "\n"
    "Код возврата: 0 - успешно, 1 - ошибки во входном файле (или файл вопросов\n"
    "с недостатками), 2 - неверные аргументы.\n";

int runBuild(const std::string& source, const std::string& dest, std::ostream& out,
             std::ostream& err)
{
    std::vector<unsigned char> bytes;
    if (!readFile(source, bytes, err))
        return 1;
    const Built built =
        build(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    for (const Diagnostic& d : built.diagnostics) {
        err << where(source, d)
            << (d.severity == Diagnostic::Severity::Error ? ": ошибка: " : ": предупреждение: ")
            << d.text << '\n';
    }
    if (!built.ok()) {
        err << "qfile: файл " << dest << " не записан\n";
        return 1;
    }
    if (!writeFileAtomically(dest, built.bytes, err))
        return 1;
    out << dest << ": записано вопросов: " << built.questions << '\n';
    return 0;
}

int runCheck(const std::string& name, std::ostream& out, std::ostream& err,
             const Overflow& overflow)
{
    std::vector<unsigned char> bytes;
    if (!readFile(name, bytes, err))
        return 1;
    const Checked checked = check(bytes, overflow);
    for (const std::string& line : checked.listing)
        out << line << '\n';
    for (const std::string& problem : checked.problems)
        err << name << ": " << problem << '\n';
    if (checked.problems.empty())
        out << name << ": в порядке\n";
    return checked.problems.empty() ? 0 : 1;
}

} // namespace

bool Built::ok() const
{
    return std::none_of(diagnostics.begin(), diagnostics.end(), [](const Diagnostic& d) {
        return d.severity == Diagnostic::Severity::Error;
    });
}

Built build(std::string_view source)
{
    Built built;
    const auto split = lines(source);
    built.questions = static_cast<int>(split.size());
    for (std::size_t i = 0; i < split.size(); ++i) {
        const Encoded encoded = encode(split[i], static_cast<int>(i) + 1, built.diagnostics);
        if (encoded.sound)
            built.bytes.insert(built.bytes.end(), encoded.record.begin(), encoded.record.end());
    }
    if (built.questions != kQuestionCount) {
        built.diagnostics.push_back(
            {Diagnostic::Severity::Warning, 0, 0,
             "вопросов " + std::to_string(built.questions) + ", а тест задаёт 20"});
    }
    if (!built.ok())
        built.bytes.clear();
    return built;
}

std::vector<std::string_view> lines(std::string_view source)
{
    if (source.starts_with("\xEF\xBB\xBF"))
        source.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!source.empty()) {
        const auto end = source.find('\n');
        std::string_view line = source.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        source.remove_prefix(end + 1);
    }
    return lines;
}

Examined examine(std::string_view question, const Overflow& overflow)
{
    Examined examined;
    const Encoded encoded = encode(question, 0, examined.diagnostics);
    examined.bytes = encoded.bytes;
    if (encoded.sound && overflow)
        examined.overflow = std::max(0, overflow(questions::questionText(
                                            questions::Record(encoded.record.data(), kRecord))));
    return examined;
}

std::vector<std::string> questionsOf(std::span<const unsigned char> bytes)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kQuestionCount); ++i) {
        std::array<unsigned char, kRecord> record{};
        if (i * kRecord < bytes.size()) {
            const auto part =
                bytes.subspan(i * kRecord, std::min(kRecord, bytes.size() - i * kRecord));
            std::copy(part.begin(), part.end(), record.begin());
        }
        std::string text;
        for (char16_t ch : questions::questionText(record))
            appendUtf8(text, ch);
        out.push_back(std::move(text));
    }
    return out;
}

Checked check(std::span<const unsigned char> bytes, const Overflow& overflow)
{
    Checked checked;
    const std::size_t records = (bytes.size() + kRecord - 1) / kRecord;
    for (std::size_t i = 0; i < records; ++i) {
        std::array<unsigned char, kRecord> record{};
        const auto part = bytes.subspan(i * kRecord, std::min(kRecord, bytes.size() - i * kRecord));
        std::copy(part.begin(), part.end(), record.begin());

        const int n = static_cast<int>(i) + 1;
        std::string line = n < 10 ? " " : "";
        line.append(std::to_string(n))
            .append(": ")
            .append(printable(questions::questionText(record)));
        if (n > kQuestionCount)
            line += "   (не читается)";
        checked.listing.push_back(line);

        if (std::find_if(part.begin(), part.end(),
                         [](unsigned char b) { return b == '\r' || b == '\n'; }) != part.end()) {
            checked.problems.push_back("запись " + std::to_string(n) +
                                       " содержит перевод строки (CR или LF): похоже, файл "
                                       "записан построчно, а не записями по 255 байт");
        }
        const auto control = std::find_if(part.begin(), part.end(), [](unsigned char b) {
            return (b < 0x20 && b != '\r' && b != '\n') || b == 0x7F || b == 0x98;
        });
        if (control != part.end()) {
            char byte[8];
            std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(*control));
            checked.problems.push_back("запись " + std::to_string(n) +
                                       " содержит управляющий символ (байт " + byte +
                                       (*control == 0 ? "): программа покажет вопрос только до него"
                                                      : "): поле вопроса его не покажет"));
        }
        if (overflow && n <= kQuestionCount) {
            if (const int hidden = overflow(questions::questionText(record)); hidden > 0) {
                checked.problems.push_back("запись " + std::to_string(n) +
                                           " шире поля вопроса на " + std::to_string(hidden) +
                                           " пикс.: конец вопроса не будет виден");
            }
        }
        if (looksLikeUtf8(part)) {
            checked.problems.push_back("запись " + std::to_string(n) +
                                       " похожа на текст в UTF-8: программа покажет её в "
                                       "Windows-1251 как набор странных букв");
        }
    }

    if (bytes.empty()) {
        checked.problems.push_back("файл пуст: программа завершится, не показав ни одного вопроса");
        return checked;
    }
    if (const std::size_t tail = bytes.size() % kRecord; tail != 0) {
        checked.problems.push_back("длина файла " + std::to_string(bytes.size()) +
                                   " байт не кратна 255: последняя запись неполная (" +
                                   std::to_string(tail) + " байт)");
    }
    if (records < static_cast<std::size_t>(kQuestionCount)) {
        checked.problems.push_back("записей " + std::to_string(records) + " из 20: вопросы с " +
                                   std::to_string(records + 1) + " по 20 будут пустыми");
    } else if (records > static_cast<std::size_t>(kQuestionCount)) {
        checked.problems.push_back("записей " + std::to_string(records) +
                                   ", а тест читает только первые 20");
    }
    return checked;
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const Overflow& overflow)
{
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return 0;
    }
    if (args.size() == 3 && args[0] == "build")
        return runBuild(args[1], args[2], out, err);
    if (args.size() == 2 && args[0] == "check")
        return runCheck(args[1], out, err, overflow);
    err << "qfile: неверные аргументы\n\n" << kUsage;
    return 2;
}

} // namespace qfile

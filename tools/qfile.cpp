// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "qfile.h"

#include "text.h"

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

// Turns a text of questions into a file of fixed-length records, and tells what is wrong with a
// file of such records. On the build path the text is decoded, split by `lines`, and put line by
// line through `encode`; the records reach the disk only if no line had an error. On the check
// path `identify` first decides what the file is, and `check` looks into single records only when
// it is a question file. `examine` also goes through `encode`, so a question being typed meets the
// same rules as one being built. No state is kept between calls: findings travel as diagnostics or
// ready strings, and the exit status is chosen in `run` and its two helpers.
constexpr int kQuestionCount = 20;
// The messages below spell out 255 and 20 as text, so a change to either constant has to be
// carried into them by hand.
constexpr std::size_t kRecord = questions::kRecordLength;
// 20 * 255 = 5100 bytes: what lies past this offset is never read by the test.
constexpr std::size_t kReadBytes = kQuestionCount * kRecord;

using text::appendUtf8;
using text::counted;
using text::nextCodePoint;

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
            // Besides ASCII controls this takes in U+0080 to U+009F, which a terminal may obey
            // instead of showing. Values here stay below 0xA0, so two hex digits are enough and
            // the buffer has room to spare.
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
        // A sequence has at most 4 bytes, so one cut by the record's end leaves at most 3. This is
        // common with Cyrillic, at two bytes a letter: 127 letters fill 254 of the 255 bytes, and
        // the last byte is half of the next letter.
        if (!nextCodePoint(s, pos)) {
            // A record cut in the middle of a sequence still counts if all before it was sound.
            return multiByte && s.size() - pos < 4;
        }
        multiByte = multiByte || !ascii;
    }
    return multiByte;
}

// Gives the position in the form compilers use: "a.txt:3:7" for a character, "a.txt:3" for a whole
// line, and "a.txt" alone when the finding is about the whole file.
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
    // The char8_t string is what makes the path read the bytes as UTF-8; a plain std::string would
    // be taken in the system's narrow encoding, which on Windows is often a different one.
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

bool readFile(const std::string& name, std::vector<unsigned char>& bytes, std::ostream& err)
{
    std::error_code ec;
    // Linux lets a directory be opened as a file and fails only at the first read, so it is told
    // apart beforehand. A missing file makes this test false, with the error left in `ec`, and is
    // reported by the open below.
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
    // `+=` appends to the file name itself, so q.txt gives q.txt.qfile-tmp in the same directory.
    // Being on the same file system is what lets the rename replace the destination in one step.
    temp += ".qfile-tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a full disk may show only now; the state is therefore
        // tested after it. The same test catches a temporary file that could not be opened, since
        // writing to an unopened stream sets its fail state.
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
    // Holds at most 255 bytes, and exactly 255, padded, only when `sound` is true. With an error
    // it may be shorter, so callers test `sound` before using it as a record.
    std::vector<unsigned char> record;
    int bytes = 0; // the bytes the line's characters take, however many
    bool sound = true;
};

Encoded encode(std::string_view line, int lineNo, std::vector<Diagnostic>& out)
{
    using Severity = Diagnostic::Severity;
    // A line with 8 unwritable characters gets six diagnostics: five name a character each, the
    // sixth says there are more, and the last two add nothing.
    constexpr int kNamed = 5;
    Encoded encoded;
    int column = 0;
    int unwritable = 0;
    // `column` is captured by reference, so each error takes the position the loop has reached at
    // the time of the call.
    const auto refuse = [&](std::string text) {
        out.push_back({Severity::Error, lineNo, column, std::move(text)});
        encoded.sound = false;
    };
    // Read whole first, so that a letter made of two code points is one, as the host sees it.
    std::u32string characters;
    bool broken = false;
    for (std::size_t pos = 0; pos < line.size();) {
        const auto cp = nextCodePoint(line, pos);
        if (!cp) {
            // Decoding stops at the first malformed sequence, but the characters before it are
            // still checked, so their errors come first and this one is reported after the loop.
            broken = true;
            break;
        }
        characters.push_back(*cp);
    }
    characters = text::composed(characters);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        // Counts composed characters, neither bytes nor the code points as typed; characters that
        // are refused count too, so that later columns stay right.
        ++column;
        const char32_t cp = characters[i];
        const auto byte = questions::encodeCp1251(cp);
        // The record keeps control characters, and the question box shows none of them as
        // typed (a NUL ends the question, a tab jumps): the question would read otherwise.
        const bool control = cp < 0x20 || cp == 0x7F;
        // 0x98 is the one byte Windows-1251 leaves unassigned, so U+0098 is refused here whatever
        // the encoder returns for it.
        if (!byte || cp == 0x98 || control) {
            if (++unwritable <= kNamed)
                refuse(text::refusal(cp, i > 0 ? characters[i - 1] : 0));
            else if (unwritable == kNamed + 1)
                refuse("и другие знаки, которых нельзя сохранить в файле вопросов");
            // A refused character adds nothing to `bytes` or to the record, so the length limit is
            // measured on writable characters alone.
            continue;
        }
        // Testing for equality reports the excess once, at the first character that does not fit,
        // while the count runs on. For 300 letters there is one error at column 256, `bytes` ends
        // at 300 and the record stays at 255.
        if (++encoded.bytes == static_cast<int>(kRecord) + 1)
            refuse("вопрос длиннее 255 знаков: с этого знака он в файл вопросов не помещается");
        if (encoded.record.size() < kRecord)
            encoded.record.push_back(*byte);
    }
    if (broken) {
        // The unreadable place comes right after the last character decoded, hence one column
        // further.
        ++column;
        refuse("здесь знак, который не удалось прочитать: текст испорчен или сохранён в смешанной "
               "кодировке");
    }
    if (!encoded.sound)
        return encoded;
    // Empty means no characters at all; a line of nothing but spaces takes the second branch. Both
    // are warnings, so the line still becomes a record.
    if (encoded.record.empty()) {
        out.push_back({Severity::Warning, lineNo, 0, "пустая строка: вопрос без текста"});
    } else if (encoded.record.front() == ' ' || encoded.record.back() == ' ') {
        out.push_back({Severity::Warning, lineNo, 0,
                       "пробелы в начале или в конце вопроса не будут показаны", true});
    }
    // Padding has to come after the test for outer spaces, which would otherwise see the padding
    // of any short question as its last character. The size is at most 255 here, so the call never
    // cuts anything off.
    encoded.record.resize(kRecord, ' ');
    return encoded;
}

// What a file that is not a question file seems to be, by its first bytes, with what to do.
struct Seems
{
    // Both pointers refer to string literals, so a Seems can be copied and returned freely without
    // owning any text.
    const char* what;
    const char* advice;
};

constexpr const char* kChoose = "выберите файл q.txt или текст с вопросами, по одному в строке";
constexpr const char* kDocument =
    "сохраните его как обычный текст (.txt), по вопросу в строке, или скопируйте вопросы из "
    "него и вставьте их в первое поле редактора вопросов";
constexpr const char* kArchive = "распакуйте его и выберите файл вопросов, который в нём";

// Files known by their first bytes: what they begin with, a signature where it stands, and
// what the file then is.
struct Signature
{
    // Both parts must match: for WebP "RIFF" at offset 0 and "WEBP" at offset 8. An empty `begins`
    // matches any file and leaves the decision to `bytes`.
    std::string_view begins;
    std::size_t at;
    std::string_view bytes;
    Seems seems;
};
// The first match wins. "BM" alone could open an ordinary text, so that entry also asks for four
// NULs further on; their length is given because a string_view made from a bare literal stops at
// the first NUL.
constexpr Signature kSignatures[] = {
    {"", 0, "\x89PNG\r\n\x1A\n", {"рисунок (PNG)", kChoose}},
    {"", 0, "\xFF\xD8\xFF", {"фотография или рисунок (JPEG)", kChoose}},
    {"", 0, "GIF87a", {"рисунок (GIF)", kChoose}},
    {"", 0, "GIF89a", {"рисунок (GIF)", kChoose}},
    {"RIFF", 8, "WEBP", {"рисунок (WebP)", kChoose}},
    {"BM", 6, std::string_view("\0\0\0\0", 4), {"рисунок (BMP)", kChoose}},
    {"", 4, "ftypheic", {"фотография (HEIC)", kChoose}},
    {"", 4, "ftypmif1", {"фотография (HEIC)", kChoose}},
    {"", 0, "%PDF-", {"документ PDF", kDocument}},
    {"", 0, "{\\rtf", {"документ RTF", kDocument}},
    {"",
     0,
     "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1",
     {"документ Word или таблица Excel (.doc, .xls)", kDocument}},
    {"", 0, "\x1F\x8B", {"архив (gzip)", kArchive}},
    {"", 0, "7z\xBC\xAF\x27\x1C", {"архив 7-Zip", kArchive}},
    {"", 0, "Rar!\x1A\x07", {"архив RAR", kArchive}},
};
// Office's documents and OpenDocument's are ZIP archives of parts their names tell apart.
struct Part
{
    std::string_view name;
    Seems seems;
};
// Searched in this order, so when an archive holds several of these names the earlier entry
// decides.
constexpr Part kParts[] = {
    {"word/", {"документ Word (.docx)", kDocument}},
    {"opendocument.text", {"документ OpenDocument (.odt)", kDocument}},
    {"xl/", {"таблица (.xlsx, .ods)", kDocument}},
    {"opendocument.spreadsheet", {"таблица (.xlsx, .ods)", kDocument}},
    {"ppt/", {"презентация (.pptx, .odp)", kDocument}},
    {"opendocument.presentation", {"презентация (.pptx, .odp)", kDocument}},
};

std::optional<Seems> seems(std::span<const unsigned char> bytes)
{
    const std::string_view s(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The offset is clamped because `substr` throws when it lies past the end; a file shorter than
    // that gives an empty view, which matches no non-empty signature.
    const auto at = [&s](std::size_t offset, std::string_view signature) {
        return s.substr(std::min(offset, s.size())).starts_with(signature);
    };
    // A ZIP archive stores the names of its entries uncompressed, so a plain search through the
    // bytes finds them without unpacking. The second signature is that of an archive with no
    // entries.
    if (at(0, "PK\x03\x04") || at(0, "PK\x05\x06")) {
        for (const Part& part : kParts) {
            if (s.find(part.name) != s.npos)
                return part.seems;
        }
        return Seems{"архив ZIP", kArchive};
    }
    for (const Signature& signature : kSignatures) {
        if (at(0, signature.begins) && at(signature.at, signature.bytes))
            return signature.seems;
    }
    return std::nullopt;
}

bool padding(unsigned char b)
{
    return b == 0 || b == ' ';
}

// Where a record's NUL padding begins: a NUL with nothing but NULs and spaces after it to the
// record's end, which the test shows as meant. The record's size when it has none.
std::size_t paddingFrom(std::span<const unsigned char> record)
{
    // Steps back over trailing NULs and spaces, then forward to the first NUL among them, so
    // spaces ahead of that NUL stay part of the question. For the four bytes "a", space, NUL,
    // space it goes back to 1 and forward to 2. With spaces alone at the end, the forward loop
    // runs to the record's size.
    std::size_t from = record.size();
    while (from > 0 && padding(record[from - 1]))
        --from;
    while (from < record.size() && record[from] != 0)
        ++from;
    return from;
}

// Bytes that neither a question file nor a text holds: control characters other than the tab
// and line ends, NUL but for a record's padding.
std::size_t strangeBytes(std::span<const unsigned char> bytes)
{
    std::size_t strange = 0;
    // Goes record by record because padding is judged within each one: NULs that fill a short
    // question are left out, while a NUL with text after it in the same record is counted. The
    // last piece may be shorter than a record.
    for (std::size_t from = 0; from < bytes.size(); from += kRecord) {
        const auto record = bytes.subspan(from, std::min(kRecord, bytes.size() - from));
        strange += std::count_if(
            record.begin(), record.begin() + paddingFrom(record), [](unsigned char b) {
                return (b < 0x20 && b != '\t' && b != '\r' && b != '\n') || b == 0x7F;
            });
    }
    return strange;
}

bool lineEnd(unsigned char b)
{
    return b == '\r' || b == '\n';
}

constexpr const char* kUsage =
    "Использование:\n"
    "  qfile build ИСХОДНЫЙ.txt q.txt   собрать файл вопросов из текста по одному вопросу\n"
    "                                    в строке (UTF-8, UTF-16 или Windows-1251)\n"
    "  qfile check q.txt                показать вопросы файла и его недостатки\n"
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
    // Warnings are printed here as well but do not stop the build: the file is written and the
    // status is 0. After an error the destination is not touched, so a file already there keeps
    // its contents.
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
    out << dest << ": записано " << counted(built.questions, "вопрос", "вопроса", "вопросов");
    // The encoding is a C string; the string_view makes this compare the text rather than two
    // pointers.
    if (std::string_view(built.encoding) != "UTF-8")
        out << " (текст прочитан в кодировке " << built.encoding << ")";
    out << '\n';
    return 0;
}

int runCheck(const std::string& name, std::ostream& out, std::ostream& err,
             const Overflow& overflow)
{
    std::vector<unsigned char> bytes;
    if (!readFile(name, bytes, err))
        return 1;
    const Checked checked = check(bytes, overflow);
    // The listing and notes go to standard output and problems to standard error. Notes leave the
    // status at 0, while a single problem makes it 1.
    for (const std::string& line : checked.listing)
        out << line << '\n';
    for (const std::string& note : checked.notes)
        out << name << ": примечание: " << note << '\n';
    for (const std::string& problem : checked.problems)
        err << name << ": " << problem << '\n';
    if (checked.kind == Identified::Kind::Lines)
        err << name << ": файл вопросов из него собирает команда: qfile build " << name
            << " q.txt\n";
    if (checked.problems.empty())
        out << name << ": в порядке\n";
    return checked.problems.empty() ? 0 : 1;
}

} // namespace

bool Built::ok() const
{
    // Worked out anew at each call, so it takes in diagnostics added since the last one. A list
    // that is empty or holds only warnings is ok.
    return std::none_of(diagnostics.begin(), diagnostics.end(), [](const Diagnostic& d) {
        return d.severity == Diagnostic::Severity::Error;
    });
}

Built build(std::string_view source)
{
    Built built;
    const text::Decoded decoded =
        text::decode({reinterpret_cast<const unsigned char*>(source.data()), source.size()});
    built.encoding = decoded.encoding;
    // The views in `split` point into `decoded.utf8`, so `decoded` has to live until the loop is
    // done.
    const auto split = lines(decoded.utf8);
    built.questions = static_cast<int>(split.size());
    // Goes on after a line with an error, so that one run reports the errors of all lines. Line
    // numbers start at 1 and count empty lines too.
    for (std::size_t i = 0; i < split.size(); ++i) {
        const Encoded encoded = encode(split[i], static_cast<int>(i) + 1, built.diagnostics);
        if (encoded.sound)
            built.bytes.insert(built.bytes.end(), encoded.record.begin(), encoded.record.end());
    }
    // A different count is only a warning: three good lines still give a file of 765 bytes.
    if (built.questions != kQuestionCount) {
        built.diagnostics.push_back({Diagnostic::Severity::Warning, 0, 0,
                                     "в наборе " +
                                         counted(built.questions, "вопрос", "вопроса", "вопросов") +
                                         ", а тест задаёт 20"});
    }
    // Lines with errors have left no record, so the later ones have moved up to wrong question
    // numbers; the partial result must not get out.
    if (!built.ok())
        built.bytes.clear();
    return built;
}

// The result is made of views into `source`, so the text behind it must outlive them.
std::vector<std::string_view> lines(std::string_view source)
{
    if (source.starts_with("\xEF\xBB\xBF"))
        source.remove_prefix(3);
    std::vector<std::string_view> lines;
    // CRLF as Windows ends a line, LF as Unix does, a lone CR as old Macs did.
    while (!source.empty()) {
        // A break at the very end empties `source` and ends the loop, so it adds no question:
        // "a\n" gives one line, "a\n\n" gives "a" and an empty one, and an empty source gives
        // none.
        const auto end = source.find_first_of("\r\n");
        lines.push_back(source.substr(0, end));
        if (end == std::string_view::npos)
            break;
        // CRLF is taken off as one break; treated as two, it would put an empty question after
        // each line.
        source.remove_prefix(end + (source.substr(end, 2) == "\r\n" ? 2 : 1));
    }
    return lines;
}

Examined examine(std::string_view question, const Overflow& overflow)
{
    Examined examined;
    const Encoded encoded = encode(question, 0, examined.diagnostics);
    examined.bytes = encoded.bytes;
    // The record is full length only when sound, and Record is given kRecord bytes from its start,
    // so the test guards the read as well as the meaning. A negative result from the measure
    // counts as 0.
    if (encoded.sound && overflow)
        examined.overflow = std::max(0, overflow(questions::questionText(
                                            questions::Record(encoded.record.data(), kRecord))));
    return examined;
}

std::vector<std::string> questionsOf(std::span<const unsigned char> bytes)
{
    std::vector<std::string> out;
    // Gives 20 strings whatever the file's length. With 600 bytes, records 1 and 2 are full, the
    // third has 90 bytes and 165 NULs, and the rest are all NULs; bytes past 5100 are ignored.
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

Identified identify(std::span<const unsigned char> bytes)
{
    using Kind = Identified::Kind;
    Identified id;
    if (bytes.empty()) {
        id.kind = Kind::Other;
        id.problem = "файл пуст: программа завершится, не показав ни одного вопроса";
        return id;
    }
    // After the twentieth record, line ends and padding the test never reads: a text editor's
    // last line end, or a record of spaces.
    id.records = bytes.size();
    // A size in bytes, not a count of records: 5102 bytes ending in CRLF give 5100. If anything
    // else follows the twentieth record the full size stays, and `check` then reports the extra
    // records.
    if (bytes.size() > kReadBytes &&
        std::all_of(bytes.begin() + kReadBytes, bytes.end(),
                    [](unsigned char b) { return lineEnd(b) || padding(b); }))
        id.records = kReadBytes;
    // Whole records of characters the question box shows are what `qfile build` writes, whatever
    // they begin with: «яю» is a byte-order mark's bytes, «GIF89a» a picture's.
    const bool built = bytes.size() % kRecord == 0 &&
                       std::none_of(bytes.begin(), bytes.end(), [](unsigned char b) {
                           return b < 0x20 || b == 0x7F || b == 0x98;
                       });
    // `kind` starts as Questions, so returning `id` unchanged is the answer "a question file",
    // here and further down.
    if (built)
        return id;
    const std::string_view s(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // A byte-order mark starts only a text, never a record.
    const bool marked =
        s.starts_with("\xEF\xBB\xBF") || s.starts_with("\xFF\xFE") || s.starts_with("\xFE\xFF");
    // A marked file skips both the signature tests and the record test and goes straight to
    // decoding as lines. UTF-16 text needs this, as its many NULs would look like strange bytes.
    if (!marked) {
        const auto like = seems(bytes);
        const std::size_t strange = strangeBytes(bytes);
        // A few stray controls are forgiven: it takes at least three, and more than one byte in
        // 64. In 5100 bytes that means 80, as 79 * 64 = 5056 falls short; below 192 bytes three
        // are enough.
        if (like || (strange > 2 && strange * 64 > bytes.size())) {
            id.kind = Kind::Other;
            id.problem =
                like ? std::string("похоже, это ") + like->what +
                           ", а не файл вопросов: " + like->advice
                     : std::string("файл не похож ни на файл вопросов, ни на текст: ") + kChoose;
            return id;
        }
        // Records whose line breaks fall inside them, ahead of their padding, are a question
        // file with such breaks; a file broken anywhere else is one of lines.
        std::size_t whole = id.records;
        // Line ends after the last record are set aside only if whole records remain: 767 bytes
        // ending in CRLF become 765, three records. Otherwise the full length is tested, final
        // break included.
        while (whole > 0 && lineEnd(bytes[whole - 1]))
            --whole;
        if (whole % kRecord != 0)
            whole = id.records;
        bool records = true;
        // A file with no line end in it passes whatever its size, so one cut short still counts as
        // a question file and `check` can name the incomplete record. A line end is accepted only
        // in a full record that closes with padding.
        for (std::size_t from = 0; from < whole && records; from += kRecord) {
            const auto record = bytes.subspan(from, std::min(kRecord, whole - from));
            records = std::none_of(record.begin(), record.end(), lineEnd) ||
                      (record.size() == kRecord && padding(record.back()));
        }
        if (records)
            return id;
    }
    id.kind = Kind::Lines;
    const text::Decoded decoded = text::decode(bytes);
    id.text = decoded.utf8;
    id.encoding = decoded.encoding;
    return id;
}

Checked check(std::span<const unsigned char> file, const Overflow& overflow)
{
    Checked checked;
    const Identified id = identify(file);
    checked.kind = id.kind;
    // For anything but a question file there is one problem and no listing, since cutting it into
    // records would only produce noise.
    if (id.kind == Identified::Kind::Other) {
        checked.problems.push_back(id.problem);
        return checked;
    }
    if (id.kind == Identified::Kind::Lines) {
        checked.problems.push_back(
            "это не файл вопросов, а текст по вопросу в строке (" +
            counted(static_cast<long long>(lines(id.text).size()), "строка", "строки", "строк") +
            ", кодировка " + id.encoding +
            "): тест прочтёт его кусками по 255 байт, и вопросы смешаются");
        return checked;
    }
    const auto bytes = file.first(id.records);
    // Rounds up, so an incomplete last record counts: 600 bytes make three records.
    const std::size_t records = (bytes.size() + kRecord - 1) / kRecord;
    for (std::size_t i = 0; i < records; ++i) {
        std::array<unsigned char, kRecord> record{};
        // `part` is what the file really holds, `record` the same filled out with NULs. The tests
        // of bytes below use `part`, so the fill is not mistaken for contents.
        const auto part = bytes.subspan(i * kRecord, std::min(kRecord, bytes.size() - i * kRecord));
        std::copy(part.begin(), part.end(), record.begin());

        const int n = static_cast<int>(i) + 1;
        const std::string question = " " + std::to_string(n);
        // Pads one-digit numbers so that the listing lines up with 10 and above.
        std::string line = n < 10 ? " " : "";
        line.append(std::to_string(n))
            .append(": ")
            .append(printable(questions::questionText(record)));
        if (n > kQuestionCount)
            line += "   (не читается)";
        checked.listing.push_back(line);

        if (std::any_of(part.begin(), part.end(), lineEnd)) {
            checked.problems.push_back("в вопросе" + question +
                                       " есть перевод строки: поле вопроса в одну строку его не "
                                       "покажет, и вопрос прочтётся не так, как написан");
        }
        // With the padding cut off, a NUL found here has text after it, which is what its message
        // says.
        const auto shown = part.first(paddingFrom(part));
        // Finds the first such byte, so a record gets at most one problem of this sort. Line ends
        // are passed over because they were reported just above.
        const auto control = std::find_if(shown.begin(), shown.end(), [](unsigned char b) {
            return (b < 0x20 && !lineEnd(b)) || b == 0x7F || b == 0x98;
        });
        if (control != shown.end()) {
            char byte[32];
            std::snprintf(byte, sizeof byte, " (байт 0x%02X)", static_cast<unsigned>(*control));
            checked.problems.push_back(
                *control == 0 ? "в вопросе" + question +
                                    " после невидимого нулевого знака есть ещё текст: тест "
                                    "покажет вопрос только до этого знака" +
                                    byte
                : *control == '\t'
                    ? "в вопросе" + question + " есть табуляция: поле вопроса её не покажет" + byte
                : *control == 0x98
                    ? "в вопросе" + question +
                          " есть знак, которого в кодировке Windows-1251 нет: поле вопроса его "
                          "не покажет" +
                          byte
                    : "в вопросе" + question +
                          " есть невидимый управляющий знак: поле вопроса его не покажет" + byte);
        }
        // Records after the twentieth are never shown, so their width does not matter. Without a
        // measuring function the test is skipped.
        if (overflow && n <= kQuestionCount) {
            if (const int hidden = overflow(questions::questionText(record)); hidden > 0) {
                checked.problems.push_back("вопрос" + question + " шире поля вопроса на " +
                                           std::to_string(hidden) +
                                           " пикс.: конец вопроса не будет виден");
            }
        }
        // Takes `part` for a reason: the NULs filling `record` would follow a sequence cut at the
        // file's end, and it would no longer pass as a cut one.
        if (looksLikeUtf8(part)) {
            checked.problems.push_back("вопрос" + question +
                                       " записан в кодировке UTF-8, а тест читает Windows-1251: "
                                       "вместо букв он покажет набор странных знаков");
        }
    }

    if (id.records < file.size()) {
        checked.notes.push_back(
            "после двадцатого вопроса в файле ещё " +
            counted(static_cast<long long>(file.size() - id.records), "байт", "байта", "байт") +
            ", только переводы строки или пробелы: тест их не читает, и они ничему не мешают");
    }
    // Tells of the incomplete record by its remainder: 600 bytes leave 90 of 255. It was still
    // listed and counted above.
    if (const std::size_t tail = bytes.size() % kRecord; tail != 0) {
        checked.problems.push_back(
            "в файле " + counted(static_cast<long long>(bytes.size()), "байт", "байта", "байт") +
            ", а не ровно по 255 на вопрос: последний вопрос неполный (" +
            counted(static_cast<long long>(tail), "байт", "байта", "байт") + " из 255)");
    }
    const std::string count =
        "в файле " + counted(static_cast<long long>(records), "вопрос", "вопроса", "вопросов");
    if (records < static_cast<std::size_t>(kQuestionCount)) {
        // The first question the file lacks. Nineteen records leave just question 20, which has
        // its own wording; one record gives 2, which takes a different Russian preposition from
        // the other numbers.
        const std::size_t first = records + 1;
        checked.problems.push_back(count + " из 20: " +
                                   (first == 20
                                        ? std::string("вопрос 20 будет пустым")
                                        : (first == 2 ? "вопросы со " : "вопросы с ") +
                                              std::to_string(first) + "-го по 20-й будут пустыми"));
    } else if (records > static_cast<std::size_t>(kQuestionCount)) {
        checked.problems.push_back(count + ", а тест читает только первые 20");
    }
    return checked;
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const Overflow& overflow)
{
    // Each command must match in both its name and its number of arguments; anything else falls
    // through to the usage text on standard error and status 2. Asked for by name, the same text
    // goes to standard output with status 0.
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

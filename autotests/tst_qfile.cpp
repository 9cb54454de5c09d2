// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <questions/cp1251.h>
#include <questions/record.h>
#include <sstream>
#include <tools/qfile.h>

using qfile::Diagnostic;
using Severity = qfile::Diagnostic::Severity;

namespace {

// Ends every copy of `line` with a newline, so `count` is also the number of questions the text
// holds. Rows add one odd line to such blocks and keep the total at 20, because another total
// draws a diagnostic of its own.
QByteArray lines(int count, const QByteArray& line = "Как часто?")
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += line + "\n";
    return out;
}

// Pads `text` with spaces to one 255-byte record and repeats it. A count of 0 gives nothing, which
// the width test relies on when the wide question comes first. `text` must be 255 bytes or
// shorter: leftJustified() does not cut here, and a longer one would shift every record after it.
QByteArray recordsOf(int count, const QByteArray& text = "ok")
{
    return text.leftJustified(255, ' ').repeated(count);
}

// Goes by code point rather than by QChar, so a character outside the basic plane gives one `?`
// and not two. Expected bytes made here rest on encodeCp1251() alone and not on qfile::build(),
// which they are compared with.
QByteArray cp1251(const QString& text)
{
    QByteArray out;
    for (const char32_t cp : text.toUcs4())
        out += char(questions::encodeCp1251(cp).value_or('?'));
    return out;
}

// A ZIP archive holding empty files of these names, stored, as Office's documents are made.
QByteArray zipOf(const QList<QByteArray>& names)
{
    // Little-endian, lowest byte first: le(20, 2) gives 14 00.
    const auto le = [](quint32 v, int size) {
        QByteArray b;
        for (int i = 0; i < size; ++i)
            b += char((v >> (8 * i)) & 0xFF);
        return b;
    };
    QByteArray local, central;
    for (const QByteArray& name : names) {
        // These 26 bytes stand in both the local and the central header. The zeros after the first
        // field say no flags, stored without compression, no time, and a checksum and sizes of 0,
        // which are right for an empty file.
        const QByteArray common = le(20, 2) + le(0, 2) + le(0, 2) + le(0, 4) + le(0, 4) + le(0, 4) +
                                  le(0, 4) + le(quint32(name.size()), 2) + le(0, 2);
        // The central entry has to be made before `local` grows, since local.size() is at this
        // moment the offset of this file's own header. With "[Content_Types].xml" first, 19
        // letters long, the second entry gets the offset 4 + 26 + 19 = 49.
        central += "PK\x01\x02" + le(20, 2) + common + le(0, 2) + le(0, 2) + le(0, 2) + le(0, 4) +
                   le(quint32(local.size()), 4) + name;
        local += "PK\x03\x04" + common + name;
    }
    // The closing record gives the central directory's size and its offset. The offset is
    // local.size(), because the directory follows straight after the last local header.
    return local + central + "PK\x05\x06" + le(0, 4) + le(quint32(names.size()), 2) +
           le(quint32(names.size()), 2) + le(quint32(central.size()), 4) +
           le(quint32(local.size()), 4) + le(0, 2);
}

// A picture of one pixel, as a PNG file is.
QByteArray png()
{
    return QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000001000000010806000000"
                               "1f15c4890000000a49444154789c63000100000500010d0a2db40000000049"
                               "454e44ae426082");
}

// False when the file can't be opened or takes fewer bytes than given. The file is closed on
// return, so a tool started next reads the full contents.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The marker keeps a file that is gone apart from one that is empty, so a comparison with old
// contents fails with a readable value.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A status of -1 is none of those the tests expect (0, 1 or 2), so a result that was not filled in
// can't pass for a real one.
struct Cli
{
    int status = -1;
    QString out, err;
};

// Runs the command line inside the test process, with string streams in place of the standard
// ones. `args` starts with the command, without a program name. The tests that pass a width
// measure call qfile::run() themselves, and those that need the real program start QFILE_PROGRAM.
Cli run(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    Cli r;
    r.status = qfile::run(args, out, err);
    r.out = QString::fromStdString(out.str());
    r.err = QString::fromStdString(err.str());
    return r;
}

} // namespace

// Qt Test runs each `_data` slot first and then the slot of the same name once per row. The class
// has no fields and no set-up slot: a test that needs files makes its own temporary folder, so any
// test or row can run alone. The tests work at three levels: the library's functions, qfile::run()
// in this process, and the built program as a child.
class TestQFile : public QObject
{
    Q_OBJECT

private slots:
    void buildDiagnostics_data();
    void buildDiagnostics();
    void buildMakesPaddedCp1251Records();
    void checkProblems_data();
    void checkProblems();
    void filesHostsHave_data();
    void filesHostsHave();
    void composedLetters_data();
    void composedLetters();
    void composesAsUnicodeDoes();
    void sampleRoundTrip();
    void failedBuildLeavesTheOldFile();
    void writeFailingPartWayLeavesTheOldFile();
    void checkNamesEachQuestionWiderThanTheBox_data();
    void checkNamesEachQuestionWiderThanTheBox();
    void checkMeasuresEachQuestionInItsBox();
    void aFolderIsRefused_data();
    void aFolderIsRefused();
    void usage_data();
    void usage();
    void examineWhileTyping_data();
    void examineWhileTyping();
    void tableMeasuresAsCheckDoes_data();
    void tableMeasuresAsCheckDoes();
};

void TestQFile::buildDiagnostics_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<bool>("error");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("says");

    const QByteArray ten = lines(10);
    QTest::newRow("character outside Windows-1251")
        << ten + "Grün\n" + lines(9) << true << 11 << 3 << "«ü» нельзя сохранить в файле вопросов";
    // C2 98 is correct UTF-8 for U+0098, so the reading succeeds and it is the encoding that must
    // refuse it: Windows-1251 leaves the byte 98 undefined.
    QTest::newRow("undefined 0x98 is not written")
        << lines(2) + "a\xC2\x98\n" + lines(17) << true << 3 << 2 << "U+0098";
    QTest::newRow("broken UTF-8") << lines(4) + "Да\xD0\n" + lines(15) << true << 5 << 3
                                  << "не удалось прочитать";
    // The limit counts Windows-1251 bytes. 255 letters x and one «я» make 256 of them, though 257
    // in UTF-8, and the column names the first character that no longer fits.
    QTest::newRow("longer than 255 bytes")
        << QByteArray(255, 'x') + "я\n" + lines(19) << true << 1 << 256 << "255";
    // The three counts take the three Russian plural forms. The comma after 21 «вопрос» and 22
    // «вопроса» matters: «вопрос» is also the beginning of the other two forms, so without it a
    // wrong ending would pass.
    QTest::newRow("19 questions") << lines(19) << false << 0 << 0 << "в наборе 19 вопросов";
    QTest::newRow("21 questions") << lines(21) << false << 0 << 0 << "в наборе 21 вопрос,";
    QTest::newRow("22 questions") << lines(22) << false << 0 << 0 << "в наборе 22 вопроса,";
    QTest::newRow("leading space")
        << lines(5) + " Вопрос\n" + lines(14) << false << 6 << 0 << "пробелы";
    QTest::newRow("trailing space") << "Вопрос \n" + lines(19) << false << 1 << 0 << "пробелы";
    // An empty line counts as a question: 3 + 1 + 16 makes 20, so no warning about the count joins
    // this one.
    QTest::newRow("empty line") << lines(3) + "\n" + lines(16) << false << 4 << 0 << "пустая";
    // The record would keep them, and the question box shows neither as typed.
    QTest::newRow("tab") << lines(7) + "Вопрос\tдва\n" + lines(12) << true << 8 << 7
                         << "табуляцию поле вопроса не покажет";
    // The length is given because a QByteArray made from a plain literal would stop at the NUL. It
    // is 4 bytes for «Да», 1 for the NUL, 6 for «нет» and 1 for the line end, 12 in all.
    QTest::newRow("NUL, which ends the question")
        << lines(1) + QByteArray("Да\0нет\n", 12) + lines(18) << true << 2 << 3
        << "невидимый нулевой знак оборвёт вопрос";
    QTest::newRow("right-to-left mark")
        << "\xE2\x80\x8FВопрос\n" + lines(19) << true << 1 << 1
        << "невидимый знак разметки текста нельзя сохранить в файле вопросов: уберите его (U+200F)";
    QTest::newRow("a stress mark over a vowel")
        << lines(2) + "Как ча\xCC\x81сто?\n" + lines(17) << true << 3 << 7
        << "знак ударения над «а» нельзя сохранить в файле вопросов: уберите его (U+0301)";
}

void TestQFile::buildDiagnostics()
{
    QFETCH(QByteArray, source);
    QFETCH(bool, error);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, says);

    const qfile::Built built = qfile::build(source.toStdString());
    // Checked before front() is used, which needs at least one element. It also shows that one
    // fault brings no second message with it.
    QCOMPARE(built.diagnostics.size(), 1u);
    const Diagnostic& d = built.diagnostics.front();
    QCOMPARE(d.severity, error ? Severity::Error : Severity::Warning);
    QCOMPARE(d.line, line);
    QCOMPARE(d.column, column);
    QVERIFY2(QString::fromStdString(d.text).contains(says), d.text.c_str());
    // A warning leaves the result usable, with its bytes; an error must leave no bytes at all, so
    // that a caller can't write half a file.
    QCOMPARE(built.ok(), !error);
    QCOMPARE(built.bytes.empty(), error);
}

void TestQFile::buildMakesPaddedCp1251Records()
{
    // A byte-order mark and CRLF line ends, as Windows editors write them.
    QByteArray source = "\xEF\xBB\xBF";
    // Each line has characters that Windows-1251 keeps in one byte and UTF-8 in two or three: №,
    // the dash, the quotation marks and ё.
    for (int n = 1; n <= 20; ++n)
        source += "Вопрос №" + QByteArray::number(n) + " – «ёлка»\r\n";
    const qfile::Built built = qfile::build(source.toStdString());
    QVERIFY(built.ok());
    QVERIFY(built.diagnostics.empty());
    QCOMPARE(built.bytes.size(), 20u * 255u);
    // The question has 18 characters, so 20 bytes show all of it and the first two spaces of
    // padding. They also show that the byte-order mark did not get into the record and that no CR
    // follows the text. The literal is split after \xB9 because the digit 1 would otherwise be
    // read as part of the hex escape.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(built.bytes.data()), 20),
             QByteArray("\xC2\xEE\xEF\xF0\xEE\xF1 \xB9"
                        "1 \x96 \xAB\xB8\xEB\xEA\xE0\xBB  "));
    // Record n starts at (n - 1) * 255, so the twentieth is at 4845. Reading all of them back
    // shows that the records stay on that grid and that the padding is not part of the question.
    for (int n = 1; n <= 20; ++n) {
        const questions::Record record(built.bytes.data() + (n - 1) * 255, 255);
        QCOMPARE(QString::fromStdU16String(questions::questionText(record)),
                 QString("Вопрос №%1 – «ёлка»").arg(n));
    }
}

// An empty `problem` marks a file that must pass. Each other row has a single fault, because
// checkProblems() accepts one line on standard error and no more.
void TestQFile::checkProblems_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<int>("status");

    QTest::newRow("sound") << recordsOf(20) << "" << 0;
    QTest::newRow("empty") << QByteArray() << "пуст" << 1;
    // 19 * 255 + 2 = 4847. The incomplete twentieth record is the only thing reported; the file is
    // not also called short of questions.
    QTest::newRow("length not a multiple of 255")
        << recordsOf(19) + "xy"
        << "в файле 4847 байт, а не ровно по 255 на вопрос: последний "
           "вопрос неполный (2 байта из 255)"
        << 1;
    QTest::newRow("fewer than 20 records")
        << recordsOf(3) << "в файле 3 вопроса из 20: вопросы с 4-го по 20-й будут пустыми" << 1;
    // Russian needs «со» before «2-го» where other numbers take «с», as in the row above. The next
    // row has one question left over, which is named alone and not as a range.
    QTest::newRow("one record") << recordsOf(1) << "в файле 1 вопрос из 20: вопросы со 2-го по 20-й"
                                << 1;
    QTest::newRow("19 records") << recordsOf(19)
                                << "в файле 19 вопросов из 20: вопрос 20 будет пустым" << 1;
    QTest::newRow("records beyond the twentieth")
        << recordsOf(22) << "в файле 22 вопроса, а тест читает только первые 20" << 1;
    // The text is 18 bytes in UTF-8 and fits its record, so only the encoding is wrong. In the row
    // after it 200 letters take 400 bytes, and the cut at 255 leaves 127 whole letters and half of
    // another, which must still be recognised as UTF-8.
    QTest::newRow("UTF-8 record") << recordsOf(1, "Как часто?") + recordsOf(19)
                                  << "вопрос 1 записан в кодировке UTF-8" << 1;
    // A question typed in UTF-8 that runs past the record, cut in the middle of a letter.
    QTest::newRow("UTF-8 record cut mid-letter")
        << QString(200, QChar(0x436)).toUtf8().left(255) + recordsOf(19)
        << "вопрос 1 записан в кодировке UTF-8" << 1;
    // A CR and LF together count as one line break and give one message, the same as either of
    // them alone in the next two rows.
    QTest::newRow("written as lines") << recordsOf(5) + recordsOf(1, "a\r\nb") + recordsOf(14)
                                      << "в вопросе 6 есть перевод строки" << 1;
    QTest::newRow("lone CR") << recordsOf(19) + recordsOf(1, "a\rb")
                             << "в вопросе 20 есть перевод строки" << 1;
    QTest::newRow("lone LF") << recordsOf(1, "a\nb") + recordsOf(19)
                             << "в вопросе 1 есть перевод строки" << 1;
    // What makes this a fault is the text after the NUL. Records merely filled up with NUL to
    // their end are sound, as a row of filesHostsHave_data() shows.
    QTest::newRow("NUL inside a record")
        << recordsOf(2) + recordsOf(1, QByteArray("a\0b", 3)) + recordsOf(17)
        << "в вопросе 3 после невидимого нулевого знака есть ещё текст: тест покажет вопрос только "
           "до этого знака (байт 0x00)"
        << 1;
    QTest::newRow("a tab") << recordsOf(1, "a\tb") + recordsOf(19)
                           << "в вопросе 1 есть табуляция: поле вопроса её не покажет (байт 0x09)"
                           << 1;
}

// Through the command line, as a user or a script sees it: the listing, the problem on standard
// error and the exit status.
void TestQFile::checkProblems()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, problem);
    QFETCH(int, status);
    QTemporaryDir dir;
    const QString q = dir.filePath("q.txt");
    QVERIFY(writeAll(q, file));
    const Cli r = run({"check", q.toStdString()});
    QCOMPARE(r.status, status);
    // The listing has one line per record, an incomplete one included, hence the rounding up: 4847
    // bytes give (4847 + 254) / 255 = 20 lines, and an empty file gives 0. A sound file adds its
    // closing line, so 5100 bytes give 21. A line break inside a record must not add a line to the
    // listing.
    QCOMPARE(r.out.count('\n'), int((file.size() + 254) / 255) + (problem.isEmpty() ? 1 : 0));
    if (problem.isEmpty()) {
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        QVERIFY(r.out.endsWith("q.txt: в порядке\n"));
        return;
    }
    // Exactly one line: a fault must not set off further complaints about the same file.
    const QStringList problems = r.err.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.front().startsWith(q + ": ") && problems.front().contains(problem),
             qPrintable(r.err));
}

void TestQFile::filesHostsHave_data()
{
    using Kind = qfile::Identified::Kind;
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("questions"); // what the editor's fields get, where it opens
    QTest::addColumn<int>("status");            // of `qfile check`
    QTest::addColumn<QString>("says");          // by `qfile check`, a problem or a note

    QStringList twenty;
    for (int n = 1; n <= 20; ++n)
        twenty << QString("Вопрос №%1: как часто, «ёлка»?").arg(n);
    // `lf` and `crlf` end with a line end, which must not count as a twenty-first, empty question.
    const QString lf = twenty.join('\n') + '\n', crlf = twenty.join("\r\n") + "\r\n";
    const qfile::Built built = qfile::build(lf.toStdString());
    const QByteArray records(reinterpret_cast<const char*>(built.bytes.data()),
                             qsizetype(built.bytes.size()));
    // Made with cp1251() and not with qfile::build(), which pads with spaces.
    QByteArray nulPadded;
    for (const QString& q : twenty)
        nulPadded += cp1251(q).leftJustified(255, '\0');
    // The mark FF FE and then the low byte of each unit before the high one. The text has no
    // character beyond the basic plane, so one unit is one character.
    QByteArray utf16 = "\xFF\xFE";
    for (const QChar ch : crlf)
        utf16 += char(ch.unicode() & 0xFF), utf16 += char(ch.unicode() >> 8);
    // From here on this name hides the helper lines(). The bracket is left open for each row to
    // finish with the encoding it expects.
    const QString lines = "это не файл вопросов, а текст по вопросу в строке (20 строк, кодировка ";

    QTest::newRow("qfile build's own file") << records << int(Kind::Questions) << twenty << 0 << "";
    // Whatever its questions begin with: «яю» is UTF-16's mark in Windows-1251, «п»ї» UTF-8's.
    for (const char* first : {"яю, как часто?", "п»ї как часто?", "GIF89a — это что?",
                              "%PDF-файлы: как часто?", "{\\rtf1 как часто?"}) {
        // Only the first question is replaced, so the file's opening bytes look like another
        // format while the rest stays an ordinary question file. The row title takes the text as
        // an argument of %s, so the % in one of them is not read as a format.
        const QStringList questions = QStringList{QString::fromUtf8(first)} + twenty.mid(1);
        const qfile::Built b = qfile::build(questions.join('\n').toStdString());
        QTest::addRow("qfile build's, beginning «%s»", first)
            << QByteArray(reinterpret_cast<const char*>(b.bytes.data()), qsizetype(b.bytes.size()))
            << int(Kind::Questions) << questions << 0 << "";
    }
    QTest::newRow("records padded with NUL")
        << nulPadded << int(Kind::Questions) << twenty << 0 << "";
    // Bytes after the twentieth record are noted but are no problem when they hold no question:
    // the status stays 0. Two further records with text in them, as in checkProblems_data(), make
    // it 1.
    QTest::newRow("a line end after the last record")
        << records + "\r\n"
        << int(Kind::Questions) << twenty << 0 << "после двадцатого вопроса в файле ещё 2 байта";
    QTest::newRow("a record of spaces after the twentieth")
        << records + QByteArray(255, ' ') + "\n"
        << int(Kind::Questions) << twenty << 0 << "ещё 256 байт";
    QTest::newRow("UTF-8 with a byte-order mark, CRLF")
        << "\xEF\xBB\xBF" + crlf.toUtf8() << int(Kind::Lines) << twenty << 1 << lines + "UTF-8)";
    QTest::newRow("UTF-8, LF") << lf.toUtf8() << int(Kind::Lines) << twenty << 1
                               << lines + "UTF-8)";
    QTest::newRow("Windows-1251, CRLF")
        << cp1251(crlf) << int(Kind::Lines) << twenty << 1 << lines + "Windows-1251)";
    // No line end follows the last question here, so the reader must take what is left at the end
    // of the text as a line too.
    QTest::newRow("Windows-1251, CR")
        << cp1251(twenty.join('\r')) << int(Kind::Lines) << twenty << 1 << lines + "Windows-1251)";
    QTest::newRow("UTF-16, as Notepad's «Юникод»")
        << utf16 << int(Kind::Lines) << twenty << 1 << lines + "UTF-16LE)";
    // 253 bytes and CRLF make 255 a line and 5100 in all, exactly the size of a question file. The
    // size can't decide the kind here; the line ends have to.
    QTest::newRow("lines of 253 bytes and CRLF, 255 a line") <<
        [&] {
            QByteArray file;
            for (const QString& q : twenty)
                file += cp1251(q).leftJustified(253, ' ') + "\r\n";
            return file;
        }() << int(Kind::Lines) <<
        [&] {
            // The padding belongs to the lines as read, so identify() must not trim them. Each
            // character of these questions is one byte in Windows-1251, so the difference
            // subtracted is 0 and every line is 253 characters long.
            QStringList padded;
            for (const QString& q : twenty)
                padded << q.leftJustified(253 - (cp1251(q).size() - q.size()), ' ');
            return padded;
        }() << 1 << lines + "Windows-1251)";
    QTest::newRow("one line, no line end")
        << QByteArray("\xEF\xBB\xBF"
                      "Как часто?")
        << int(Kind::Lines) << QStringList{"Как часто?"} << 1 << "(1 строка, кодировка UTF-8)";
    QTest::newRow("a picture") << png() << int(Kind::Other) << QStringList() << 1
                               << "похоже, это рисунок (PNG), а не файл вопросов: выберите файл "
                                  "q.txt или текст с вопросами";
    QTest::newRow("an empty file")
        << QByteArray() << int(Kind::Other) << QStringList() << 1 << "файл пуст";
    // The files inside are empty, so only their names can tell a Word document from the plain
    // archive of the next row.
    QTest::newRow("a Word document")
        << zipOf({"[Content_Types].xml", "_rels/.rels", "word/document.xml"}) << int(Kind::Other)
        << QStringList() << 1
        << "похоже, это документ Word (.docx), а не файл вопросов: сохраните его как обычный "
           "текст (.txt), по вопросу в строке, или скопируйте вопросы";
    QTest::newRow("an archive") << zipOf({"q.txt"}) << int(Kind::Other) << QStringList() << 1
                                << "похоже, это архив ZIP, а не файл вопросов: распакуйте его";
    QTest::newRow("a PDF") << QByteArray("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n")
                           << int(Kind::Other) << QStringList() << 1 << "документ PDF";
    // 251 is prime and does not divide 7919, so the bytes run through all the values 0 to 250
    // again and again, control bytes and NUL among them. The result is the same on every run, and
    // 4000 is not a multiple of 255.
    QTest::newRow("bytes of no kind") <<
        [] {
            QByteArray noise;
            for (int i = 0; i < 4000; ++i)
                noise += char((i * 7919) % 251);
            return noise;
        }() << int(Kind::Other) << QStringList()
                                      << 1 << "файл не похож ни на файл вопросов, ни на текст";
}

// What the editor and `qfile check` make of the files hosts bring: a question file stays one,
// sound where the test shows it as meant; a text of lines is read as its lines, in whatever
// encoding, and builds the file its lines do in UTF-8; anything else is named for what it seems.
void TestQFile::filesHostsHave()
{
    using Kind = qfile::Identified::Kind;
    QFETCH(QByteArray, file);
    QFETCH(int, kind);
    QFETCH(QStringList, questions);
    QFETCH(int, status);
    QFETCH(QString, says);
    // Only a view of `file`, which must stay alive and unchanged while `bytes` is in use.
    const auto bytes = std::span(reinterpret_cast<const unsigned char*>(file.constData()),
                                 std::size_t(file.size()));
    const qfile::Identified id = qfile::identify(bytes);
    QCOMPARE(int(id.kind), kind);
    // id.records is a length in bytes, as first() takes it, and leaves out what follows the last
    // record. With a line end after the twentieth, the loop still gets 20 questions and not a
    // twenty-first.
    if (id.kind == Kind::Questions) {
        QStringList shown;
        for (const std::string& q : qfile::questionsOf(bytes.first(id.records)))
            shown << QString::fromStdString(q);
        QCOMPARE(shown, questions);
    } else if (id.kind == Kind::Lines) {
        QStringList read;
        for (const std::string_view line : qfile::lines(id.text))
            read << QString::fromUtf8(line.data(), qsizetype(line.size()));
        QCOMPARE(read, questions);
        // build() gets the file's raw bytes here, so it has to recognise the encoding by itself
        // and arrive at the same records as from plain UTF-8. The check of ok() is needed as well,
        // since two failed builds would both have no bytes and compare equal.
        const qfile::Built fromFile = qfile::build(file.toStdString());
        const qfile::Built fromLines = qfile::build(questions.join('\n').toStdString());
        QCOMPARE(fromFile.bytes, fromLines.bytes);
        QVERIFY(fromFile.ok());
    }

    QTemporaryDir dir;
    const QString q = dir.filePath("file.txt");
    QVERIFY(writeAll(q, file));
    const Cli r = run({"check", q.toStdString()});
    QCOMPARE(r.status, status);
    if (status == 0)
        QVERIFY2(r.err.isEmpty() && r.out.endsWith("file.txt: в порядке\n"), qPrintable(r.err));
    // Problems go to standard error, while a note on a sound file may come with the listing, so
    // both are searched together.
    QVERIFY2((r.err + r.out).contains(says), qPrintable(r.err + r.out));
    if (id.kind == Kind::Lines)
        QVERIFY2(
            r.err.contains(": файл вопросов из него собирает команда: qfile build " + q + " q.txt"),
            qPrintable(r.err));
    if (id.kind == Kind::Other)
        QCOMPARE(r.out, QString()); // no records listed of what holds none
}

// An empty `record` means that the question must be refused, and `says` is then the start of the
// message. The position counts code points, a mark being one of its own: in «за» with a stress
// mark it is the third.
void TestQFile::composedLetters_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<QByteArray>("record"); // its start; nothing where it is refused
    QTest::addColumn<QString>("says");

    QTest::newRow("ё in one code point") << "ёлка" << cp1251("ёлка") << "";
    QTest::newRow("ё as е and a diaeresis") << "е\u0308лка" << cp1251("ёлка") << "";
    QTest::newRow("Ё as Е and a diaeresis") << "Е\u0308ЛКА" << cp1251("ЁЛКА") << "";
    QTest::newRow("й and Й as и and a breve")
        << "И\u0306ошкар-Ола, и\u0306од" << cp1251("Йошкар-Ола, йод") << "";
    QTest::newRow("ї, ў, ѓ, ќ made of two")
        << "і\u0308 у\u0306 г\u0301 К\u0301" << cp1251("ї ў ѓ Ќ") << "";
    QTest::newRow("a stress mark over a vowel")
        << "за\u0301мок" << QByteArray()
        << "знак 3: знак ударения над «а» нельзя сохранить в файле вопросов: уберите его (U+0301)";
    // Unicode has a composed letter for this pair, U+04E7, but Windows-1251 does not, so composing
    // alone is not enough to accept it. The message names the mark at position 2, not the composed
    // letter.
    QTest::newRow("a diaeresis over a letter that takes none")
        << "о\u0308" << QByteArray() << "знак 2: две точки над «о»";
}

// Letters made of two code points, as some sources give them, are the letters the file holds:
// the same bytes as typed in one. A mark it cannot hold is named with its letter.
void TestQFile::composedLetters()
{
    QFETCH(QString, question);
    QFETCH(QByteArray, record);
    QFETCH(QString, says);
    const qfile::Built built = qfile::build(question.toStdString());
    if (record.isEmpty()) {
        QVERIFY(!built.ok());
        const Diagnostic& d = built.diagnostics.front();
        // Cut to the length of `says`, so a row may give only the beginning of the message, as the
        // last one does.
        QCOMPARE(QString("знак %1: %2")
                     .arg(d.column)
                     .arg(QString::fromStdString(d.text))
                     .left(says.size()),
                 says);
        return;
    }
    QVERIFY(built.ok());
    // Only the beginning of the record is compared; the padding is left out. The byte count from
    // examine() then shows that the mark takes no byte of its own: «ёлка» typed as five code
    // points is 4 bytes.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(built.bytes.data()), record.size()), record);
    QCOMPARE(qfile::examine(question.toStdString()).bytes, int(record.size()));
}

// Against Unicode's own composition (Qt's NFC): each character of the plane alone, and each
// letter the file holds with each combining mark after it, build as their composed form does.
void TestQFile::composesAsUnicodeDoes()
{
    // Two texts agree when both build to the same bytes or both are refused, a refused one having
    // no bytes. U+212A, the Kelvin sign, is an example without a mark: its composed form is the
    // letter K, so it must build as K does.
    const auto same = [](const QString& text) {
        const QString nfc = text.normalized(QString::NormalizationForm_C);
        const qfile::Built given = qfile::build(text.toStdString());
        const qfile::Built composed = qfile::build(nfc.toStdString());
        return given.ok() == composed.ok() && given.bytes == composed.bytes;
    };
    QStringList differ;
    // Starts at the space because the control characters below it include the line ends, which
    // would split the text into questions. The surrogates are passed over, as they are not
    // characters by themselves.
    for (char32_t cp = 0x20; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp < 0xE000)
            continue;
        if (!same(QString::fromUcs4(&cp, 1)))
            differ << QString("U+%1").arg(uint(cp), 4, 16, QChar('0'));
    }
    // 224 byte values with 112 marks each, the whole block U+0300 to U+036F, make 25088 pairs.
    // Differences are gathered instead of stopping at the first, and the failure message shows at
    // most 20 of them.
    for (int byte = 0x20; byte < 0x100; ++byte) {
        const QChar letter = questions::decodeCp1251(uchar(byte));
        for (char16_t mark = 0x300; mark < 0x370; ++mark) {
            if (!same(QString(letter) + QChar(mark)))
                differ << QString("%1 U+%2").arg(letter).arg(uint(mark), 4, 16, QChar('0'));
        }
    }
    QVERIFY2(differ.isEmpty(), qPrintable(differ.mid(0, 20).join(", ")));
}

void TestQFile::sampleRoundTrip()
{
    QTemporaryDir dir;
    const std::string q = dir.filePath("q.txt").toStdString();
    // An empty standard error matters as much as status 0: warnings do not fail a build, and the
    // sample must draw none.
    const Cli built = run({"build", SAMPLE_SOURCE, q});
    QCOMPARE(built.status, 0);
    QVERIFY2(built.err.isEmpty(), qPrintable(built.err));
    QCOMPARE(readAll(dir.filePath("q.txt")).size(), 20 * 255);

    const Cli checked = run({"check", q});
    QCOMPARE(checked.status, 0);
    QVERIFY2(checked.err.isEmpty(), qPrintable(checked.err));

    QFile source(SAMPLE_SOURCE);
    // The Text flag turns CRLF into LF, so the comparison works however the source file was
    // checked out.
    QVERIFY(source.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList questions =
        QString::fromUtf8(source.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(questions.size(), 20);
    const QStringList listing = checked.out.split('\n', Qt::SkipEmptyParts);
    // The number is padded to two places, " 1" to "20", as the listing prints it. The question
    // goes in last, so a % in it can't be taken for a placeholder. The listing's closing line, the
    // twenty-first, is not compared.
    for (int n = 1; n <= 20; ++n)
        QCOMPARE(listing.at(n - 1), QString("%1: %2").arg(n, 2).arg(questions.at(n - 1)));
}

void TestQFile::failedBuildLeavesTheOldFile()
{
    QTemporaryDir dir;
    const QString q = dir.filePath("q.txt");
    QVERIFY(writeAll(q, recordsOf(20, "old")));
    QVERIFY(writeAll(dir.filePath("bad.txt"), lines(5) + "emoji 😀\n" + lines(14)));

    const Cli r = run({"build", dir.filePath("bad.txt").toStdString(), q.toStdString()});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("bad.txt:6:7: ошибка"), qPrintable(r.err));
    QCOMPARE(readAll(q), recordsOf(20, "old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary left behind
}

// A write that fails part-way, under a file-size limit of 2 KiB, with the signal for it ignored
// (the limit then fails write() instead of ending the tool): the old file stays byte for byte.
void TestQFile::writeFailingPartWayLeavesTheOldFile()
{
#if defined(Q_OS_UNIX)
    // The old file is 3 * 255 = 765 bytes and the new one would be 5100, so the limit strikes
    // after the first bytes could be written. A tool that wrote straight into the destination
    // would have spoiled it by then.
    QTemporaryDir dir;
    const QString q = dir.filePath("q.txt");
    QVERIFY(writeAll(q, recordsOf(3, "old")));
    QProcess tool;
    // ulimit counts blocks of 512 bytes, so 4 of them are 2048. exec replaces the shell with the
    // tool, which keeps both the limit and the ignored signal. The paths come in as $0, $1 and $2
    // and need no quoting inside the script.
    tool.start("/bin/sh", {"-c", "trap '' XFSZ; ulimit -f 4; exec \"$0\" build \"$1\" \"$2\"",
                           QFILE_PROGRAM, SAMPLE_SOURCE, q});
    QVERIFY(tool.waitForFinished(30000));
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    // A normal exit shows that the tool reported the failed write itself and was not ended by the
    // signal.
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY2(err.contains(q + ": не удалось записать файл"), qPrintable(err));
    QCOMPARE(readAll(q), recordsOf(3, "old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"q.txt"});
#else
    QSKIP("a file-size limit is a POSIX one");
#endif
}

void TestQFile::checkNamesEachQuestionWiderThanTheBox_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("wide");   // the record that holds the wide question
    QTest::addColumn<int>("hidden"); // by how many pixels the box is too narrow for it
    QTest::addColumn<QString>("problem");

    QTest::newRow("first, a pixel too wide")
        << 20 << 1 << 1 << "вопрос 1 шире поля вопроса на 1 пикс.";
    QTest::newRow("last, a pixel too wide")
        << 20 << 20 << 1 << "вопрос 20 шире поля вопроса на 1 пикс.";
    QTest::newRow("last, far too wide")
        << 20 << 20 << 137 << "вопрос 20 шире поля вопроса на 137 пикс.";
    QTest::newRow("just fits") << 20 << 9 << 0 << "";
    // The question in record 21 is not measured although the function below would give 50 for it:
    // the one problem expected is the number of records.
    QTest::newRow("beyond the twentieth, never shown") << 21 << 21 << 50 << "только первые 20";
}

// The width check, with the box's measure given: each question the program shows is measured,
// the last as much as the first, and a single pixel is a problem.
void TestQFile::checkNamesEachQuestionWiderThanTheBox()
{
    QFETCH(int, records);
    QFETCH(int, wide);
    QFETCH(int, hidden);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString q = dir.filePath("q.txt");
    // With `wide` 1 nothing stands before the wide record, and with `wide` equal to `records`
    // nothing after it.
    QVERIFY(writeAll(q, recordsOf(wide - 1) + recordsOf(1, "wide") + recordsOf(records - wide)));
    std::ostringstream out, err;
    // The function stands in for the real measuring and returns the pixels that don't fit, 0 when
    // all do. It compares with the bare word, so the test also requires that the question arrives
    // without its padding.
    const int status =
        qfile::run({"check", q.toStdString()}, out, err, [hidden](std::u16string_view question) {
            return question == u"wide" ? hidden : 0;
        });
    const QStringList problems = QString::fromStdString(err.str()).split('\n', Qt::SkipEmptyParts);
    if (problem.isEmpty()) {
        QCOMPARE(status, 0);
        QCOMPARE(problems, QStringList());
        return;
    }
    QCOMPARE(status, 1);
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.front().contains(problem), qPrintable(problems.front()));
}

// The sample with its fourth question a few words too long for the box, as it once was: the real
// tool, with no display, names that record and no other.
void TestQFile::checkMeasuresEachQuestionInItsBox()
{
#if defined(Q_OS_WIN)
    QSKIP("qfile.exe has no fonts to measure with on Qt's offscreen platform");
#else
    QStringList lines = QString::fromUtf8(readAll(SAMPLE_SOURCE)).split('\n');
    // Index 3 is the fourth question; the message counts from 1.
    lines[3] = "Как часто вы заводите новые знакомства с людьми, которых знаете только по "
               "Интернету?";
    QTemporaryDir dir;
    QVERIFY(writeAll(dir.filePath("questions.txt"), lines.join('\n').toUtf8()));
    const QString q = dir.filePath("q.txt");
    // Building does not look at the width: the question is too wide for the box and the build
    // still ends with 0. Only the check afterwards reports it.
    QCOMPARE(run({"build", dir.filePath("questions.txt").toStdString(), q.toStdString()}).status,
             0);
    QProcess tool;
    tool.setProcessEnvironment(QProcessEnvironment()); // no display, no settings of the user's
    tool.start(QFILE_PROGRAM, {"check", q});
    QVERIFY(tool.waitForFinished(30000));
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    QCOMPARE(tool.exitCode(), 1);
    const QStringList problems = err.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(problems.size(), 1);
    // The number of pixels is left open on purpose in the expected text, which ends just before
    // it.
    QVERIFY2(problems.front().startsWith(q + ": вопрос 4 шире поля вопроса на "), qPrintable(err));
#endif
}

void TestQFile::aFolderIsRefused_data()
{
    // The temporary folder does not exist yet when the rows are made, so its path can only be put
    // in by the test itself.
    QTest::addColumn<QStringList>("args"); // "DIR" stands for the folder
    QTest::newRow("check a folder") << QStringList{"check", "DIR"};
    QTest::newRow("build from a folder") << QStringList{"build", "DIR", "q.txt"};
    QTest::newRow("build into a folder") << QStringList{"build", SAMPLE_SOURCE, "DIR"};
}

// The real tool, given a folder where a file belongs: a message naming it and status 1, the
// folder left as it was.
void TestQFile::aFolderIsRefused()
{
    QFETCH(QStringList, args);
    QTemporaryDir dir;
    const QString folder = dir.filePath("вопросы");
    QVERIFY(QDir().mkdir(folder));
    // Anchored at both ends, so only an argument that is exactly DIR is replaced and a path that
    // contains these letters is left alone.
    args.replaceInStrings(QRegularExpression("^DIR$"), folder);
    QProcess tool;
    // The row that builds from a folder names its destination as plain q.txt. Run from here, the
    // tool would put it in the temporary folder, where the last check looks for it.
    tool.setWorkingDirectory(dir.path());
    tool.start(QFILE_PROGRAM, args);
    QVERIFY(tool.waitForFinished(30000));
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 1);
    // Accepts the path with either kind of separator.
    QVERIFY2(err.contains(QDir::toNativeSeparators(folder)) || err.contains(folder),
             qPrintable(err));
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(QDir(folder).isEmpty());
    QVERIFY(!QFileInfo::exists(dir.filePath("q.txt")));
}

// Three statuses: 0 for success, 1 for a file that can't be used and 2 for a command line that
// makes no sense.
void TestQFile::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::newRow("--help") << QStringList{"--help"} << 0;
    QTest::newRow("nothing") << QStringList{} << 2;
    QTest::newRow("unknown command") << QStringList{"make", "a", "b"} << 2;
    QTest::newRow("build without destination") << QStringList{"build", "a"} << 2;
    QTest::newRow("check a missing file") << QStringList{"check", "/nonexistent/q.txt"} << 1;
}

void TestQFile::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    std::vector<std::string> argv;
    for (const QString& a : args)
        argv.push_back(a.toStdString());
    const Cli r = run(argv);
    QCOMPARE(r.status, status);
    // Help that was asked for goes to standard output and the reminder after a wrong command to
    // standard error. A missing file is not a mistake of usage, so nothing is asked of its text
    // here.
    if (status != 1)
        QVERIFY((status == 0 ? r.out : r.err).contains("qfile build"));
}

// A question as the editor looks at it while it is typed: the bytes it takes, what is wrong
// with it, and the pixels of it the desktop's box cannot show, by the table.
void TestQFile::examineWhileTyping_data()
{
    // `bytes` counts only the characters Windows-1251 can hold, and `says` has one entry per
    // diagnostic, in order. `overflows` is a separate verdict: a question too wide for the box
    // gets no diagnostic for it.
    QTest::addColumn<QByteArray>("question");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QStringList>("says");
    QTest::addColumn<bool>("overflows");

    QTest::newRow("short") << QByteArray("Как часто?") << 10 << QStringList() << false;
    QTest::newRow("ё and №, which Windows-1251 has")
        << QByteArray("№ ёлки") << 6 << QStringList() << false;
    QTest::newRow("exactly 255 bytes") << QByteArray(255, 'i') << 255 << QStringList() << true;
    // One byte past the record's limit the length is reported and the overflow is expected to be
    // 0, although 255 of the same letters are already too wide.
    QTest::newRow("256 bytes") << QByteArray(256, 'i') << 256 << QStringList{"255"} << false;
    // The space before the emoji is a byte that counts, but it is not the last character, so no
    // warning about spaces is expected.
    QTest::newRow("an emoji, which takes no byte")
        << QByteArray("Да \xF0\x9F\x98\x80") << 3 << QStringList{"U+1F600"} << false;
    // Only the d is in Windows-1251, hence 1 byte, and each of the other three letters has a
    // diagnostic of its own.
    QTest::newRow("a letter Windows-1251 lacks")
        << QByteArray("Łódź") << 1 << QStringList{"U+0141", "U+00F3", "U+017A"} << false;
    QTest::newRow("trailing space")
        << QByteArray("Вопрос ") << 7 << QStringList{"пробелы"} << false;
    QTest::newRow("empty") << QByteArray() << 0 << QStringList{"пустая"} << false;
    // A megabyte pasted in: its figure whole, its characters named a few at a time.
    QTest::newRow("a megabyte of letters")
        << QByteArray("я").repeated(500000) << 500000 << QStringList{"255"} << false;
    // None of the 250000 characters can be kept, so the count is 0. Five are named and a sixth
    // entry stands for the rest, which keeps the list short however much is pasted in.
    QTest::newRow("a megabyte of emoji")
        << QByteArray("\xF0\x9F\x98\x80").repeated(250000) << 0
        << QStringList{"U+1F600", "U+1F600", "U+1F600", "U+1F600", "U+1F600", "и другие"} << false;
}

void TestQFile::examineWhileTyping()
{
    QFETCH(QByteArray, question);
    QFETCH(int, bytes);
    QFETCH(QStringList, says);
    QFETCH(bool, overflows);
    const qfile::Examined e =
        qfile::examine(std::string_view(question.data(), question.size()), qfile::tableOverflow);
    QCOMPARE(e.bytes, bytes);
    QCOMPARE(e.diagnostics.size(), std::size_t(says.size()));
    for (int i = 0; i < says.size(); ++i) {
        // A question examined alone belongs to no line of a file, so its line is 0.
        QCOMPARE(e.diagnostics[i].line, 0);
        QVERIFY2(QString::fromStdString(e.diagnostics[i].text).contains(says[i]),
                 e.diagnostics[i].text.c_str());
    }
    QCOMPARE(e.overflow > 0, overflows);
}

namespace {

std::u16string u16(const QString& s)
{
    return s.toStdU16String();
}

// A text of one letter, then another, as wide in the table as `width` pixels.
QString asWideAs(int width, const QString& letters)
{
    // Takes n copies of one letter and adds another until the width is reached or passed; only an
    // exact hit is returned. With letters 9 and 4 pixels wide and a target of 100, n = 1 to 3
    // miss, and n = 4 hits with 36 + 16 * 4. The whole text is measured at each step, because the
    // width of a pair need not be the sum of its letters. An empty result means that no text of up
    // to 255 letters fits.
    for (const QChar wide : letters) {
        for (int n = 1; n < 255; ++n) {
            for (const QChar narrow : letters) {
                QString text = QString(n, wide);
                while (text.size() < 255 && qfile::tableWidth(u16(text)) < width)
                    text += narrow;
                if (qfile::tableWidth(u16(text)) == width)
                    return text;
            }
        }
    }
    return {};
}

} // namespace

// The table's verdict and figure against `qfile check`'s own, which lays each question out in
// Qt's question box: the same on every question, the boundaries the likeliest to part.
void TestQFile::tableMeasuresAsCheckDoes_data()
{
    QTest::addColumn<QStringList>("questions");
    QTest::newRow("the sample questions")
        << QString::fromUtf8(readAll(SAMPLE_SOURCE)).split('\n', Qt::SkipEmptyParts);
    const QString letters = "шжмоиелтрfj.,!ШЖW";
    // At these three widths an error of a single pixel changes the verdict or the figure: the
    // overflow should be 0 at the box's width, 1 a pixel above it and 0 a pixel below.
    QTest::newRow("exactly the box, and a pixel wider") << QStringList{
        asWideAs(qfile::tableRoom(), letters), asWideAs(qfile::tableRoom() + 1, letters),
        asWideAs(qfile::tableRoom() - 1, letters)};
    QTest::newRow("narrow letters, long in bytes")
        << QStringList{QString(250, 'i'), QString(255, '.')};
    // Kerning pairs and ligatures among them: "AV", "To", "fi", "ffi".
    QStringList mixed;
    // A fixed start makes the 200 questions the same on every run, so a failure can be repeated.
    // The arithmetic is unsigned and wraps at 32 bits by definition.
    std::uint32_t seed = 2027;
    const QString pool = "АВГДЕЖЗИКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюяёЁ"
                         "ATVWYLPFafiloty.,;:!?-–—«»\"'() 0123456789№";
    for (int q = 0; q < 200; ++q) {
        QString text;
        // Lengths from 60 to 109 characters, before trimming.
        const int length = 60 + q % 50;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The shift drops the lowest bits, which repeat after very few steps in a generator of
            // this kind.
            text += pool[int((seed >> 8) % pool.size())];
        }
        // A space at the end would be lost among the record's padding, and the tool would then
        // measure another text than the table does.
        mixed << text.trimmed();
    }
    QTest::newRow("mixed letters and signs") << mixed;
}

void TestQFile::tableMeasuresAsCheckDoes()
{
#if defined(Q_OS_WIN)
    QSKIP("qfile.exe has no fonts to measure with on Qt's offscreen platform");
#else
    QFETCH(QStringList, questions);
    // asWideAs() returns an empty text when it finds none, and the rows are made where that can't
    // be checked. Without this the comparison would run on an empty question and prove nothing.
    for (const QString& q : questions)
        QVERIFY2(!q.isEmpty(), "a case found no text of its width");
    QTemporaryDir dir;
    // One file holds 20 questions, so longer lists go through the tool in groups, each overwriting
    // the same q.txt. A short group is filled up with a word that fits, since a file with fewer
    // records would be a problem of its own.
    for (int from = 0; from < questions.size(); from += 20) {
        QStringList file = questions.mid(from, 20);
        while (file.size() < 20)
            file << "Да";
        const qfile::Built built = qfile::build(file.join('\n').toStdString());
        QVERIFY(built.ok());
        const QString q = dir.filePath("q.txt");
        QVERIFY(writeAll(q, QByteArray(reinterpret_cast<const char*>(built.bytes.data()),
                                       qsizetype(built.bytes.size()))));
        QProcess tool;
        tool.setProcessEnvironment(QProcessEnvironment());
        tool.start(QFILE_PROGRAM, {"check", q});
        QVERIFY(tool.waitForFinished(30000));
        std::map<int, int> hidden; // by record, as the tool says it
        // Gives the record's number and the pixels. It is matched against the whole of standard
        // error, so messages about other things are passed over.
        static const QRegularExpression says("вопрос (\\d+) шире поля вопроса на (\\d+) пикс");
        for (auto m = says.globalMatch(QString::fromUtf8(tool.readAllStandardError()));
             m.hasNext();) {
            const auto match = m.next();
            hidden[match.captured(1).toInt()] = match.captured(2).toInt();
        }
        // A question the tool does not mention counts as 0 pixels, so the comparison catches both
        // an overflow only the table sees and one only the tool sees. `tool` in the loop is the
        // figure and hides the process of the same name.
        for (int n = 1; n <= 20; ++n) {
            const int table = qfile::tableOverflow(u16(file[n - 1]));
            const int tool = hidden.count(n) ? hidden[n] : 0;
            QVERIFY2(table == tool, qPrintable(QString("«%1»: the table %2 px, qfile check %3 px")
                                                   .arg(file[n - 1])
                                                   .arg(table)
                                                   .arg(tool)));
        }
    }
#endif
}

// No application object is made, so nothing in this process may depend on one, such as laying out
// text with fonts. The tests that need real measuring start the program instead, and
// waitForFinished() works without an event loop.
QTEST_APPLESS_MAIN(TestQFile)
#include "tst_qfile.moc"

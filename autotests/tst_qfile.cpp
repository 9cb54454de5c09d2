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
#include <questions/record.h>
#include <sstream>
#include <tools/qfile.h>

using qfile::Diagnostic;
using Severity = qfile::Diagnostic::Severity;

namespace {

QByteArray lines(int count, const QByteArray& line = "Как часто?")
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += line + "\n";
    return out;
}

QByteArray recordsOf(int count, const QByteArray& text = "ok")
{
    return text.leftJustified(255, ' ').repeated(count);
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

struct Cli
{
    int status = -1;
    QString out, err;
};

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

class TestQFile : public QObject
{
    Q_OBJECT

private slots:
    void buildDiagnostics_data();
    void buildDiagnostics();
    void buildMakesPaddedCp1251Records();
    void checkProblems_data();
    void checkProblems();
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
        << ten + "Grün\n" + lines(9) << true << 11 << 3 << "U+00FC";
    QTest::newRow("undefined 0x98 is not written")
        << lines(2) + "a\xC2\x98\n" + lines(17) << true << 3 << 2 << "U+0098";
    QTest::newRow("broken UTF-8") << lines(4) + "Да\xD0\n" + lines(15) << true << 5 << 3 << "UTF-8";
    QTest::newRow("longer than 255 bytes")
        << QByteArray(255, 'x') + "я\n" + lines(19) << true << 1 << 256 << "255";
    QTest::newRow("19 questions") << lines(19) << false << 0 << 0 << "вопросов 19";
    QTest::newRow("21 questions") << lines(21) << false << 0 << 0 << "вопросов 21";
    QTest::newRow("leading space")
        << lines(5) + " Вопрос\n" + lines(14) << false << 6 << 0 << "пробелы";
    QTest::newRow("trailing space") << "Вопрос \n" + lines(19) << false << 1 << 0 << "пробелы";
    QTest::newRow("empty line") << lines(3) + "\n" + lines(16) << false << 4 << 0 << "пустая";
    // The record would keep them, and the question box shows neither as typed.
    QTest::newRow("tab") << lines(7) + "Вопрос\tдва\n" + lines(12) << true << 8 << 7 << "U+0009";
    QTest::newRow("NUL, which ends the question")
        << lines(1) + QByteArray("Да\0нет\n", 12) + lines(18) << true << 2 << 3 << "U+0000";
    QTest::newRow("right-to-left mark")
        << "\xE2\x80\x8FВопрос\n" + lines(19) << true << 1 << 1 << "U+200F";
}

void TestQFile::buildDiagnostics()
{
    QFETCH(QByteArray, source);
    QFETCH(bool, error);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, says);

    const qfile::Built built = qfile::build(source.toStdString());
    QCOMPARE(built.diagnostics.size(), 1u);
    const Diagnostic& d = built.diagnostics.front();
    QCOMPARE(d.severity, error ? Severity::Error : Severity::Warning);
    QCOMPARE(d.line, line);
    QCOMPARE(d.column, column);
    QVERIFY2(QString::fromStdString(d.text).contains(says), d.text.c_str());
    QCOMPARE(built.ok(), !error);
    QCOMPARE(built.bytes.empty(), error);
}

void TestQFile::buildMakesPaddedCp1251Records()
{
    // A byte-order mark and CRLF line ends, as Windows editors write them.
    QByteArray source = "\xEF\xBB\xBF";
    for (int n = 1; n <= 20; ++n)
        source += "Вопрос №" + QByteArray::number(n) + " – «ёлка»\r\n";
    const qfile::Built built = qfile::build(source.toStdString());
    QVERIFY(built.ok());
    QVERIFY(built.diagnostics.empty());
    QCOMPARE(built.bytes.size(), 20u * 255u);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(built.bytes.data()), 20),
             QByteArray("\xC2\xEE\xEF\xF0\xEE\xF1 \xB9"
                        "1 \x96 \xAB\xB8\xEB\xEA\xE0\xBB  "));
    for (int n = 1; n <= 20; ++n) {
        const questions::Record record(built.bytes.data() + (n - 1) * 255, 255);
        QCOMPARE(QString::fromStdU16String(questions::questionText(record)),
                 QString("Вопрос №%1 – «ёлка»").arg(n));
    }
}

void TestQFile::checkProblems_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<int>("status");

    QTest::newRow("sound") << recordsOf(20) << "" << 0;
    QTest::newRow("empty") << QByteArray() << "пуст" << 1;
    QTest::newRow("length not a multiple of 255") << recordsOf(19) + "x"
                                                  << "не кратна 255" << 1;
    QTest::newRow("fewer than 20 records")
        << recordsOf(3) << "записей 3 из 20: вопросы с 4 по 20 будут пустыми" << 1;
    QTest::newRow("one record") << recordsOf(1) << "записей 1 из 20: вопросы с 2 по 20" << 1;
    QTest::newRow("records beyond the twentieth") << recordsOf(22) << "только первые 20" << 1;
    QTest::newRow("UTF-8 record") << recordsOf(1, "Как часто?") + recordsOf(19)
                                  << "запись 1 похожа на текст в UTF-8" << 1;
    // A question typed in UTF-8 that runs past the record, cut in the middle of a letter.
    QTest::newRow("UTF-8 record cut mid-letter")
        << QString(200, QChar(0x436)).toUtf8().left(255) + recordsOf(19)
        << "запись 1 похожа на текст в UTF-8" << 1;
    QTest::newRow("written as lines") << recordsOf(5) + recordsOf(1, "a\r\nb") + recordsOf(14)
                                      << "запись 6 содержит перевод строки" << 1;
    QTest::newRow("lone CR") << recordsOf(19) + recordsOf(1, "a\rb")
                             << "запись 20 содержит перевод строки" << 1;
    QTest::newRow("lone LF") << recordsOf(1, "a\nb") + recordsOf(19)
                             << "запись 1 содержит перевод строки" << 1;
    QTest::newRow("NUL inside a record")
        << recordsOf(2) + recordsOf(1, QByteArray("a\0b", 3)) + recordsOf(17)
        << "запись 3 содержит управляющий символ (байт 0x00): программа покажет вопрос только до "
           "него"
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
    QCOMPARE(r.out.count('\n'), int((file.size() + 254) / 255) + (problem.isEmpty() ? 1 : 0));
    if (problem.isEmpty()) {
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        QVERIFY(r.out.endsWith("q.txt: в порядке\n"));
        return;
    }
    const QStringList problems = r.err.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.front().startsWith(q + ": ") && problems.front().contains(problem),
             qPrintable(r.err));
}

void TestQFile::sampleRoundTrip()
{
    QTemporaryDir dir;
    const std::string q = dir.filePath("q.txt").toStdString();
    const Cli built = run({"build", SAMPLE_SOURCE, q});
    QCOMPARE(built.status, 0);
    QVERIFY2(built.err.isEmpty(), qPrintable(built.err));
    QCOMPARE(readAll(dir.filePath("q.txt")).size(), 20 * 255);

    const Cli checked = run({"check", q});
    QCOMPARE(checked.status, 0);
    QVERIFY2(checked.err.isEmpty(), qPrintable(checked.err));

    QFile source(SAMPLE_SOURCE);
    QVERIFY(source.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList questions =
        QString::fromUtf8(source.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(questions.size(), 20);
    const QStringList listing = checked.out.split('\n', Qt::SkipEmptyParts);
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
    QTemporaryDir dir;
    const QString q = dir.filePath("q.txt");
    QVERIFY(writeAll(q, recordsOf(3, "old")));
    QProcess tool;
    tool.start("/bin/sh", {"-c", "trap '' XFSZ; ulimit -f 4; exec \"$0\" build \"$1\" \"$2\"",
                           QFILE_PROGRAM, SAMPLE_SOURCE, q});
    QVERIFY(tool.waitForFinished(30000));
    const QString err = QString::fromUtf8(tool.readAllStandardError());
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
        << 20 << 1 << 1 << "запись 1 шире поля вопроса на 1 пикс.";
    QTest::newRow("last, a pixel too wide")
        << 20 << 20 << 1 << "запись 20 шире поля вопроса на 1 пикс.";
    QTest::newRow("last, far too wide")
        << 20 << 20 << 137 << "запись 20 шире поля вопроса на 137 пикс.";
    QTest::newRow("just fits") << 20 << 9 << 0 << "";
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
    QVERIFY(writeAll(q, recordsOf(wide - 1) + recordsOf(1, "wide") + recordsOf(records - wide)));
    std::ostringstream out, err;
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
    lines[3] = "Как часто вы заводите новые знакомства с людьми, которых знаете только по "
               "Интернету?";
    QTemporaryDir dir;
    QVERIFY(writeAll(dir.filePath("questions.txt"), lines.join('\n').toUtf8()));
    const QString q = dir.filePath("q.txt");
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
    QVERIFY2(problems.front().startsWith(q + ": запись 4 шире поля вопроса на "), qPrintable(err));
#endif
}

void TestQFile::aFolderIsRefused_data()
{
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
    args.replaceInStrings(QRegularExpression("^DIR$"), folder);
    QProcess tool;
    tool.setWorkingDirectory(dir.path());
    tool.start(QFILE_PROGRAM, args);
    QVERIFY(tool.waitForFinished(30000));
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY2(err.contains(QDir::toNativeSeparators(folder)) || err.contains(folder),
             qPrintable(err));
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(QDir(folder).isEmpty());
    QVERIFY(!QFileInfo::exists(dir.filePath("q.txt")));
}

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
    if (status != 1)
        QVERIFY((status == 0 ? r.out : r.err).contains("qfile build"));
}

// A question as the editor looks at it while it is typed: the bytes it takes, what is wrong
// with it, and the pixels of it the desktop's box cannot show, by the table.
void TestQFile::examineWhileTyping_data()
{
    QTest::addColumn<QByteArray>("question");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QStringList>("says");
    QTest::addColumn<bool>("overflows");

    QTest::newRow("short") << QByteArray("Как часто?") << 10 << QStringList() << false;
    QTest::newRow("ё and №, which Windows-1251 has")
        << QByteArray("№ ёлки") << 6 << QStringList() << false;
    QTest::newRow("exactly 255 bytes") << QByteArray(255, 'i') << 255 << QStringList() << true;
    QTest::newRow("256 bytes") << QByteArray(256, 'i') << 256 << QStringList{"255"} << false;
    QTest::newRow("an emoji, which takes no byte")
        << QByteArray("Да \xF0\x9F\x98\x80") << 3 << QStringList{"U+1F600"} << false;
    QTest::newRow("a letter Windows-1251 lacks")
        << QByteArray("Łódź") << 1 << QStringList{"U+0141", "U+00F3", "U+017A"} << false;
    QTest::newRow("trailing space")
        << QByteArray("Вопрос ") << 7 << QStringList{"пробелы"} << false;
    QTest::newRow("empty") << QByteArray() << 0 << QStringList{"пустая"} << false;
    // A megabyte pasted in: its figure whole, its characters named a few at a time.
    QTest::newRow("a megabyte of letters")
        << QByteArray("я").repeated(500000) << 500000 << QStringList{"255"} << false;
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
    QTest::newRow("exactly the box, and a pixel wider") << QStringList{
        asWideAs(qfile::tableRoom(), letters), asWideAs(qfile::tableRoom() + 1, letters),
        asWideAs(qfile::tableRoom() - 1, letters)};
    QTest::newRow("narrow letters, long in bytes")
        << QStringList{QString(250, 'i'), QString(255, '.')};
    // Kerning pairs and ligatures among them: "AV", "To", "fi", "ffi".
    QStringList mixed;
    std::uint32_t seed = 2027;
    const QString pool = "АВГДЕЖЗИКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюяёЁ"
                         "ATVWYLPFafiloty.,;:!?-–—«»\"'() 0123456789№";
    for (int q = 0; q < 200; ++q) {
        QString text;
        const int length = 60 + q % 50;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1664525u + 1013904223u;
            text += pool[int((seed >> 8) % pool.size())];
        }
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
    for (const QString& q : questions)
        QVERIFY2(!q.isEmpty(), "a case found no text of its width");
    QTemporaryDir dir;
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
        static const QRegularExpression says("запись (\\d+) шире поля вопроса на (\\d+) пикс");
        for (auto m = says.globalMatch(QString::fromUtf8(tool.readAllStandardError()));
             m.hasNext();) {
            const auto match = m.next();
            hidden[match.captured(1).toInt()] = match.captured(2).toInt();
        }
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

QTEST_APPLESS_MAIN(TestQFile)
#include "tst_qfile.moc"

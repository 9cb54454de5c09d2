// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <questions/file.h>
#include <questions/questionfile.h>

#if defined(__unix__)
#include <sys/stat.h>
#endif

using questions::Read;

namespace {

// Works by arithmetic instead of a codec: В is U+0412, so it becomes 0xC0 + 2 = 0xC2. Anything
// outside А..я is cut to its low byte, which is right only for ASCII; Ё or № has to be written as
// a literal byte, as the "upper half" row does.
QByteArray cp1251(const QString& text)
{
    // Only the characters the tests use: ASCII and А..я.
    QByteArray out;
    for (QChar c : text) {
        const ushort u = c.unicode();
        out += u >= 0x410 && u <= 0x44F ? char(0xC0 + (u - 0x410)) : char(u);
    }
    return out;
}

// The text must already be encoded and at most 255 bytes long. A longer one gets no padding, and
// every record after it would then start at the wrong offset.
QByteArray record(const QByteArray& text, char pad = ' ')
{
    return text + QByteArray(255 - text.size(), pad);
}

// Numbered from 1 like the questions, so question n starts at byte (n - 1) * 255: with three
// records the file ends at byte 765, where a fourth would begin.
QByteArray records(int count)
{
    QByteArray all;
    for (int n = 1; n <= count; ++n)
        all += record(cp1251(QString("Вопрос %1").arg(n)));
    return all;
}

QString shown(const Read& r)
{
    return QString::fromStdU16String(r.text);
}

// The full path a read names, with the separators Qt writes.
QString pathOf(const Read& r)
{
    return QDir::fromNativeSeparators(QString::fromStdString(questions::utf8(r.path)));
}

} // namespace

// Each test, and each data row, runs in a fresh temporary folder made the working directory,
// because readQuestion() is given a bare file name and looks it up there. write() and path()
// default to the same q.txt, so a test prepares the file, reads one question through the public
// call and checks status, text or path.
class TestQuestionFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void record_data();
    void record();
    void missingFileIsLeftBehindEmpty();
    void emptyFileHoldsNoData();
    void unreadableFileIsAFailureNamingIt_data();
    void unreadableFileIsAFailureNamingIt();
    void readOnlyFileIsRead();
    void danglingLinkCreatesNothingElsewhere();
    void fileIsReadAfreshEveryTime();
    void nameIsResolvedAgainstTheWorkingDirectory();

private:
    // A failed check inside returns from write() alone: the test is marked failed, but its caller
    // still runs on.
    void write(const QByteArray& bytes, const QString& name = "q.txt");
    QString path(const QString& name = "q.txt") const { return dir_->filePath(name); }

    std::unique_ptr<QTemporaryDir> dir_;
    QString previousDir_;
};

void TestQuestionFile::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // Has to be saved before the change of folder below, since cleanup() goes back to it.
    previousDir_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_->path()));
}

void TestQuestionFile::cleanup()
{
    // Leave the folder before deleting it: some systems refuse to remove a working directory, and
    // the next init() would otherwise record a folder that is gone.
    QDir::setCurrent(previousDir_);
    dir_.reset();
}

void TestQuestionFile::write(const QByteArray& bytes, const QString& name)
{
    QFile f(path(name));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

void TestQuestionFile::record_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");

    const QByteArray twenty = records(20);
    QTest::newRow("first of twenty, space padding") << twenty << 1 << "Вопрос 1";
    QTest::newRow("twentieth of twenty") << twenty << 20 << "Вопрос 20";
    // The leading :: is needed: inside the class, plain record names the test method, which hides
    // the helper.
    QTest::newRow("surrounding spaces trimmed, inner kept")
        << ::record("   two  spaces   ") + twenty << 1 << "two  spaces";
    QTest::newRow("NUL padding") << ::record("text", '\0') << 1 << "text";
    // Four letters, three NULs and 248 spaces: the text ends at the first NUL, so the spaces
    // behind it never count.
    QTest::newRow("NUL then spaces")
        << ::record("text").replace(4, 3, QByteArray(3, '\0')) << 1 << "text";
    QTest::newRow("spaces before NUL stay") << ::record("text  ", '\0') << 1 << "text  ";
    QTest::newRow("tab, CR, LF kept") << ::record("\tline\r\n") << 1 << "\tline\r\n";
    // Windows-1251 assigns no character to 0x98; it is expected to come through as U+0098, not as
    // a replacement character.
    QTest::newRow("undefined 0x98") << ::record("a\x98z") << 1 << QString("a\u0098z");
    QTest::newRow("upper half") << ::record("\xA8\xB8\xB9\x96\xC0\xFF") << 1 << QString("Ёё№–Ая");
    // The length is passed because a QByteArray built from the bare literal would stop at its
    // first NUL and be empty.
    QTest::newRow("leading NUL shows nothing") << ::record(QByteArray("\0text", 5)) << 1 << "";
    QTest::newRow("all spaces") << ::record("") + twenty << 1 << "";
    QTest::newRow("3 records: third") << records(3) << 3 << "Вопрос 3";
    // A question past the end of a file that holds data still counts as Shown, with an empty text;
    // NoData is kept for a file without a single byte.
    QTest::newRow("3 records: fourth is empty") << records(3) << 4 << "";
    QTest::newRow("3 records: twentieth is empty") << records(3) << 20 << "";
    QTest::newRow("short last record reads as NUL") << records(1) + "  tail" << 2 << "tail";
    // Shorter than one record, it still holds data: question 1 shows it, the others nothing.
    QTest::newRow("1 byte") << QByteArray("\xDF") << 1 << "Я";
    QTest::newRow("1 byte: second is empty") << QByteArray("\xDF") << 2 << "";
    QTest::newRow("254 bytes") << QByteArray(253, '-') + "\xDF" << 1 << QString(253, '-') + "Я";
    // The missing byte is a NUL, which ends the text but is no space: the spaces before it stay.
    QTest::newRow("254 bytes, spaces last")
        << " \xDF" + QByteArray(252, ' ') << 1 << "Я" + QString(252, ' ');
    // 280 bytes of 7-byte lines: record 2 starts 3 bytes into the 37th line.
    QTest::newRow("lines fall into records by offset")
        << QByteArray("first\r\n").repeated(40) << 2 << "st\r\nfirst\r\nfirst\r\nfirst\r\n";
}

void TestQuestionFile::record()
{
    QFETCH(QByteArray, file);
    QFETCH(int, n);
    QFETCH(QString, expected);
    write(file);

    const Read r = questions::readQuestion(questions::kQuestionFile, static_cast<std::int16_t>(n));
    QCOMPARE(r.status, Read::Status::Shown);
    QCOMPARE(shown(r), expected);
}

void TestQuestionFile::missingFileIsLeftBehindEmpty()
{
    // Reading is what creates the file: nothing is written beforehand, and afterwards a q.txt of
    // size 0 exists.
    const Read r = questions::readQuestion(questions::kQuestionFile, 1);
    QCOMPARE(r.status, Read::Status::NoData);
    QCOMPARE(pathOf(r), path());
    QVERIFY(QFile::exists(path()));
    QCOMPARE(QFileInfo(path()).size(), 0);
}

void TestQuestionFile::emptyFileHoldsNoData()
{
    write({});
    QCOMPARE(questions::readQuestion(questions::kQuestionFile, 1).status, Read::Status::NoData);
}

void TestQuestionFile::unreadableFileIsAFailureNamingIt_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("directory") << "directory"
                               << "каталог";
#if defined(__unix__)
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a plain
    // open would hang the test instead of failing it.
    QTest::newRow("fifo never blocks") << "fifo"
                                       << "не обычный файл";
    QTest::newRow("character device") << "device"
                                      << "не обычный файл";
#endif
}

void TestQuestionFile::unreadableFileIsAFailureNamingIt()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    if (kind == "directory") {
        QVERIFY(QDir(dir_->path()).mkdir("q.txt"));
    } else if (kind == "fifo") {
#if defined(__unix__)
        QCOMPARE(::mkfifo(path().toLocal8Bit().constData(), 0644), 0);
#endif
    } else if (kind == "device") {
        // The link is judged by its target. /dev/zero yields endless NULs, so without a check of
        // the file type question 1 would pass for an empty text.
        QVERIFY(QFile::link("/dev/zero", path()));
    }

    const Read r = questions::readQuestion(questions::kQuestionFile, 1);
    QCOMPARE(r.status, Read::Status::Failed);
    const QString message = QString::fromStdString(r.message);
    QVERIFY2(message.contains(QDir::toNativeSeparators(path())), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
}

void TestQuestionFile::readOnlyFileIsRead()
{
    write(records(20));
    // Although a missing file gets created, reading an existing one must not depend on write
    // permission.
    QVERIFY(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ReadOther));
    const Read r = questions::readQuestion(questions::kQuestionFile, 2);
    QCOMPARE(r.status, Read::Status::Shown);
    QCOMPARE(shown(r), "Вопрос 2");
    // Still 5100 bytes: the read neither truncated nor extended the file.
    QCOMPARE(QFileInfo(path()).size(), 20 * 255);
}

void TestQuestionFile::danglingLinkCreatesNothingElsewhere()
{
#if !defined(__unix__)
    QSKIP("Qt makes a shell shortcut here, not a link: the Windows file test tries links");
#endif
    // The target does not exist, so creating the missing file through the link would make it
    // appear under the other name.
    QVERIFY(QFile::link(path("elsewhere"), path()));
    const Read r = questions::readQuestion(questions::kQuestionFile, 1);
    QCOMPARE(r.status, Read::Status::Failed);
    QVERIFY(!QFile::exists(path("elsewhere")));
}

void TestQuestionFile::fileIsReadAfreshEveryTime()
{
    write(records(20));
    QCOMPARE(shown(questions::readQuestion(questions::kQuestionFile, 5)), "Вопрос 5");

    write(::record("replaced").repeated(20), "new.txt");
    // QFile::rename() does not overwrite, so the old file goes first. The new one is a different
    // file under the same name: a handle or contents kept from the read above would still give
    // "Вопрос 6".
    QVERIFY(QFile::remove(path()));
    QVERIFY(QFile::rename(path("new.txt"), path()));
    QCOMPARE(shown(questions::readQuestion(questions::kQuestionFile, 6)), "replaced");

    QVERIFY(QFile::remove(path()));
    QCOMPARE(questions::readQuestion(questions::kQuestionFile, 7).status, Read::Status::NoData);
    QVERIFY(QFile::exists(path()));
}

void TestQuestionFile::nameIsResolvedAgainstTheWorkingDirectory()
{
    write(::record("here").repeated(20));
    QVERIFY(QDir(dir_->path()).mkdir("other"));
    write(::record("there").repeated(20), "other/q.txt");

    QCOMPARE(shown(questions::readQuestion(questions::kQuestionFile, 1)), "here");
    QVERIFY(QDir::setCurrent(path("other")));
    QCOMPARE(shown(questions::readQuestion(questions::kQuestionFile, 1)), "there");
    // Only the inner file is emptied; the outer one still holds "here", so NoData together with
    // the path shows which of the two was read.
    write({}, "other/q.txt");
    const Read r = questions::readQuestion(questions::kQuestionFile, 1);
    QCOMPARE(r.status, Read::Status::NoData);
    QCOMPARE(pathOf(r), path("other/q.txt"));
}

QTEST_APPLESS_MAIN(TestQuestionFile)
#include "tst_questionfile.moc"

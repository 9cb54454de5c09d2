// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The Windows file layer against the bad question files Windows (here: Wine) can make: a folder,
// a device name, a pipe, a read-only file, a file another process holds without sharing, one
// removed or replaced while it is open, and a missing one in a folder nobody may write.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <questions/file.h>
#include <questions/questionfile.h>
#include <windows.h>

using questions::Read;

namespace {

QByteArray records(const QByteArray& text, int count)
{
    return text.leftJustified(255, ' ').repeated(count);
}

QString shown(const Read& r)
{
    return QString::fromStdU16String(r.text);
}

std::filesystem::path pathOf(const QString& path)
{
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
}

// The helper side: holds the file open, sharing nothing, until its standard input closes.
int hold(const wchar_t* path)
{
    HANDLE h = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 3;
    std::puts("held");
    std::fflush(stdout);
    char c;
    while (std::fread(&c, 1, 1, stdin) == 1) {
    }
    CloseHandle(h);
    return 0;
}

} // namespace

class TestFileWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void refused_data();
    void refused();
    void readOnlyFileIsRead();
    void heldWithoutSharingByAnotherProcess();
    void othersMayRenameWriteAndDeleteWhileItIsOpen();
    void removedOrReplacedBetweenReads();
    void missingInAFolderNobodyMayWrite();
    void cyrillicFolderNamesInTheReport();

private:
    QString path(const QString& name = "q.txt") const { return dir_->filePath(name); }
    void write(const QByteArray& bytes, const QString& name = "q.txt");

    std::unique_ptr<QTemporaryDir> dir_;
    QString previous_;
};

void TestFileWindows::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    previous_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_->path()));
}

void TestFileWindows::cleanup()
{
    QDir::setCurrent(previous_);
    dir_.reset();
}

void TestFileWindows::write(const QByteArray& bytes, const QString& name)
{
    QFile f(path(name));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

void TestFileWindows::refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder named q.txt") << "q.txt"
                                        << "это каталог, а не файл";
    QTest::newRow("device NUL") << "NUL"
                                << "это не обычный файл";
    QTest::newRow("device CON") << "CON"
                                << "это не обычный файл";
    QTest::newRow("named pipe") << R"(\\.\pipe\express-test-q)"
                                << "это не обычный файл";
}

// Each is refused at once, with its reason in Russian and the path, and nothing reads it.
void TestFileWindows::refused()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    HANDLE pipe = INVALID_HANDLE_VALUE;
    if (name == "q.txt") {
        QVERIFY(QDir(dir_->path()).mkdir("q.txt"));
    } else if (name.startsWith(R"(\\.\pipe\)")) {
        pipe = CreateNamedPipeW(reinterpret_cast<const wchar_t*>(name.utf16()), PIPE_ACCESS_DUPLEX,
                                PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
        QVERIFY(pipe != INVALID_HANDLE_VALUE);
    }
    const Read r = questions::readQuestion(pathOf(name), 1);
    if (pipe != INVALID_HANDLE_VALUE)
        CloseHandle(pipe);
    QCOMPARE(r.status, Read::Status::Failed);
    const QString message = QString::fromStdString(r.message);
    QVERIFY2(message.contains(reason), qPrintable(message));
    QVERIFY2(message.startsWith("Не удалось открыть файл вопросов «"), qPrintable(message));
}

void TestFileWindows::readOnlyFileIsRead()
{
    write(records("read only", 20));
    QVERIFY(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ReadOther));
    QVERIFY(GetFileAttributesW(pathOf(path()).c_str()) & FILE_ATTRIBUTE_READONLY);
    const Read r = questions::readQuestion(questions::kQuestionFile, 3);
    QCOMPARE(r.status, Read::Status::Shown);
    QCOMPARE(shown(r), "read only");
    QVERIFY(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

void TestFileWindows::heldWithoutSharingByAnotherProcess()
{
    write(records("held", 20));
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(), {"--hold", path()});
    QVERIFY2(holder.waitForReadyRead(60000), qPrintable(holder.errorString()));
    QCOMPARE(holder.readLine().trimmed(), "held");

    const Read r = questions::readQuestion(questions::kQuestionFile, 1);
    QCOMPARE(r.status, Read::Status::Failed);
    const QString message = QString::fromStdString(r.message);
    QVERIFY2(message.contains("файл занят другим процессом"), qPrintable(message));

    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(60000));
    QCOMPARE(holder.exitCode(), 0);
    QCOMPARE(shown(questions::readQuestion(questions::kQuestionFile, 1)), "held");
}

// While the layer holds q.txt open, another program may write it, rename it (as an editor moves
// the old file aside before saving the new one) and delete it: the open file lets it.
void TestFileWindows::othersMayRenameWriteAndDeleteWhileItIsOpen()
{
    write(records("old", 20));
    questions::File open;
    std::string reason;
    QVERIFY2(open.open(questions::kQuestionFile, reason), reason.c_str());

    QFile other(path());
    QVERIFY2(other.open(QIODevice::ReadWrite), qPrintable(other.errorString()));
    QCOMPARE(other.read(3), "old");
    other.close();
    QVERIFY2(MoveFileExW(pathOf(path()).c_str(), pathOf(path("q.bak")).c_str(), 0),
             qPrintable(QString("rename: error %1").arg(GetLastError())));
    write(records("new", 20));

    // What was open still reads as it was.
    std::array<unsigned char, 3> bytes{};
    std::size_t got = 0;
    QVERIFY(open.readAt(255, bytes, got, reason));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(bytes.data()), int(got)), "old");
    QVERIFY2(DeleteFileW(pathOf(path("q.bak")).c_str()),
             qPrintable(QString("delete: error %1").arg(GetLastError())));
    open.close();
    QVERIFY(!QFileInfo::exists(path("q.bak")));
    QCOMPARE(shown(questions::readQuestion(questions::kQuestionFile, 1)), "new");
}

void TestFileWindows::removedOrReplacedBetweenReads()
{
    write(records("first", 20));
    QCOMPARE(shown(questions::readQuestion(questions::kQuestionFile, 5)), "first");
    write(records("second", 20), "next.txt");
    QVERIFY(MoveFileExW(pathOf(path("next.txt")).c_str(), pathOf(path()).c_str(),
                        MOVEFILE_REPLACE_EXISTING));
    QCOMPARE(shown(questions::readQuestion(questions::kQuestionFile, 6)), "second");
    QVERIFY(QFile::remove(path()));
    const Read r = questions::readQuestion(questions::kQuestionFile, 7);
    QCOMPARE(r.status, Read::Status::NoData);
    QVERIFY(QFileInfo(path()).isFile());
    QCOMPARE(QFileInfo(path()).size(), 0);
    // Made as any new file is, for the user to fill in: not read-only.
    const DWORD attributes = GetFileAttributesW(pathOf(path()).c_str());
    QVERIFY(attributes != INVALID_FILE_ATTRIBUTES);
    QVERIFY2(!(attributes & FILE_ATTRIBUTE_READONLY), "the new question file is read-only");
}

// The folder comes from the harness (EXPRESS_UNWRITABLE_DIR), which can make one that even the
// superuser may not write.
void TestFileWindows::missingInAFolderNobodyMayWrite()
{
    QString folder = qEnvironmentVariable("EXPRESS_UNWRITABLE_DIR");
    QVERIFY2(!folder.isEmpty(), "EXPRESS_UNWRITABLE_DIR names no folder");
    if (folder.startsWith('/')) // a path of the machine Wine runs on: drive Z: is its root
        folder.prepend("Z:");
    QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
    const QString q = QDir(folder).filePath("q.txt");
    QVERIFY(!QFileInfo::exists(q));
    const Read r = questions::readQuestion(pathOf(q), 1);
    QCOMPARE(r.status, Read::Status::Failed);
    const QString message = QString::fromStdString(r.message);
    QVERIFY2(message.contains("нет прав доступа") || message.contains("защищён от записи"),
             qPrintable(message));
    QVERIFY(!QFileInfo::exists(q));
}

// File names are wide on Windows: a folder with a Russian name reaches the report intact.
void TestFileWindows::cyrillicFolderNamesInTheReport()
{
    QVERIFY(QDir(dir_->path()).mkpath("Вопросы/q.txt"));
    const Read r = questions::readQuestion(pathOf(path("Вопросы/q.txt")), 1);
    QCOMPARE(r.status, Read::Status::Failed);
    const QString message = QString::fromStdString(r.message);
    QVERIFY2(message.contains(QDir::toNativeSeparators(path("Вопросы/q.txt"))),
             qPrintable(message));
    write(records("\xC2\xEE\xEF\xF0\xEE\xF1", 20), "Вопросы.txt");
    QCOMPARE(shown(questions::readQuestion(pathOf(path("Вопросы.txt")), 20)), "Вопрос");
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--hold") {
        const std::vector<std::string> args = questions::arguments(argc, argv);
        return hold(std::filesystem::path(std::u8string(args[1].begin(), args[1].end())).c_str());
    }
    QCoreApplication app(argc, argv);
    TestFileWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_file_windows.moc"

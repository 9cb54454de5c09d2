// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Question files a disk or a careless user may leave behind, against the built program in a
// real X server: each ends as designed, within a time bound, and leaves the file as it was.

#include "program.h"
#include "xdriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using xdriver::hashOf;
using xdriver::Session;
using xdriver::tool;

namespace {

enum class Outcome {
    Completes, // every question is shown (some perhaps empty) and the run reaches its verdict
    SilentEnd, // status 1 with one line on standard error, nothing on screen
    Reported,  // an error report, then status 2 once it is dismissed
};

constexpr int kChangedAfter = 5; // questions confirmed before a mid-run change
constexpr int kScore = 2;        // 40 in all: "Результаы"

bool runningAsRoot()
{
    return tool("id", {"-u"}) == "0";
}

QString fileType(const QString& path)
{
    return tool("stat", {"-c", "%F", path});
}

} // namespace

Q_DECLARE_METATYPE(Outcome)

class TestHostileFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void questionFile_data();
    void questionFile();

private:
    void prepare(const QString& kind, const QString& q);
    void change(const QString& kind, const QString& q);
};

void TestHostileFiles::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server: run under autotests/with-xvfb.sh");
    QVERIFY(QDir().mkpath(SCREENSHOT_DIR));
}

void TestHostileFiles::questionFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("midRun"); // what happens to it after question 5, if anything
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("afterwards"); // what `stat` calls it at the end

    const QString file = "regular file";
    const QString empty = "regular empty file";
    QTest::newRow("directory") << "directory"
                               << "" << Outcome::Reported << "directory";
    QTest::newRow("no read permission") << "unreadable"
                                        << "" << Outcome::Reported << file;
    QTest::newRow("no write permission") << "unwritable"
                                         << "" << Outcome::Completes << file;
    // A CD, a read-only mount or share: read as it is; there is nothing to create on it.
    QTest::newRow("on a read-only file system") << "sample on a read-only file system"
                                                << "" << Outcome::Completes << file;
    QTest::newRow("missing on a read-only file system") << "missing on a read-only file system"
                                                        << "" << Outcome::Reported << "";
    QTest::newRow("FIFO") << "fifo"
                          << "" << Outcome::Reported << "fifo";
    QTest::newRow("link to /dev/zero") << "link to /dev/zero"
                                       << "" << Outcome::Reported << "symbolic link";
    QTest::newRow("dangling link") << "dangling link"
                                   << "" << Outcome::Reported << "symbolic link";
    QTest::newRow("1 GiB sparse") << "sparse"
                                  << "" << Outcome::Completes << file;
    QTest::newRow("every byte value, NUL last") << "all bytes"
                                                << "" << Outcome::Completes << file;
    QTest::newRow("1 byte") << "1 byte"
                            << "" << Outcome::Completes << file;
    QTest::newRow("254 bytes") << "254 bytes"
                               << "" << Outcome::Completes << file;
    QTest::newRow("empty") << "empty"
                           << "" << Outcome::SilentEnd << empty;
    QTest::newRow("truncated to nothing mid-run") << "sample"
                                                  << "truncate to 0" << Outcome::SilentEnd << empty;
    QTest::newRow("truncated to one record mid-run")
        << "sample"
        << "truncate to 255" << Outcome::Completes << file;
    QTest::newRow("replaced mid-run") << "sample"
                                      << "replace" << Outcome::Completes << file;
    QTest::newRow("removed mid-run") << "sample"
                                     << "remove" << Outcome::SilentEnd << empty;
}

void TestHostileFiles::prepare(const QString& kind, const QString& q)
{
    QByteArray bytes;
    if (kind == "directory") {
        QVERIFY(QDir().mkdir(q));
    } else if (kind == "fifo") {
        tool("mkfifo", {q});
    } else if (kind == "link to /dev/zero") {
        tool("ln", {"-s", "/dev/zero", q});
    } else if (kind == "dangling link") {
        tool("ln", {"-s", "missing-target", q});
    } else if (kind == "sparse") {
        tool("truncate", {"-s", "1G", q});
    } else if (kind == "all bytes") {
        for (int b = 1; b <= 256; ++b)
            bytes.append(char(b % 256));
    } else if (kind == "1 byte") {
        bytes = "\xDF"; // Я
    } else if (kind == "254 bytes") {
        bytes = QByteArray("\xC2\xEE\xEF\xF0\xEE\xF1 ").leftJustified(253, '.') + "?";
    } else if (kind == "empty" || kind.startsWith("missing")) {
    } else {
        QVERIFY(QFile::copy(SAMPLE_QUESTIONS, q));
    }
    if (!bytes.isEmpty() || kind == "empty") {
        QFile f(q);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    if (kind == "unreadable")
        QVERIFY(QFile::setPermissions(q, {}));
    if (kind == "unwritable")
        QVERIFY(QFile::setPermissions(q, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                             QFileDevice::ReadOther));
}

void TestHostileFiles::change(const QString& kind, const QString& q)
{
    if (kind == "truncate to 0")
        tool("truncate", {"-s", "0", q});
    else if (kind == "truncate to 255")
        tool("truncate", {"-s", "255", q});
    else if (kind == "remove")
        QVERIFY(QFile::remove(q));
    else if (kind == "replace") {
        // As an editor saves: a new file renamed over the old one.
        const QString next = q + ".new";
        QFile f(next);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(20 * 255, 'x'));
        f.close();
        tool("mv", {"-f", next, q});
    }
}

void TestHostileFiles::questionFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, midRun);
    QFETCH(Outcome, outcome);
    QFETCH(QString, afterwards);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString q = dir.filePath("q.txt");
    prepare(kind, q);
    if (QTest::currentTestFailed())
        return;

    // Root reads and writes whatever it likes: permissions are tried as somebody else, who
    // must be able to reach the folder.
    QStringList launcher;
    if ((kind == "unreadable" || kind == "unwritable") && runningAsRoot()) {
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther);
        launcher = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    }
    if (kind.endsWith("on a read-only file system")) {
        // The folder mounted read-only over itself, in a mount namespace of the program's own.
        // Root needs no user namespace for that, and in a chroot (the suite on another Debian
        // release) may not make one. Nor can unshare make the whole tree private there, where
        // / is no mount point: the mount that holds the folder is made private instead, before
        // anything is mounted that could reach the namespace outside.
        launcher = {"unshare", "--mount", "--propagation", "unchanged"};
        if (geteuid() != 0)
            launcher << "--map-root-user";
        launcher << "--"
                 << "sh"
                 << "-c"
                 << "mount --make-rprivate \"$(findmnt -n -o TARGET -T \"$1\")\" && "
                    "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" \"$1\" && "
                    "cd \"$1\" && exec \"$2\""
                 << "sh" << dir.path();
    }
    QByteArray hash = QFileInfo(q).isFile() ? hashOf(q) : QByteArray();

    Session app;
    const QString frm1 = app.launch(PROGRAM, dir.path(), program::kStart, launcher);
    QVERIFY2(!frm1.isEmpty(), qPrintable(app.describe()));
    program::clickStart(app, frm1);

    auto running = [&] { return app.process().state() == QProcess::Running; };
    const QString frm4 = outcome == Outcome::Completes || !midRun.isEmpty()
                             ? app.waitForWindow(program::kTest)
                             : QString();
    if (!frm4.isEmpty()) {
        if (kind == "all bytes")
            app.screenshot(frm4, QString(SCREENSHOT_DIR) + "/Frm4-every-byte-value.png");
        for (int n = 1; n <= 20 && running(); ++n) {
            program::chooseAnswer(app, frm4, kScore);
            program::clickOk(app, frm4);
            if (n == kChangedAfter && !midRun.isEmpty()) {
                change(midRun, q);
                hash = QFileInfo(q).isFile() ? hashOf(q) : QByteArray();
            }
        }
    }

    switch (outcome) {
    case Outcome::Completes: {
        const QString result = app.waitForWindow(program::resultCaption(kScore));
        QVERIFY2(!result.isEmpty(), qPrintable(app.describe()));
        program::clickResultOk(app, result);
        QCOMPARE(app.exitStatus(), 0);
        break;
    }
    case Outcome::SilentEnd: {
        QCOMPARE(app.exitStatus(), 1);
        const QString err = QString::fromUtf8(app.process().readAllStandardError());
        QVERIFY2(err.contains(q) && err.count('\n') == 1, qPrintable(err));
        break;
    }
    case Outcome::Reported: {
        const QString report = app.waitForWindow(program::kError);
        QVERIFY2(!report.isEmpty(), qPrintable(app.describe()));
        QVERIFY(app.keys(report, {"Return"}));
        QCOMPARE(app.exitStatus(), 2);
        break;
    }
    }

    QCOMPARE(fileType(q), afterwards);
    if (!hash.isEmpty())
        QCOMPARE(hashOf(q), hash);
    if (kind == "dangling link")
        QVERIFY(!QFileInfo::exists(dir.filePath("missing-target")));
    if (kind == "link to /dev/zero")
        QCOMPARE(QFileInfo(q).symLinkTarget(), QString("/dev/zero"));
}

QTEST_GUILESS_MAIN(TestHostileFiles)
#include "tst_hostile.moc"

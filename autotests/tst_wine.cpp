// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The Windows programs, cross-built, under Wine on an X server of the test's own, driven with
// xdotool as on Linux: whole runs of express-test.exe, its planned and unplanned ends, the
// installer from a silent install through the Start-menu shortcut to a silent uninstall, and
// qfile.exe beside the Linux qfile. Every Wine prefix is the test's own, never ~/.wine.

#include "program.h"
#include "screenshot.h"
#include "xdriver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using xdriver::hashOf;
using xdriver::Session;

namespace {

constexpr int kBoundMs = 120000; // for Wine on a loaded machine, not a pace

QString screenshotPath(const QString& name)
{
    return QString(SCREENSHOT_DIR) + "/wine-" + name + ".png";
}

struct Ran
{
    int status = -1;
    QByteArray out, err;
};

Ran run(const QString& program, const QStringList& args, const QString& dir = {})
{
    QProcess p;
    if (!dir.isEmpty())
        p.setWorkingDirectory(dir);
    p.start(program, args);
    Ran r;
    if (!p.waitForFinished(kBoundMs)) {
        p.kill();
        p.waitForFinished();
        r.err = "did not end in time";
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Whether the window's text breaks into the lines it has on Linux, in the screenshot the Linux
// tests took of it (docs/screenshots/): Wine draws with another rasteriser, so the ends of a
// line may lie a pixel or two apart, but a word that went to another line moves one by its width.
QString sameLinesAsOnLinux(const QString& shot, const QString& window, int menuBar = 0)
{
    const QString linux = QString(LINUX_SCREENSHOTS) + "/" + window + ".png";
    // The start window's client area is the bottom 215 pixels of its picture there too.
    const int linuxMenuBar = menuBar ? QImage(linux).height() - 215 : 0;
    const QRect area = program::textArea(window);
    const QList<QRect> seen = screenshot::lines(shot, area.translated(0, menuBar));
    QList<QRect> reference = screenshot::lines(linux, area.translated(0, linuxMenuBar));
    for (QRect& line : reference)
        line.translate(0, menuBar - linuxMenuBar);
    if (reference.isEmpty())
        return "no lines in " + linux;
    return screenshot::sameLines(seen, reference);
}

// Everything under `root`, relative, for comparing a tree before and after.
QStringList treeOf(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

} // namespace

class TestWine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void wholeRun_data();
    void wholeRun();
    void withoutQuestionFileTheRunEndsQuietly();
    void unreadableQuestionFileIsReported();
    void questionFileTheUserMayOnlyReadIsRead();
    void timesNewRomanOfTheSystemIsPreferred();
    void windowsGrowWholeAtTheScalesUsersHave_data();
    void windowsGrowWholeAtTheScalesUsersHave();
    void installerInstallsStartsAndUninstalls_data();
    void installerInstallsStartsAndUninstalls();
    void installerScopesStayApart();
    void installerAsksForNoMoreThanItNeeds();
    void installerRefusesBadInput_data();
    void installerRefusesBadInput();
    void qfileAsOnLinux_data();
    void qfileAsOnLinux();
    void qfileInAConsole();

    void init();

private:
    class InstallPrefix;
    // A fresh prefix as a user's is, Wine's own start-up done and nothing else: no Times New
    // Roman, and no font replacement for it; the program brings its own face.
    QString makePrefix(const QString& where);
    Ran wine(const QStringList& args, const QString& dir = {});

    QTemporaryDir work_;
    QString prefix_;
    // One for all the cases of bad input, none of which may leave anything in it.
    std::unique_ptr<InstallPrefix> badInputPrefix_;
};

QString TestWine::makePrefix(const QString& where)
{
    qputenv("WINEPREFIX", where.toLocal8Bit());
    const Ran boot = run("wineboot", {"-i"});
    if (boot.status != 0)
        return "wineboot failed: " + QString::fromUtf8(boot.out + boot.err);
    return {};
}

Ran TestWine::wine(const QStringList& args, const QString& dir)
{
    return run("wine", args, dir);
}

void TestWine::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QFAIL("needs an X server: run under autotests/with-xvfb.sh");
    for (const char* tool : {"wine", "wineboot", "wineserver"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QFAIL("Wine is missing: install the packages wine and wine64 (scripts/test.sh "
                  "--windows does)");
    }
    for (const char* file : {WINDOWS_PROGRAM, WINDOWS_QFILE, WINDOWS_SETUP})
        QVERIFY2(QFileInfo(file).isFile(), file);
    QVERIFY(QDir().mkpath(SCREENSHOT_DIR));
    qputenv("WINEDEBUG", "-all");
    // No offer to install Mono or Gecko: nothing here needs them. No winemenubuilder: it would
    // turn each Start-menu shortcut the installer makes into a menu entry in the desktop's own
    // menus, outside the prefix (~/.local/share/applications, shared by every prefix of the
    // user), in a process of its own that runs on after the installer has returned.
    qputenv("WINEDLLOVERRIDES", "mscoree=;mshtml=;winemenubuilder.exe=d");
    prefix_ = work_.filePath("prefix");
    const QString failure = makePrefix(prefix_);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestWine::init()
{
    if (qstrcmp(QTest::currentTestFunction(), "installerRefusesBadInput") != 0)
        badInputPrefix_.reset();
}

void TestWine::cleanupTestCase()
{
    badInputPrefix_.reset();
    run("wineserver", {"-k"});
    run("wineserver", {"-w"});
}

void TestWine::wholeRun_data()
{
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("window");
    QTest::newRow("all 'not me' -> 0") << 0 << "Frm8";
    QTest::newRow("all 'rarely' -> 20") << 1 << "Frm5";
    QTest::newRow("all 'sometimes' -> 60") << 3 << "Frm6";
    QTest::newRow("all 'always' -> 100") << 5 << "Frm7";
}

// Start window, About by its mnemonics and back, twenty answers, the verdict of the total and
// its Ok: the windows, sizes and places of the Linux program, and status 0.
void TestWine::wholeRun()
{
    QFETCH(int, score);
    QFETCH(QString, window);
    QTemporaryDir dir;
    QVERIFY(QFile::copy(SAMPLE_QUESTIONS, dir.filePath("q.txt")));
    const QByteArray before = hashOf(dir.filePath("q.txt"));

    Session app;
    const QString frm1 = app.launch(WINDOWS_PROGRAM, dir.path(), program::kStart, {"wine"});
    QVERIFY2(!frm1.isEmpty(), qPrintable(app.describe()));
    QVERIFY(app.hasIcon(frm1));
    // The client area, by which the window is laid out, below a menu bar whose height follows
    // the menu font, which is the system's.
    QVERIFY(app.focus(frm1));
    const QString shot =
        app.screenshot(frm1, screenshotPath(score == 0 ? "Frm1" : "Frm1-" + window));
    // The start button's lower edge, down its middle, is the last row of its 33 from row 168.
    const int menuBar = screenshot::clientTop(shot, 128 + 76, 168 + 33 - 1);
    QVERIFY2(menuBar > 0, "no menu bar above the client area");
    QCOMPARE(app.size(frm1) - QSize(0, menuBar), QSize(409, 215));
    if (score == 0) {
        const QRect text = program::textArea("Frm1").translated(0, menuBar);
        const QString cut = screenshot::textCut(shot, text);
        QVERIFY2(cut.isEmpty(), qPrintable("Frm1: " + cut));
        const QString lines = sameLinesAsOnLinux(shot, "Frm1", menuBar);
        QVERIFY2(lines.isEmpty(), qPrintable("Frm1: " + lines));

        const QString about = program::openAbout(app, frm1);
        QVERIFY2(!about.isEmpty(), qPrintable(app.describe()));
        QCOMPARE(app.size(about), QSize(337, 244));
        const QString aboutShot = app.screenshot(about, screenshotPath("Frm2"));
        const QString aboutCut = screenshot::textCut(aboutShot, program::textArea("Frm2"), true);
        QVERIFY2(aboutCut.isEmpty(), qPrintable("Frm2: " + aboutCut));
        const QString aboutLines = sameLinesAsOnLinux(aboutShot, "Frm2");
        QVERIFY2(aboutLines.isEmpty(), qPrintable("Frm2: " + aboutLines));
        app.click(about, 256 + 28, 216 + 12); // its Ok
        QVERIFY(xdriver::waitUntil([&] { return app.windows().keys() == QStringList{frm1}; }));
    }

    program::clickStart(app, frm1);
    const QString frm4 = app.waitForWindow(program::kTest);
    QVERIFY2(!frm4.isEmpty(), qPrintable(app.describe()));
    QCOMPARE(app.windows().keys(), QStringList{frm4});
    QCOMPARE(app.size(frm4), QSize(611, 241));
    for (int n = 1; n <= 20; ++n) {
        program::chooseAnswer(app, frm4, score);
        if (n == 1 && score == 0)
            app.screenshot(frm4, screenshotPath("Frm4"));
        program::clickOk(app, frm4);
    }
    const QString caption = program::resultCaption(score);
    const QString result = app.waitForWindow(caption);
    QVERIFY2(!result.isEmpty(), qPrintable(app.describe()));
    QCOMPARE(app.windows().values(), QStringList{caption});
    QCOMPARE(app.size(result), QSize(337, 244));
    const QString resultShot = app.screenshot(result, screenshotPath(window));
    const QString cut = screenshot::textCut(resultShot, program::textArea(window));
    QVERIFY2(cut.isEmpty(), qPrintable(window + ": " + cut));
    const QString lines = sameLinesAsOnLinux(resultShot, window);
    QVERIFY2(lines.isEmpty(), qPrintable(window + ": " + lines));

    program::clickResultOk(app, result);
    QCOMPARE(app.exitStatus(), 0);
    QCOMPARE(hashOf(dir.filePath("q.txt")), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"q.txt"});
}

void TestWine::withoutQuestionFileTheRunEndsQuietly()
{
    QTemporaryDir dir;
    Session app;
    const QString frm1 = app.launch(WINDOWS_PROGRAM, dir.path(), program::kStart, {"wine"});
    QVERIFY2(!frm1.isEmpty(), qPrintable(app.describe()));
    program::clickStart(app, frm1);
    QCOMPARE(app.exitStatus(), 1);
    QVERIFY(QFileInfo(dir.filePath("q.txt")).isFile());
    QCOMPARE(QFileInfo(dir.filePath("q.txt")).size(), 0);
}

void TestWine::unreadableQuestionFileIsReported()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("q.txt"));
    Session app;
    const QString frm1 = app.launch(WINDOWS_PROGRAM, dir.path(), program::kStart, {"wine"});
    QVERIFY2(!frm1.isEmpty(), qPrintable(app.describe()));
    program::clickStart(app, frm1);
    const QString report = app.waitForWindow(program::kError);
    QVERIFY2(!report.isEmpty(), qPrintable("no error report: " + app.describe()));
    QCOMPARE(app.process().state(), QProcess::Running); // it waits for the user
    app.screenshot(report, screenshotPath("error-report"));
    QVERIFY(app.keys(report, {"Return"}));
    QCOMPARE(app.exitStatus(), 2);
    QVERIFY(QFileInfo(dir.filePath("q.txt")).isDir());
}

// The installed q.txt in Program Files, for a user without administrator rights: read, not
// refused. Tried as a user who really cannot write it: root may write a read-only file under
// Wine, so as root the program runs as nobody, in a prefix of nobody's own.
void TestWine::questionFileTheUserMayOnlyReadIsRead()
{
    QTemporaryDir home, dir;
    QVERIFY(home.isValid() && dir.isValid());
    const QString q = dir.filePath("q.txt");
    QVERIFY(QFile::copy(SAMPLE_QUESTIONS, q));
    // The program beside it, as installed: the checkout may sit where only its owner may go.
    const QString installed = dir.filePath("express-test.exe");
    QVERIFY(QFile::copy(WINDOWS_PROGRAM, installed));
    QVERIFY(QFile::setPermissions(installed, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                 QFileDevice::ReadOther | QFileDevice::ExeOwner |
                                                 QFileDevice::ExeGroup | QFileDevice::ExeOther));
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QVERIFY(QFile::setPermissions(q, readable));
    QVERIFY(QFile::setPermissions(dir.path(), readable | QFileDevice::ExeOwner |
                                                  QFileDevice::ExeGroup | QFileDevice::ExeOther));
    const QByteArray before = hashOf(q);
    const QString prefix = home.filePath("prefix");
    QStringList as;
    if (xdriver::tool("id", {"-u"}) == "0") {
        QCOMPARE(run("chown", {"65534:65534", home.path()}).status, 0);
        as = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    }
    as << "env"
       << "HOME=" + home.path() << "WINEPREFIX=" + prefix;
    auto restore = qScopeGuard([&] {
        run(as.first(), as.mid(1) + QStringList{"wineserver", "-k"});
    });
    const Ran boot = run(as.first(), as.mid(1) + QStringList{"wineboot", "-i"});
    QVERIFY2(boot.status == 0, boot.err.constData());
    // Not writable for this user, as in Program Files.
    QVERIFY(run(as.first(),
                as.mid(1) + QStringList{"sh", "-c", "test -r \"$0\" && ! test -w \"$0\"", q})
                .status == 0);

    Session app;
    const QString frm1 =
        app.launch(installed, dir.path(), program::kStart, as + QStringList{"wine"});
    QVERIFY2(!frm1.isEmpty(), qPrintable(app.describe()));
    program::clickStart(app, frm1);
    const QString frm4 = app.waitForWindow(program::kTest);
    QVERIFY2(!frm4.isEmpty(), qPrintable("the question file was not read: " + app.describe()));
    for (int n = 1; n <= 20; ++n) {
        program::chooseAnswer(app, frm4, 3);
        program::clickOk(app, frm4);
    }
    const QString result = app.waitForWindow(program::resultCaption(3));
    QVERIFY2(!result.isEmpty(), qPrintable(app.describe()));
    program::clickResultOk(app, result);
    QCOMPARE(app.exitStatus(), 0);
    QCOMPARE(hashOf(q), before);
}

// Where Windows has Times New Roman, the windows are drawn in it, not in the face the program
// carries for where it has not. Wine has none; in a prefix of the test's own, a face unlike
// Liberation Serif (DejaVu Serif, far wider) is installed under that name, so the choice shows
// in the start window's lines: they break otherwise than Liberation Serif's do on Linux.
void TestWine::timesNewRomanOfTheSystemIsPreferred()
{
    QTemporaryDir home;
    const QString prefix = home.filePath("prefix");
    const QString failure = makePrefix(prefix);
    auto restore = qScopeGuard([&] {
        run("wineserver", {"-k"});
        run("wineserver", {"-w"});
        qputenv("WINEPREFIX", prefix_.toLocal8Bit());
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const QString face = prefix + "/drive_c/windows/Fonts/times.ttf";
    const Ran renamed = run(PYTHON, {"-c", R"(
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
for record in font["name"].names:
    if record.nameID in (1, 4, 16):
        record.string = "Times New Roman"
    elif record.nameID in (2, 17):
        record.string = "Regular"
    elif record.nameID == 6:
        record.string = "TimesNewRomanPSMT"
font.save(sys.argv[2])
)",
                                     "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", face});
    QVERIFY2(renamed.status == 0, qPrintable("fontTools (package python3-fonttools) could not "
                                             "name the face: " +
                                             QString::fromUtf8(renamed.err)));

    QTemporaryDir dir;
    QVERIFY(QFile::copy(SAMPLE_QUESTIONS, dir.filePath("q.txt")));
    Session app;
    const QString frm1 = app.launch(WINDOWS_PROGRAM, dir.path(), program::kStart, {"wine"});
    QVERIFY2(!frm1.isEmpty(), qPrintable(app.describe()));
    QVERIFY(app.focus(frm1));
    const QString shot = app.screenshot(frm1, screenshotPath("Frm1-times"));
    const int menuBar = screenshot::clientTop(shot, 128 + 76, 168 + 33 - 1);
    QVERIFY2(menuBar > 0, "no menu bar above the client area");
    QVERIFY2(!sameLinesAsOnLinux(shot, "Frm1", menuBar).isEmpty(),
             "the start window's text keeps Liberation Serif's lines: Times New Roman unused");
    app.close(frm1);
    QCOMPARE(app.exitStatus(), 0);
}

namespace {

// Where an install of one scope puts its files, shortcut and uninstall entry; paths relative to
// the prefix's drive_c.
struct Scope
{
    QString folder;
    QString shortcut;
    QString root;         // of the registry: HKCU or HKLM
    QString other;        // the root it must leave alone
    QString otherRegFile; // the prefix's file of that root
    QString regFile;      // and of its own
};

Scope scopeOf(const QString& which, const QString& drive)
{
    if (which == "AllUsers")
        return {"Program Files/express-test",
                "ProgramData/Microsoft/Windows/Start Menu/Programs/Экспресс-тест.lnk",
                "HKLM",
                "HKCU",
                "user.reg",
                "system.reg"};
    // The prefix's one user, the one Wine runs as.
    QStringList users = QDir(drive + "/users").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    users.removeAll("Public");
    const QString home = "users/" + users.value(0);
    return {home + "/AppData/Local/Programs/express-test",
            home + "/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Экспресс-тест.lnk",
            "HKCU",
            "HKLM",
            "system.reg",
            "user.reg"};
}

const QString kUninstallKey =
    R"(\Software\Microsoft\Windows\CurrentVersion\Uninstall\express-test)";

const QStringList kInstalledFiles{"LICENSE.txt",      "README.txt", "THIRD-PARTY-NOTICES.txt",
                                  "express-test.exe", "q.txt",      "qfile.exe",
                                  "uninstall.exe"};

QString windowsPath(const QString& relative)
{
    return "C:\\" + QString(relative).replace('/', '\\');
}

// What differs between two trees, for a failure message; empty where nothing does.
QString changeOf(const QStringList& before, const QStringList& after)
{
    QStringList added, removed;
    for (const QString& path : after)
        if (!before.contains(path))
            added << path;
    for (const QString& path : before)
        if (!after.contains(path))
            removed << path;
    if (added.isEmpty() && removed.isEmpty())
        return {};
    return "left behind:\n  " + added.join("\n  ") + "\ngone:\n  " + removed.join("\n  ");
}

// The key names a registry file of the prefix holds, once wineserver has written it out.
QSet<QString> keysIn(const QString& file)
{
    QSet<QString> keys;
    QFile f(file);
    if (f.open(QIODevice::ReadOnly))
        while (!f.atEnd()) {
            const QByteArray line = f.readLine();
            if (line.startsWith('['))
                keys.insert(QString::fromUtf8(line.left(line.indexOf(']') + 1)));
        }
    return keys;
}

} // namespace

// A prefix of the test's own for one installer case; the shared one comes back afterwards.
class TestWine::InstallPrefix
{
public:
    explicit InstallPrefix(TestWine& test, const QString& name)
        : test_(test), path_(test.work_.filePath(name)), drive(path_ + "/drive_c")
    {
        failure = test.makePrefix(path_);
        settle();
    }
    ~InstallPrefix()
    {
        run("wineserver", {"-k"});
        run("wineserver", {"-w"});
        qputenv("WINEPREFIX", test_.prefix_.toLocal8Bit());
    }
    // Wine writes its registry to the prefix's files when its server ends.
    void settle()
    {
        // A server that outlives the bound leaves the next steps racing whatever still runs.
        const Ran waited = run("wineserver", {"-w"});
        if (!waited.err.isEmpty())
            qWarning("wineserver -w: %s", waited.err.constData());
        // -w returns once the server lets go of the prefix, which may be before its process and
        // the prefix's last programs have ended: a server started then reads registry files the
        // old one has still to write, and whatever it wrote since is lost.
        QList<qint64> left;
        if (!xdriver::waitUntil([&] {
                left = xdriver::processesWith(QString(), mark());
                return left.isEmpty();
            })) {
            QStringList pids;
            for (const qint64 pid : left)
                pids << QString::number(pid);
            qWarning("the prefix's Wine processes outlived wineserver -w: %s",
                     qPrintable(pids.join(' ')));
        }
    }
    QString file(const QString& name) const { return path_ + "/" + name; }
    // Everything under drive_c but NSIS's own empty folders for an uninstaller's copy of itself,
    // which it leaves for Windows to delete at the next start.
    QStringList tree() const
    {
        static const QRegularExpression nsisTemp("^users/[^/]+/Temp/~nsu[0-9]+\\.tmp(/Un\\.exe)?$");
        QStringList out;
        for (const QString& path : treeOf(drive))
            if (!nsisTemp.match(path).hasMatch())
                out << path;
        return out;
    }
    QString mark() const { return "WINEPREFIX=" + path_; }

private:
    TestWine& test_;
    QString path_;

public:
    const QString drive;
    QString failure;
};

// A silent install of each scope into a prefix of its own: the files, the Start-menu shortcut
// and the entry in "Programs and Features" where that scope keeps them and nowhere else, the
// program through its shortcut, and a silent uninstall that leaves the prefix as it found it,
// files and registry, but for a file of the user's own.
void TestWine::windowsGrowWholeAtTheScalesUsersHave_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("100 %, 96 dpi") << 96;
    QTest::newRow("125 %, 120 dpi, as most Windows laptops") << 120;
    QTest::newRow("150 %, 144 dpi") << 144;
}

// Windows' display scale, as its settings write it (LogPixels): every window grows whole in
// its ratio, each of its texts in the lines it has on Linux, none cut, and every control where
// its place, grown, says.
void TestWine::windowsGrowWholeAtTheScalesUsersHave()
{
    QFETCH(int, dpi);
    const double s = dpi / 96.0;
    const auto grown = [s](int px) { return qRound(px * s); };
    const auto setScale = [this](int value) {
        return wine({"reg", "add", R"(HKCU\Control Panel\Desktop)", "/v", "LogPixels", "/t",
                     "REG_DWORD", "/d", QString::number(value), "/f"})
            .status;
    };
    auto restore = qScopeGuard([&] { setScale(96); });
    QCOMPARE(setScale(dpi), 0);
    QTemporaryDir dir;
    QVERIFY(QFile::copy(SAMPLE_QUESTIONS, dir.filePath("q.txt")));

    const auto assertGrown = [&](xdriver::Session& app, const QString& id, QSize size) {
        const QSize seen = app.size(id);
        QVERIFY2(std::abs(seen.width() - grown(size.width())) <= 2 &&
                     std::abs(seen.height() - grown(size.height())) <= 2,
                 qPrintable(QString("%1 x %2, not %3 times %4 x %5")
                                .arg(seen.width())
                                .arg(seen.height())
                                .arg(s)
                                .arg(size.width())
                                .arg(size.height())));
    };
    // The lines of its text against the Linux picture's, grown; the ends of a line within a
    // few pixels more, as a larger face's own widths round.
    const auto assertText = [&](const QString& shot, const QString& window, int top) {
        const QRect area = program::textArea(window);
        const QRect at(grown(area.left()), top + grown(area.top()), grown(area.width()),
                       grown(area.height()));
        const QString cut = screenshot::textCut(shot, at, window == "Frm2");
        QVERIFY2(cut.isEmpty(), qPrintable(window + ": " + cut));
        const QString linux = QString(LINUX_SCREENSHOTS) + "/" + window + ".png";
        const int linuxTop = window == "Frm1" ? QImage(linux).height() - 215 : 0;
        QList<QRect> reference = screenshot::lines(linux, area.translated(0, linuxTop));
        for (QRect& line : reference)
            line = QRect(grown(line.left()), top + grown(line.top() - linuxTop),
                         grown(line.width()), grown(line.height()));
        const QString lines =
            screenshot::sameLines(screenshot::lines(shot, at), reference, grown(3) + 2);
        QVERIFY2(lines.isEmpty(), qPrintable(window + ": " + lines));
    };

    Session app;
    const QString frm1 = app.launch(WINDOWS_PROGRAM, dir.path(), program::kStart, {"wine"});
    QVERIFY2(!frm1.isEmpty(), qPrintable(app.describe()));
    QVERIFY(app.focus(frm1));
    // Below the menu bar, whose height follows the system's menu font, grown too.
    const int menuBar = app.size(frm1).height() - grown(215);
    assertGrown(app, frm1, QSize(409, 215 + qRound(menuBar / s)));
    const QString shot = app.screenshot(frm1, screenshotPath(QString("Frm1-%1dpi").arg(dpi)));
    assertText(shot, "Frm1", menuBar);
    if (QTest::currentTestFailed())
        return;

    const QString about = program::openAbout(app, frm1);
    QVERIFY2(!about.isEmpty(), qPrintable(app.describe()));
    assertGrown(app, about, QSize(337, 244));
    assertText(app.screenshot(about, screenshotPath(QString("Frm2-%1dpi").arg(dpi))), "Frm2", 0);
    if (QTest::currentTestFailed())
        return;
    app.click(about, grown(256 + 28), grown(216 + 12));
    QVERIFY(xdriver::waitUntil([&] { return app.windows().keys() == QStringList{frm1}; }));

    app.click(frm1, grown(128 + 76), menuBar + grown(168 + 16));
    const QString frm4 = app.waitForWindow(program::kTest);
    QVERIFY2(!frm4.isEmpty(), qPrintable(app.describe()));
    assertGrown(app, frm4, QSize(611, 241));
    for (int n = 1; n <= 20; ++n) {
        app.click(frm4, grown(72 + 10), grown(80 + 24 * 3 + 8));
        app.click(frm4, grown(488 + 29), grown(152 + 12));
    }
    const QString result = app.waitForWindow(program::resultCaption(3));
    QVERIFY2(!result.isEmpty(), qPrintable(app.describe()));
    assertGrown(app, result, QSize(337, 244));
    assertText(app.screenshot(result, screenshotPath(QString("Frm6-%1dpi").arg(dpi))), "Frm6", 0);
    if (QTest::currentTestFailed())
        return;
    app.click(result, grown(290), grown(228));
    QCOMPARE(app.exitStatus(), 0);
}

void TestWine::installerInstallsStartsAndUninstalls_data()
{
    QTest::addColumn<QString>("scope");
    QTest::newRow("for the current user") << "CurrentUser";
    QTest::newRow("for all users") << "AllUsers";
}

void TestWine::installerInstallsStartsAndUninstalls()
{
    QFETCH(QString, scope);
    InstallPrefix prefix(*this, "install-" + scope);
    QVERIFY2(prefix.failure.isEmpty(), qPrintable(prefix.failure));
    const Scope where = scopeOf(scope, prefix.drive);
    const QString key = where.root + kUninstallKey;
    const QStringList before = prefix.tree();
    const QSet<QString> otherKeys = keysIn(prefix.file(where.otherRegFile));

    const Ran setup = wine({WINDOWS_SETUP, "/S", "/" + scope});
    QVERIFY2(setup.status == 0, setup.err.constData());
    const QString folder = prefix.drive + "/" + where.folder;
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), kInstalledFiles);
    QCOMPARE(hashOf(folder + "/q.txt"), hashOf(SAMPLE_QUESTIONS));
    // The notices name what is built in: Qt, and the serif faces with their licence.
    QFile notices(folder + "/THIRD-PARTY-NOTICES.txt");
    QVERIFY(notices.open(QIODevice::ReadOnly));
    const QByteArray notice = notices.readAll();
    for (const char* part : {"GNU LESSER GENERAL PUBLIC LICENSE", "FreeType", "Liberation Serif",
                             "SIL OPEN FONT LICENSE"})
        QVERIFY2(notice.contains(part), part);
    // Nothing outside the scope's own places: its folder (and the folder above, where a fresh
    // account had none) and its shortcut.
    QStringList elsewhere;
    for (const QString& path : prefix.tree())
        if (!before.contains(path) && path != where.shortcut &&
            !(path + "/").startsWith(where.folder + "/") && !where.folder.startsWith(path + "/"))
            elsewhere << path;
    QVERIFY2(elsewhere.isEmpty(), qPrintable("written elsewhere:\n  " + elsewhere.join("\n  ")));
    QVERIFY2(QFileInfo(prefix.drive + "/" + where.shortcut).isFile(),
             qPrintable(prefix.tree().join('\n')));

    const Ran entry = wine({"reg", "query", key});
    QCOMPARE(entry.status, 0);
    const QString values = QString::fromUtf8(entry.out);
    for (const char* value : {"DisplayName", "DisplayVersion", "Publisher", "UninstallString",
                              "QuietUninstallString", "EstimatedSize", "InstallLocation"})
        QVERIFY2(values.contains(value), qPrintable(value + (": " + values)));
    QVERIFY2(values.contains(QRegularExpression("DisplayVersion\\s+REG_SZ\\s+1\\.0\\.0")),
             qPrintable(values));
    QVERIFY2(values.contains(
                 QRegularExpression("InstallLocation\\s+REG_SZ\\s+" +
                                    QRegularExpression::escape(windowsPath(where.folder)) + "\\s")),
             qPrintable(values));
    const auto size = QRegularExpression("EstimatedSize\\s+REG_DWORD\\s+0x([0-9a-f]+)")
                          .match(values)
                          .captured(1)
                          .toInt(nullptr, 16);
    QVERIFY2(size > 10000 && size < 60000, qPrintable(values)); // KiB: the two programs
    QVERIFY(wine({"reg", "query", where.other + kUninstallKey}).status != 0);
    prefix.settle();
    const QSet<QString> otherAdded = keysIn(prefix.file(where.otherRegFile)) - otherKeys;
    QVERIFY2(otherAdded.isEmpty(),
             qPrintable(where.other + " got " + otherAdded.values().join(' ')));

    // Started as the menu starts it, in the install folder: it finds the sample questions there
    // and shows the first, so the test window comes and nothing is made anywhere else.
    Session app;
    app.start(windowsPath(where.shortcut), work_.path(), {"wine", "start", "/wait"});
    QVERIFY2(app.followProcess("express-test.exe", prefix.mark()),
             "the shortcut started no program");
    const QString frm1 = app.waitForWindow(program::kStart);
    QVERIFY2(!frm1.isEmpty(), qPrintable(app.describe()));
    program::clickStart(app, frm1);
    const QString frm4 = app.waitForWindow(program::kTest);
    QVERIFY2(!frm4.isEmpty(), qPrintable("no question shown: " + app.describe()));
    app.screenshot(frm4, screenshotPath("installed-Frm4-" + scope));
    app.click(frm4, 488 + 29, 192 + 12); // Выход
    QCOMPARE(app.exitStatus(), 0);
    // Wine's start may come back before the program it started has gone: that one must end.
    QVERIFY2(
        xdriver::waitUntil(
            [&] { return xdriver::processesWith("express-test.exe", prefix.mark()).isEmpty(); },
            kBoundMs),
        "the program started from the menu did not end");
    QCOMPARE(QFileInfo(folder + "/q.txt").size(), 20 * 255);
    QVERIFY(!QFileInfo::exists(work_.filePath("q.txt")));

    // A file of the user's own in the install folder, which the uninstaller must leave there.
    const QString mine = folder + "/мои вопросы.txt";
    {
        QFile f(mine);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Как часто вы читаете это?\r\n");
    }

    // The uninstaller runs from a copy of itself in the temporary folder.
    const Ran uninstall = wine({windowsPath(where.folder + "/uninstall.exe"), "/S"});
    QCOMPARE(uninstall.status, 0);
    const QStringList onlyMine{"мои вопросы.txt"};
    auto entries = [&] {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    };
    QVERIFY2(xdriver::waitUntil(
                 [&] {
                     return (entries() == onlyMine || !QFileInfo::exists(folder)) &&
                            !QFileInfo::exists(prefix.drive + "/" + where.shortcut);
                 },
                 kBoundMs),
             qPrintable(treeOf(folder).join('\n')));
    QVERIFY2(entries() == onlyMine, "the uninstaller took the user's own file with it");
    QCOMPARE(hashOf(mine),
             QCryptographicHash::hash("Как часто вы читаете это?\r\n", QCryptographicHash::Sha256));
    // The user's file kept the folder, and so the one above it where the install made that.
    QVERIFY(QFile::remove(mine) && QDir().rmdir(folder));
    const QString above = QFileInfo(where.folder).path();
    if (!before.contains(above))
        QVERIFY(QDir().rmdir(prefix.drive + "/" + above));
    prefix.settle(); // the copy has ended
    QCOMPARE(run("wineboot", {"-r"}).status, 0);
    prefix.settle();
    const QString change = changeOf(before, prefix.tree());
    QVERIFY2(change.isEmpty(), qPrintable(change));
    QVERIFY(wine({"reg", "query", key}).status != 0);
}

// The two scopes side by side, the second by /S alone, which an administrator's silent run
// gives all users as it always did; then each removed in turn, the other left whole; and a
// second install of a scope into another folder, which leaves one entry and no file behind.
void TestWine::installerScopesStayApart()
{
    InstallPrefix prefix(*this, "install-both");
    QVERIFY2(prefix.failure.isEmpty(), qPrintable(prefix.failure));
    const Scope mine = scopeOf("CurrentUser", prefix.drive);
    const Scope all = scopeOf("AllUsers", prefix.drive);
    const QStringList before = prefix.tree();
    // What of a scope's install is not as it should be: empty where all is.
    auto installed = [&](const Scope& scope) {
        QStringList wrong;
        const QStringList files =
            QDir(prefix.drive + "/" + scope.folder).entryList(QDir::Files, QDir::Name);
        if (files != kInstalledFiles)
            wrong << scope.folder + " holds " + files.join(", ");
        if (!QFileInfo(prefix.drive + "/" + scope.shortcut).isFile())
            wrong << "no " + scope.shortcut;
        const Ran key = wine({"reg", "query", scope.root + kUninstallKey});
        if (key.status != 0) {
            // And whether the prefix's file holds it, as Wine last wrote it out.
            const QStringList written =
                keysIn(prefix.file(scope.regFile)).values().filter(R"(Uninstall\\express-test])");
            wrong << QString("no %1 entry (reg: %2 %3; %4 %5 it)")
                         .arg(scope.root, QString::number(key.status), key.err, scope.regFile,
                              written.isEmpty() ? "lacks" : "holds");
        }
        return wrong.join("; ");
    };
    auto gone = [&](const Scope& scope) {
        QStringList left;
        for (const QString& path : {scope.folder, scope.shortcut})
            if (QFileInfo::exists(prefix.drive + "/" + path))
                left << path;
        const QStringList inside = QDir(prefix.drive + "/" + scope.folder)
                                       .entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        if (!inside.isEmpty())
            left << "in it: " + inside.join(", ");
        if (wine({"reg", "query", scope.root + kUninstallKey}).status == 0)
            left << scope.root + " entry";
        return left.join("; ");
    };
    auto uninstall = [&](const Scope& scope) {
        const Ran ran = wine({windowsPath(scope.folder + "/uninstall.exe"), "/S"});
        if (ran.status != 0) // Wine's word for it, if any
            qWarning("%s", (ran.out + ran.err).constData());
        prefix.settle(); // the uninstaller's copy of itself has done its work
        return ran.status;
    };

    QCOMPARE(wine({WINDOWS_SETUP, "/S", "/CurrentUser"}).status, 0);
    QCOMPARE(wine({WINDOWS_SETUP, "/S"}).status, 0);
// Each what is wrong, said once, as it was found.
#define VERIFY_NOTHING_WRONG(wrong)                                                                \
    do {                                                                                           \
        const QString found = (wrong);                                                             \
        QVERIFY2(found.isEmpty(), qPrintable(found));                                              \
    } while (false)
    VERIFY_NOTHING_WRONG(installed(mine));
    VERIFY_NOTHING_WRONG(installed(all));
    QCOMPARE(uninstall(mine), 0);
    VERIFY_NOTHING_WRONG(gone(mine));
    VERIFY_NOTHING_WRONG(installed(all));
    QCOMPARE(wine({WINDOWS_SETUP, "/S", "/CurrentUser"}).status, 0);
    VERIFY_NOTHING_WRONG(installed(mine));
    QCOMPARE(uninstall(all), 0);
    VERIFY_NOTHING_WRONG(gone(all));
    VERIFY_NOTHING_WRONG(installed(mine));
#undef VERIFY_NOTHING_WRONG

    // Again for the current user, into a folder of the user's choice: the old folder goes.
    const QString moved = mine.folder.section('/', 0, 1) + "/express-test-moved";
    QCOMPARE(wine({WINDOWS_SETUP, "/S", "/CurrentUser", "/D=" + windowsPath(moved)}).status, 0);
    QVERIFY2(!QFileInfo::exists(prefix.drive + "/" + mine.folder),
             qPrintable("left in the old folder:\n" +
                        treeOf(prefix.drive + "/" + mine.folder).join('\n')));
    QCOMPARE(QDir(prefix.drive + "/" + moved).entryList(QDir::Files, QDir::Name), kInstalledFiles);
    const Ran entries =
        wine({"reg", "query", R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall)"});
    QCOMPARE(entries.out.count("express-test"), 1);
    // Once more into the same folder: the files replaced in place.
    QCOMPARE(wine({WINDOWS_SETUP, "/S", "/CurrentUser"}).status, 0);
    QCOMPARE(QDir(prefix.drive + "/" + moved).entryList(QDir::Files, QDir::Name), kInstalledFiles);
    QCOMPARE(hashOf(prefix.drive + "/" + moved + "/q.txt"), hashOf(SAMPLE_QUESTIONS));
    QCOMPARE(uninstall(Scope{moved, mine.shortcut, "HKCU", {}, {}, {}}), 0);
    QCOMPARE(run("wineboot", {"-r"}).status, 0);
    prefix.settle();
    const QString change = changeOf(before, prefix.tree());
    QVERIFY2(change.isEmpty(), qPrintable(change));
}

// Asked for no more than it needs: the highest rights the user has, not an administrator's.
void TestWine::installerAsksForNoMoreThanItNeeds()
{
    QFile setup(WINDOWS_SETUP);
    QVERIFY(setup.open(QIODevice::ReadOnly));
    const QByteArray bytes = setup.readAll();
    const QRegularExpression level(R"re(<requestedExecutionLevel level="(\w+)")re");
    const QRegularExpressionMatch found = level.match(QString::fromLatin1(bytes));
    QVERIFY2(found.hasMatch(), "the installer has no manifest asking for a level");
    QCOMPARE(found.captured(1), "highestAvailable");
}

void TestWine::installerRefusesBadInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("an unknown switch")
        << QStringList{"/S", "/ForEveryone"} << "Неизвестный ключ /ForEveryone";
    QTest::newRow("both scopes") << QStringList{"/S", "/CurrentUser", "/AllUsers"}
                                 << "исключают друг друга";
    // NSIS itself drops a folder it cannot make and takes the default one, without a word.
    QTest::newRow("a folder that is a file")
        << QStringList{"/S", "/CurrentUser", R"(/D=C:\blocked)"}
        << R"(В папку C:\blocked установить нельзя)";
    QTest::newRow("a folder below a file")
        << QStringList{"/S", "/AllUsers", R"(/D=C:\blocked\express-test)"}
        << R"(В папку C:\blocked\express-test установить нельзя)";
}

// A clear message and status 2, and nothing installed anywhere.
void TestWine::installerRefusesBadInput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    if (!badInputPrefix_) {
        badInputPrefix_ = std::make_unique<InstallPrefix>(*this, "install-bad-input");
        QVERIFY2(badInputPrefix_->failure.isEmpty(), qPrintable(badInputPrefix_->failure));
        QFile blocked(badInputPrefix_->drive + "/blocked");
        QVERIFY(blocked.open(QIODevice::WriteOnly));
    }
    InstallPrefix& prefix = *badInputPrefix_;
    const QStringList before = prefix.tree();
    const Ran setup = wine(QStringList{WINDOWS_SETUP} + args);
    QCOMPARE(setup.status, 2);
    QVERIFY2(QString::fromUtf8(setup.err).contains(message), setup.err.constData());
    prefix.settle();
    const QString change = changeOf(before, prefix.tree());
    QVERIFY2(change.isEmpty(), qPrintable(change));
    for (const char* root : {"HKCU", "HKLM"})
        QVERIFY(wine({"reg", "query", root + kUninstallKey}).status != 0);
}

void TestWine::qfileAsOnLinux_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input"); // questions.txt, or q.txt for check
    QFile sample(SAMPLE_SOURCE);
    QVERIFY(sample.open(QIODevice::ReadOnly));
    const QByteArray questions = sample.readAll();
    QFile records(SAMPLE_QUESTIONS);
    QVERIFY(records.open(QIODevice::ReadOnly));
    const QByteArray q = records.readAll();
    QTest::newRow("build the sample")
        << QStringList{"build", "questions.txt", "q.txt"} << questions;
    QTest::newRow("build with errors")
        << QStringList{"build", "questions.txt", "q.txt"}
        << questions + "Смайлик 😀 не влезет в Windows-1251\n" + QByteArray(300, 'x') + "\n";
    QTest::newRow("check the sample") << QStringList{"check", "questions.txt"} << q;
    QTest::newRow("check a file with problems")
        << QStringList{"check", "questions.txt"} << q.left(19 * 255) + "a\r\nb";
    QTest::newRow("help") << QStringList{"--help"} << QByteArray();
    QTest::newRow("bad usage") << QStringList{"make"} << QByteArray();
}

// The same bytes written, the same messages and the same status from qfile.exe as from qfile,
// each run in a folder of its own with the same file names.
void TestWine::qfileAsOnLinux()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QTemporaryDir linux, windows;
    for (const QTemporaryDir* dir : {&linux, &windows}) {
        QFile f(dir->filePath("questions.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(input);
    }
    const Ran native = run(LINUX_QFILE, args, linux.path());
    const Ran cross = wine(QStringList{WINDOWS_QFILE} + args, windows.path());
    QCOMPARE(cross.status, native.status);
    QCOMPARE(cross.out, native.out);
    QCOMPARE(cross.err, native.err);
    QCOMPARE(QDir(windows.path()).entryList(QDir::Files),
             QDir(linux.path()).entryList(QDir::Files));
    if (QFileInfo::exists(linux.filePath("q.txt")))
        QCOMPARE(hashOf(windows.filePath("q.txt")), hashOf(linux.filePath("q.txt")));
}

// In a console the tool writes characters, not bytes: what the terminal shows of them is the
// Linux tool's text, whatever code page the console has.
void TestWine::qfileInAConsole()
{
    const Ran native = run(LINUX_QFILE, {"--help"});
    const Ran console = run(PYTHON, {CONSOLE_SCRIPT, "wine", WINDOWS_QFILE, "--help"});
    QCOMPARE(console.status, 0);
    QVERIFY2(console.out == native.out,
             qPrintable("the console showed:\n" + QString::fromUtf8(console.out)));
}

QTEST_GUILESS_MAIN(TestWine)
#include "tst_wine.moc"

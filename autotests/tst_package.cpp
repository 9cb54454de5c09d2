// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The Debian package as a user gets it: built by CPack, unpacked into a temporary root,
// checked by the desktop's own validators, and the installed program started the way its
// menu entry starts it.

#include "program.h"
#include "xdriver.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using xdriver::Session;
using xdriver::tool;

namespace {

const QString kId = "ru.expresstest.ExpressTest";

struct Result
{
    int status = -1;
    QString output; // stdout and stderr together
};

// The maintainer a packager names, as Debian's own tools take it.
const QString kMaintainerName = "Test Packager";
const QString kMaintainerEmail = "packager@example.org";

Result runMerged(const QString& program, const QStringList& args, int timeoutMs = 180000,
                 const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return {-1, program + " is not installed"};
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    Result r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.output = "timed out";
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromUtf8(p.readAll()).trimmed();
    return r;
}

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void packagingWithoutAMaintainerSaysWhatToSet();
    void lintianFindsNothing();
    void manualPagesHaveNoWarnings_data();
    void manualPagesHaveNoWarnings();
    void dependenciesAreFoundAndDeclared();
    void filesAreInTheirPlaces_data();
    void filesAreInTheirPlaces();
    void desktopEntryIsValid();
    void metainfoIsValid();
    void installedProgramStartsFromItsMenuEntry();
    void installedQuestionsAreReadWithoutWriteAccess();

private:
    QString desktopKey(const QString& key);
    QStringList metainfoFindings();
    void startInstalled(Session& app, QString& frm1);
    QString installed(const QString& path) const { return root_.path() + path; }

    QTemporaryDir work_;
    QTemporaryDir root_;
    QString deb_;
};

void TestPackage::initTestCase()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DEBFULLNAME", kMaintainerName);
    env.insert("DEBEMAIL", kMaintainerEmail);
    const Result built = runMerged(
        "cpack", {"-G", "DEB", "--config", CPACK_CONFIG, "-B", work_.path()}, 180000, env);
    QVERIFY2(built.status == 0, qPrintable(built.output));
    const QStringList debs = QDir(work_.path()).entryList({"*.deb"}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    deb_ = work_.filePath(debs.first());
    qInfo("package: %s", qPrintable(debs.first()));
    // The binaries' debug symbols, apart.
    QCOMPARE(QDir(work_.path()).entryList({"*.ddeb"}, QDir::Files),
             QStringList{"express-test-dbgsym_1.0.0_amd64.ddeb"});
    const Result fields = runMerged("dpkg-deb", {"-f", deb_});
    qInfo("control fields:\n%s", qPrintable(fields.output));

    const Result unpacked = runMerged("dpkg-deb", {"-x", deb_, root_.path()});
    QVERIFY2(unpacked.status == 0, qPrintable(unpacked.output));
    // The unpacked tree must be reachable by the unprivileged user the program runs as.
    QFile::setPermissions(root_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                            QFileDevice::ExeGroup);
}

void TestPackage::packagingWithoutAMaintainerSaysWhatToSet()
{
    QTemporaryDir out;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DEBFULLNAME");
    env.remove("DEBEMAIL");
    const Result r =
        runMerged("cpack", {"-G", "DEB", "--config", CPACK_CONFIG, "-B", out.path()}, 180000, env);
    QVERIFY(r.status != 0);
    QVERIFY2(r.output.contains("Set DEBFULLNAME and DEBEMAIL"), qPrintable(r.output));
    QCOMPARE(QDir(out.path()).entryList({"*.deb"}, QDir::Files), QStringList());
}

// Debian's own checker, with no override: not an error, not a warning. Its one allowance is the
// AppStream validation that fails only for the missing homepage (see metainfoIsValid).
void TestPackage::lintianFindsNothing()
{
    const Result r = runMerged("lintian", {deb_}, 600000);
    QVERIFY2(r.status >= 0, "lintian is missing: install the package lintian");
    qInfo("lintian: status %d, output: [%s]", r.status, qPrintable(r.output));
    QStringList tags;
    for (const QString& line : r.output.split('\n')) {
        if (QRegularExpression("^[EWIPXO]: ").match(line).hasMatch())
            tags << line;
    }
    if (tags.size() == 1 && tags[0].contains(" appstream-metadata-validation-failed ")) {
        const QStringList findings = metainfoFindings();
        QVERIFY2(findings == QStringList{"url-homepage-missing"}, qPrintable(findings.join('\n')));
        tags.clear();
    }
    QVERIFY2(tags.isEmpty(), qPrintable(tags.join('\n')));
    QCOMPARE(r.status, 0);
}

void TestPackage::manualPagesHaveNoWarnings_data()
{
    QTest::addColumn<QString>("page");
    for (const char* page :
         {"/usr/share/man/man1/express-test.1.gz", "/usr/share/man/man1/qfile.1.gz",
          "/usr/share/man/ru/man1/express-test.1.gz", "/usr/share/man/ru/man1/qfile.1.gz"})
        QTest::newRow(page) << QString(page);
}

// As man shows them, with groff's warnings on; what lintian checks too, but said here by page.
void TestPackage::manualPagesHaveNoWarnings()
{
    QFETCH(QString, page);
    QVERIFY(QFileInfo(installed(page)).isFile());
    QVERIFY2(!QStandardPaths::findExecutable("man").isEmpty(), "man is missing: install man-db");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    env.insert("MANWIDTH", "80");
    QProcess man;
    man.setProcessEnvironment(env);
    man.setStandardOutputFile(QProcess::nullDevice()); // only what groff says about the page
    man.start("man", {"--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", installed(page)});
    QVERIFY(man.waitForFinished(60000));
    const QString said = QString::fromUtf8(man.readAllStandardError()).trimmed();
    QCOMPARE(man.exitCode(), 0);
    QVERIFY2(said.isEmpty(), qPrintable(said));
}

// The packages of the libraries the binaries link, as dpkg-shlibdeps finds them on this release
// (Debian 13 names Qt's core library libqt6core6t64, Debian 12 libqt6core6), and the serif face.
void TestPackage::dependenciesAreFoundAndDeclared()
{
    const Result depends = runMerged("dpkg-deb", {"-f", deb_, "Depends"});
    QCOMPARE(depends.status, 0);
    qInfo("Depends: %s", qPrintable(depends.output));
    QCOMPARE(runMerged("dpkg-deb", {"-f", deb_, "Maintainer"}).output,
             kMaintainerName + " <" + kMaintainerEmail + ">");
    QCOMPARE(runMerged("dpkg-deb", {"-f", deb_, "Recommends"}).output, "qt6-wayland");

    QTemporaryDir source;
    QVERIFY(QDir(source.path()).mkdir("debian"));
    QFile control(source.filePath("debian/control"));
    QVERIFY(control.open(QIODevice::WriteOnly));
    control.write("Source: express-test\n\nPackage: express-test\nArchitecture: any\n");
    control.close();
    QProcess shlibdeps;
    shlibdeps.setWorkingDirectory(source.path());
    shlibdeps.start("dpkg-shlibdeps", {"-O", "-e", installed("/usr/bin/express-test"), "-e",
                                       installed("/usr/bin/qfile")});
    QVERIFY2(shlibdeps.waitForFinished(60000) && shlibdeps.exitCode() == 0,
             shlibdeps.readAllStandardError().constData());
    const QString found = QString::fromUtf8(shlibdeps.readAllStandardOutput()).trimmed();
    qInfo("dpkg-shlibdeps: %s", qPrintable(found));
    QVERIFY(found.startsWith("shlibs:Depends="));
    QStringList packages{"fonts-liberation"};
    for (const QString& item : found.section('=', 1).split(", "))
        packages << item.section(' ', 0, 0);
    for (const char* library : {"libc6", "libstdc++6", "libqt6core6", "libqt6widgets6"})
        QVERIFY2(packages.indexOf(QRegularExpression("^" + QRegularExpression::escape(library) +
                                                     "(t64)?$")) >= 0,
                 library);
    for (const QString& package : packages)
        QVERIFY2(depends.output.contains(QRegularExpression(
                     QString("(^|, )%1( |,|$)").arg(QRegularExpression::escape(package)))),
                 qPrintable(package));

    // The serif face comes from that package, as Debian's policy asks: no copy of a font in the
    // package's files, nor built into its programs (whose resources would name the face's file,
    // in UTF-16 as resource names are kept).
    const Result files = runMerged("dpkg-deb", {"-c", deb_});
    QVERIFY2(!files.output.contains(QRegularExpression("\\.(ttf|otf|pfb|woff2?)\\b")),
             qPrintable(files.output));
    QByteArray fileName;
    for (char c : QByteArray("LiberationSerif"))
        fileName.append('\0').append(c);
    for (const char* program : {"/usr/bin/express-test", "/usr/bin/qfile"}) {
        QFile binary(installed(program));
        QVERIFY(binary.open(QIODevice::ReadOnly));
        QVERIFY2(!binary.readAll().contains(fileName), program);
    }
}

void TestPackage::filesAreInTheirPlaces_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("size");
    QTest::newRow("program") << "/usr/bin/express-test" << qint64(-1);
    QTest::newRow("question-file tool") << "/usr/bin/qfile" << qint64(-1);
    QTest::newRow("sample questions") << "/usr/share/express-test/q.txt" << qint64(20 * 255);
    QTest::newRow("desktop entry") << "/usr/share/applications/" + kId + ".desktop" << qint64(-1);
    QTest::newRow("metainfo") << "/usr/share/metainfo/" + kId + ".metainfo.xml" << qint64(-1);
    QTest::newRow("scalable icon")
        << "/usr/share/icons/hicolor/scalable/apps/" + kId + ".svg" << qint64(-1);
    QTest::newRow("licence (DEP-5)") << "/usr/share/doc/express-test/copyright" << qint64(-1);
    QTest::newRow("changelog") << "/usr/share/doc/express-test/changelog.gz" << qint64(-1);
    QTest::newRow("48 px icon") << "/usr/share/icons/hicolor/48x48/apps/" + kId + ".png"
                                << qint64(-1);
}

void TestPackage::filesAreInTheirPlaces()
{
    QFETCH(QString, path);
    QFETCH(qint64, size);
    const QFileInfo info(installed(path));
    QVERIFY2(info.isFile(), qPrintable(path));
    if (size >= 0)
        QCOMPARE(info.size(), size);
}

void TestPackage::desktopEntryIsValid()
{
    const Result r = runMerged("desktop-file-validate",
                               {installed("/usr/share/applications/" + kId + ".desktop")});
    qInfo("desktop-file-validate: status %d, output: [%s]", r.status, qPrintable(r.output));
    QCOMPARE(r.status, 0);
    QCOMPARE(r.output, QString());
    // A window program: started from the menu it opens no terminal beside it.
    QCOMPARE(desktopKey("Terminal"), QString("false"));
}

// The warnings and errors appstreamcli finds in the metainfo, by tag; empty when it passes.
QStringList TestPackage::metainfoFindings()
{
    const Result r =
        runMerged("appstreamcli", {"validate", "--no-net", "--pedantic",
                                   installed("/usr/share/metainfo/" + kId + ".metainfo.xml")});
    qInfo("appstreamcli validate: status %d, output: [%s]", r.status, qPrintable(r.output));
    if (r.status < 0)
        return {"appstreamcli is missing: install the package appstream"};
    QStringList findings;
    const QRegularExpression finding("^[EW]: [^ ]+ ([a-z0-9-]+)");
    for (const QString& line : r.output.split('\n')) {
        if (const auto m = finding.match(line); m.hasMatch())
            findings << m.captured(1);
    }
    if (r.status != 0 && findings.isEmpty())
        findings << r.output;
    return findings;
}

// Valid under AppStream 1.0 and earlier. The one finding allowed is the missing homepage:
// AppStream 1.0 warns when there is none, and the project has no public homepage to name.
void TestPackage::metainfoIsValid()
{
    const QStringList findings = metainfoFindings();
    QVERIFY2(findings.isEmpty() || findings == QStringList{"url-homepage-missing"},
             qPrintable(findings.join('\n')));
    // A software centre shows the newest release as the version installed: the package's.
    QFile f(installed("/usr/share/metainfo/" + kId + ".metainfo.xml"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString newest = QRegularExpression("<release [^>]*version=\"([^\"]+)\"")
                               .match(QString::fromUtf8(f.readAll()))
                               .captured(1);
    const QString version = runMerged("dpkg-deb", {"-f", deb_, "Version"}).output.trimmed();
    QVERIFY(!version.isEmpty());
    QCOMPARE(newest, version);
}

QString TestPackage::desktopKey(const QString& key)
{
    QFile f(installed("/usr/share/applications/" + kId + ".desktop"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const auto m = QRegularExpression("^" + key + "=(.*)$", QRegularExpression::MultilineOption)
                       .match(QString::fromUtf8(f.readAll()));
    return m.captured(1);
}

// As the menu would: the entry's Exec= in its Path=, and never as root, so that the installed
// question file, which belongs to root, can be read but not written.
void TestPackage::startInstalled(Session& app, QString& frm1)
{
    const QString path = desktopKey("Path");
    QCOMPARE(path, QString("/usr/share/express-test"));
    const QString exec = desktopKey("Exec");
    QCOMPARE(exec, QString("express-test"));
    QStringList launcher;
    if (tool("id", {"-u"}) == "0")
        launcher = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    else
        QFile::setPermissions(installed(path + "/q.txt"), QFileDevice::ReadOwner |
                                                              QFileDevice::ReadGroup |
                                                              QFileDevice::ReadOther);
    frm1 = app.launch(installed("/usr/bin/" + exec), installed(path), program::kStart, launcher);
}

void TestPackage::installedProgramStartsFromItsMenuEntry()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server: run under autotests/with-xvfb.sh");
    Session app;
    QString frm1;
    startInstalled(app, frm1);
    QVERIFY2(!frm1.isEmpty(), qPrintable(app.describe()));
    QVERIFY(app.hasIcon(frm1));
    QVERIFY(app.keys(frm1, {"alt+Cyrillic_ve"})); // "&Выход"
    QCOMPARE(app.exitStatus(), 0);
}

void TestPackage::installedQuestionsAreReadWithoutWriteAccess()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server: run under autotests/with-xvfb.sh");
    const QString q = installed("/usr/share/express-test/q.txt");
    const QByteArray before = xdriver::hashOf(q);
    Session app;
    QString frm1;
    startInstalled(app, frm1);
    QVERIFY2(!frm1.isEmpty(), qPrintable(app.describe()));
    QVERIFY(app.keys(frm1, {"space"})); // "Перейти к тесту"
    const QString frm4 = app.waitForWindow(program::kTest);
    QVERIFY2(!frm4.isEmpty(), qPrintable(app.describe()));
    app.click(frm4, 488 + 29, 192 + 12); // Выход
    QCOMPARE(app.exitStatus(), 0);
    QCOMPARE(xdriver::hashOf(q), before);
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"

// SPDX-FileCopyrightText: 2026 The express-test developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real program on a Wayland desktop with no X server anywhere: a headless weston of the
// test's own, QT_QPA_PLATFORM unset so that Qt picks its platform itself, and one whole run
// taken through AT-SPI, which works the same on any display server.

#include "fixedtexts.h"
#include "xdriver.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kBoundMs = 60000; // a bound for a slow machine, not a pace

QString mapsOf(qint64 pid)
{
    QFile maps(QString("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? QString::fromLatin1(maps.readAll()) : QString();
}

// One window's report from atspi_run.py against the table: its caption and role, then the texts
// of each kind in the order the window holds them.
void compareWithTheTable(const QString& window, const QJsonObject& seen)
{
    using fixed::Kind;
    QCOMPARE(seen["caption"].toString(), fixed::textOf(window, Kind::Caption));
    const bool dialog = window != "Frm1" && window != "Frm4";
    QCOMPARE(seen["role"].toString(), dialog ? "dialog" : "frame");
    const std::pair<const char*, Kind> kinds[] = {{"label", Kind::Label},
                                                  {"button", Kind::Button},
                                                  {"answer", Kind::Answer},
                                                  {"menu item", Kind::MenuItem}};
    for (const auto& [name, kind] : kinds) {
        QStringList got;
        for (const QJsonValue& control : seen["controls"].toArray()) {
            if (control[0].toString() == QLatin1String(name))
                got << control[1].toString();
        }
        QStringList expected;
        for (const QString& text : fixed::textsOf(window, kind))
            expected << fixed::shown(text);
        QCOMPARE(got, expected);
    }
}

} // namespace

class TestWayland : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void wholeRunOnWayland_data();
    void wholeRunOnWayland();

private:
    QProcessEnvironment waylandEnvironment() const;

    QTemporaryDir runtime_; // private to its owner, as Wayland wants
    QProcess weston_;
};

QProcessEnvironment TestWayland::waylandEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    env.remove("QT_SCALE_FACTOR");
    env.insert("XDG_RUNTIME_DIR", runtime_.path());
    env.insert("WAYLAND_DISPLAY", "express-wayland");
    return env;
}

void TestWayland::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        QFAIL("needs a D-Bus session of its own: run under autotests/with-dbus.sh");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        QFAIL("needs a runtime folder of its own: run under autotests/with-dbus.sh");
    if (QStandardPaths::findExecutable("weston").isEmpty())
        QFAIL("weston is missing: install the package weston (scripts/deps.sh does)");
    const QString plugin =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/libqwayland-generic.so";
    if (!QFileInfo::exists(plugin))
        QFAIL("Qt's Wayland platform is missing: install the package qt6-wayland");
    QProcess probe;
    probe.start(PYTHON, {"-c", "import pyatspi"});
    if (!probe.waitForFinished(kBoundMs) || probe.exitCode() != 0)
        QFAIL("pyatspi is missing: install the package python3-pyatspi");

    weston_.setProcessEnvironment(waylandEnvironment());
    weston_.setProcessChannelMode(QProcess::MergedChannels);
    weston_.start("weston", {"--backend=headless-backend.so", "--socket=express-wayland",
                             "--no-config", "--idle-time=0"});
    QVERIFY2(weston_.waitForStarted(), qPrintable(weston_.errorString()));
    const QString socket = runtime_.filePath("express-wayland");
    QVERIFY2(
        xdriver::waitUntil([&] { return QFileInfo::exists(socket) || !xdriver::running(weston_); },
                           kBoundMs) &&
            xdriver::running(weston_),
        qPrintable("weston did not start: " + QString::fromUtf8(weston_.readAll())));

    QProcess enable;
    enable.start(PYTHON, {ATSPI_RUN, "--enable"});
    QVERIFY(enable.waitForFinished(kBoundMs));
    QVERIFY2(enable.exitCode() == 0, enable.readAllStandardError().constData());
}

void TestWayland::cleanupTestCase()
{
    weston_.terminate();
    if (!weston_.waitForFinished(10000))
        weston_.kill();
}

void TestWayland::wholeRunOnWayland_data()
{
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("all 'not me' -> 0") << 0 << "Frm8";
    QTest::newRow("all 'rarely' -> 20") << 1 << "Frm5";
    QTest::newRow("all 'sometimes' -> 60") << 3 << "Frm6";
    QTest::newRow("all 'always' -> 100") << 5 << "Frm7";
}

// Every window the run meets, as assistive tools are given it, against the table of fixed
// texts: each caption, and each label, button, answer and menu item with its mnemonic.
void TestWayland::wholeRunOnWayland()
{
    QFETCH(int, score);
    QFETCH(QString, verdict);
    QTemporaryDir dir;
    QVERIFY(QFile::copy(SAMPLE_QUESTIONS, dir.filePath("q.txt")));
    QProcess app;
    app.setProcessEnvironment(waylandEnvironment());
    app.setWorkingDirectory(dir.path());
    app.start(PROGRAM, {});
    QVERIFY(app.waitForStarted());

    // Qt chose the Wayland platform, and nothing of X.
    QString maps;
    QVERIFY2(xdriver::waitUntil(
                 [&] {
                     maps = mapsOf(app.processId());
                     return maps.contains("platforms/libqwayland") || !xdriver::running(app);
                 },
                 kBoundMs) &&
                 xdriver::running(app),
             app.readAllStandardError().constData());
    QVERIFY(!maps.contains("libqxcb"));

    QProcess driver;
    driver.start(PYTHON, {ATSPI_RUN, QString::number(app.processId()), QString::number(score)});
    QVERIFY(driver.waitForFinished(5 * kBoundMs));
    const QByteArray said = driver.readAllStandardOutput();
    const QString failure = QString::fromUtf8(said + driver.readAllStandardError()) +
                            QString::fromUtf8(app.readAllStandardError());
    const QList<QByteArray> reports = said.split('\n');
    const QStringList windows{"Frm1", "Frm2", "Frm4", verdict};
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const QJsonObject seen = QJsonDocument::fromJson(reports.value(i)).object();
        QVERIFY2(!seen.isEmpty(), qPrintable(failure));
        compareWithTheTable(windows[i], seen);
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY2(driver.exitCode() == 0, qPrintable(failure));
    QVERIFY(app.waitForFinished(kBoundMs));
    const QString err = QString::fromUtf8(app.readAllStandardError());
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QVERIFY2(app.exitCode() == 0,
             qPrintable(QString("status %1: %2").arg(app.exitCode()).arg(err)));
    QCOMPARE(err, QString());
}

QTEST_GUILESS_MAIN(TestWayland)
#include "tst_wayland.moc"

// SPDX-FileCopyrightText: 2026 The express-test developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real program on a Wayland desktop with no X server anywhere: a headless weston of the
// test's own, QT_QPA_PLATFORM unset so that Qt picks its platform itself, and one whole run
// taken through AT-SPI, which works the same on any display server.

#include "xdriver.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <windows/texts.h>

namespace {

constexpr int kBoundMs = 60000; // a bound for a slow machine, not a pace

QString mapsOf(qint64 pid)
{
    QFile maps(QString("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? QString::fromLatin1(maps.readAll()) : QString();
}

} // namespace

class TestWayland : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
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
        QFAIL("needs a D-Bus session of its own: run under dbus-run-session (package dbus)");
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
        xdriver::waitUntil(
            [&] { return QFileInfo::exists(socket) || weston_.state() == QProcess::NotRunning; },
            kBoundMs) &&
            weston_.state() == QProcess::Running,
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

void TestWayland::wholeRunOnWayland()
{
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
                     return maps.contains("platforms/libqwayland") ||
                            app.state() == QProcess::NotRunning;
                 },
                 kBoundMs) &&
                 app.state() == QProcess::Running,
             app.readAllStandardError().constData());
    QVERIFY(!maps.contains("libqxcb"));

    // All "Время от времени": 20 x 3 = 60, the 50 to 79 verdict.
    QProcess driver;
    driver.start(PYTHON, {ATSPI_RUN, QString::number(app.processId()), "3"});
    QVERIFY(driver.waitForFinished(5 * kBoundMs));
    const QString said = QString::fromUtf8(driver.readAllStandardOutput());
    QVERIFY2(driver.exitCode() == 0,
             qPrintable(said + driver.readAllStandardError() + app.readAllStandardError()));
    const QStringList lines = said.split('\n');
    QCOMPARE(lines.value(0), "Результаы");
    QCOMPARE(said.section('\n', 1).simplified(),
             QString::fromUtf8(texts::kVerdict50to79).simplified());

    QVERIFY(app.waitForFinished(kBoundMs));
    const QString err = QString::fromUtf8(app.readAllStandardError());
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QVERIFY2(app.exitCode() == 0,
             qPrintable(QString("status %1: %2").arg(app.exitCode()).arg(err)));
    QCOMPARE(err, QString());
}

QTEST_GUILESS_MAIN(TestWayland)
#include "tst_wayland.moc"

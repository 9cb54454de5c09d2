// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The built program in a real X server, driven as a user would drive it: what windows appear,
// what the process exits with, what it leaves in its working directory.

#include "program.h"
#include "screenshot.h"
#include "xdriver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using xdriver::hashOf;
using xdriver::Session;

namespace {

QString screenshotPath(const QString& name)
{
    return QString(SCREENSHOT_DIR) + "/" + name + ".png";
}

const QString kNormalWindow = "_NET_WM_WINDOW_TYPE_NORMAL";

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fullRunEndsWithTheVerdictsOk_data();
    void fullRunEndsWithTheVerdictsOk();
    void keyboardAloneTakesTheWholeTest();
    void withoutQuestionFileTheStartButtonEndsTheRun_data();
    void withoutQuestionFileTheStartButtonEndsTheRun();
    void unreadableQuestionFileIsReported();
    void menuExitShowsNoOtherWindow();
    void aboutOpensAndCloses();
    void closingThroughTheFrame_data();
    void closingThroughTheFrame();

private:
    QString startBeside(bool withQuestions);
    void clickStart(const QString& frm1) { program::clickStart(*app_, frm1); }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Session> app_;
};

void TestEndToEnd::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server: run under autotests/with-xvfb.sh");
    QVERIFY(QDir().mkpath(SCREENSHOT_DIR));
}

void TestEndToEnd::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    app_ = std::make_unique<Session>();
}

void TestEndToEnd::cleanup()
{
    app_.reset();
    dir_.reset();
}

// Starts the program in the temporary folder and waits for its start window.
QString TestEndToEnd::startBeside(bool withQuestions)
{
    if (withQuestions)
        QFile::copy(SAMPLE_QUESTIONS, dir_->filePath("q.txt"));
    return app_->launch(PROGRAM, dir_->path(), program::kStart);
}

void TestEndToEnd::fullRunEndsWithTheVerdictsOk_data()
{
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::newRow("all 'not me' -> 0") << 0 << "Frm8"
                                       << "Результаты";
    QTest::newRow("all 'rarely' -> 20") << 1 << "Frm5"
                                        << "Результаы";
    QTest::newRow("all 'sometimes' -> 60") << 3 << "Frm6"
                                           << "Результаы";
    QTest::newRow("all 'always' -> 100") << 5 << "Frm7"
                                         << "Результаты";
}

void TestEndToEnd::fullRunEndsWithTheVerdictsOk()
{
    QFETCH(int, score);
    QFETCH(QString, window);
    QFETCH(QString, caption);
    const QString frm1 = startBeside(true);
    QVERIFY2(!frm1.isEmpty(), qPrintable(app_->describe()));
    const QByteArray before = hashOf(dir_->filePath("q.txt"));
    QVERIFY(app_->hasIcon(frm1));
    QCOMPARE(app_->windowType(frm1), kNormalWindow);
    if (score == 0) {
        const QString shot = app_->screenshot(frm1, screenshotPath("Frm1"));
        const QRect text =
            program::textArea("Frm1").translated(0, program::menuBarHeight(*app_, frm1));
        const QString cut = screenshot::textCut(shot, text);
        QVERIFY2(cut.isEmpty(), qPrintable("Frm1: " + cut));
    }

    clickStart(frm1);
    const QString frm4 = app_->waitForWindow("Тест");
    QVERIFY2(!frm4.isEmpty(), qPrintable(app_->describe()));
    QCOMPARE(app_->windows().keys(), QStringList{frm4});
    QCOMPARE(app_->size(frm4), QSize(611, 241));
    QCOMPARE(app_->windowType(frm4), kNormalWindow);
    if (score == 0)
        app_->screenshot(frm4, screenshotPath("Frm4"));

    for (int n = 1; n <= 20; ++n) {
        program::chooseAnswer(*app_, frm4, score);
        program::clickOk(*app_, frm4);
    }
    const QString result = app_->waitForWindow(caption);
    QVERIFY2(!result.isEmpty(), qPrintable(app_->describe()));
    QCOMPARE(app_->windows().values(), QStringList{caption});
    QCOMPARE(app_->size(result), QSize(337, 244));
    QCOMPARE(app_->role(result), window);
    // A window of its own, framed as the others, not a dialog over the gone test window.
    QCOMPARE(app_->windowType(result), kNormalWindow);
    QVERIFY(app_->hasIcon(result));
    const QString shot = app_->screenshot(result, screenshotPath(window));
    const QString cut = screenshot::textCut(shot, program::textArea(window));
    QVERIFY2(cut.isEmpty(), qPrintable(window + ": " + cut));

    program::clickResultOk(*app_, result);
    QCOMPARE(app_->exitStatus(), 0);
    QCOMPARE(hashOf(dir_->filePath("q.txt")), before);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"q.txt"});
}

// Tab into the answers, arrows to the answer, Space to choose it, Tab past Выход to Ок, Space:
// nothing but keys.
void TestEndToEnd::keyboardAloneTakesTheWholeTest()
{
    const QString frm1 = startBeside(true);
    QVERIFY2(!frm1.isEmpty(), qPrintable(app_->describe()));
    QVERIFY(app_->keys(frm1, {"space"})); // "Перейти к тесту" has the focus
    const QString frm4 = app_->waitForWindow("Тест");
    QVERIFY2(!frm4.isEmpty(), qPrintable(app_->describe()));
    for (int n = 1; n <= 20; ++n) {
        // The focus starts on the question box. Tab enters the answers where it last left
        // them; Up to the first, then score 2 is two steps down.
        QVERIFY(app_->keys(frm4, {"Tab", "Up", "Up", "Up", "Up", "Up", "Down", "Down", "space",
                                  "Tab", "Tab", "space"}));
    }
    const QString result = app_->waitForWindow("Результаы"); // 40: the 20 to 49 verdict
    QVERIFY2(!result.isEmpty(), qPrintable(app_->describe()));
    QCOMPARE(app_->role(result), "Frm5");
    QVERIFY(app_->keys(result, {"space"}));
    QCOMPARE(app_->exitStatus(), 0);
}

void TestEndToEnd::withoutQuestionFileTheStartButtonEndsTheRun_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<QString>("mode"); // of the empty file left behind, as stat gives it
    QTest::newRow("umask 022") << 022 << "644";
    QTest::newRow("umask 002 (a shared group)") << 002 << "664";
    QTest::newRow("umask 077") << 077 << "600";
}

// The empty file left behind may be read and written as the user's umask allows, as any file
// the user makes: others who share the folder can fill it in.
void TestEndToEnd::withoutQuestionFileTheStartButtonEndsTheRun()
{
    QFETCH(int, umask);
    QFETCH(QString, mode);
    const mode_t before = ::umask(static_cast<mode_t>(umask)); // the program inherits it
    const QString frm1 = startBeside(false);
    ::umask(before);
    QVERIFY2(!frm1.isEmpty(), qPrintable(app_->describe()));
    clickStart(frm1);
    QCOMPARE(app_->exitStatus(), 1);
    const QString err = QString::fromUtf8(app_->process().readAllStandardError());
    QVERIFY2(err.contains(dir_->filePath("q.txt")), qPrintable(err));
    QCOMPARE(err.count('\n'), 1);
    QVERIFY(QFileInfo(dir_->filePath("q.txt")).isFile());
    QCOMPARE(QFileInfo(dir_->filePath("q.txt")).size(), 0);
    QCOMPARE(xdriver::tool("stat", {"-c", "%a", dir_->filePath("q.txt")}), mode);
}

void TestEndToEnd::unreadableQuestionFileIsReported()
{
    QVERIFY(QDir(dir_->path()).mkdir("q.txt"));
    const QString frm1 = startBeside(false);
    QVERIFY2(!frm1.isEmpty(), qPrintable(app_->describe()));
    clickStart(frm1);
    const QString report = app_->waitForWindow("Ошибка");
    QVERIFY2(!report.isEmpty(), "no error report");
    QCOMPARE(app_->process().state(), QProcess::Running); // it waits for the user
    app_->screenshot(report, screenshotPath("error-report"));
    QVERIFY(app_->keys(report, {"Return"}));
    QCOMPARE(app_->exitStatus(), 2);
    QVERIFY(QFileInfo(dir_->filePath("q.txt")).isDir());
}

void TestEndToEnd::menuExitShowsNoOtherWindow()
{
    const QString frm1 = startBeside(true);
    QVERIFY2(!frm1.isEmpty(), qPrintable(app_->describe()));
    QVERIFY(app_->keys(frm1, {"alt+Cyrillic_ve"})); // Alt+В: "&Выход"
    QCOMPARE(app_->exitStatus(), 0);
    QCOMPARE(app_->process().readAllStandardError().trimmed(), QByteArray());
}

void TestEndToEnd::aboutOpensAndCloses()
{
    const QString frm1 = startBeside(true);
    QVERIFY2(!frm1.isEmpty(), qPrintable(app_->describe()));
    const QString about = program::openAbout(*app_, frm1);
    QVERIFY2(!about.isEmpty(), qPrintable(app_->describe()));
    QVERIFY(app_->hasIcon(about));
    QCOMPARE(app_->windowType(about), kNormalWindow);
    const QString shot = app_->screenshot(about, screenshotPath("Frm2"));
    const QString cut = screenshot::textCut(shot, program::textArea("Frm2"), true);
    QVERIFY2(cut.isEmpty(), qPrintable("Frm2: " + cut));
    QCOMPARE(app_->windows().size(), 2);

    app_->click(about, 256 + 28, 216 + 12); // its Ok
    QVERIFY(xdriver::waitUntil([&] { return app_->windows().keys() == QStringList{frm1}; }));

    // The command on the menu bar itself, clicked.
    app_->click(frm1, 24, program::menuBarHeight(*app_, frm1) / 2);
    QCOMPARE(app_->exitStatus(), 0);
}

// Every window closed through its frame, in every state it can be seen in: the About window
// only hides, any other ends the program with status 0 and takes every window with it.
void TestEndToEnd::closingThroughTheFrame_data()
{
    QTest::addColumn<int>("confirmed"); // answers confirmed; -1: still at the start window
    QTest::addColumn<bool>("chosen");   // an answer chosen on the question shown
    QTest::addColumn<int>("score");
    QTest::addColumn<bool>("about"); // opened from the start window, so it outlives it
    QTest::addColumn<QString>("closed");
    QTest::addColumn<QString>("remains"); // the one window left; none: the program has ended

    const QString none;
    using program::kAbout, program::kStart, program::kTest;
    QTest::newRow("start window") << -1 << false << 0 << false << kStart << none;
    QTest::newRow("start window beside About") << -1 << false << 0 << true << kStart << none;
    QTest::newRow("About beside the start window") << -1 << false << 0 << true << kAbout << kStart;
    QTest::newRow("question 1, Ok hidden") << 0 << false << 0 << false << kTest << none;
    QTest::newRow("question 1, Ok shown") << 0 << true << 0 << false << kTest << none;
    QTest::newRow("question 20") << 19 << true << 0 << false << kTest << none;
    QTest::newRow("test window beside About") << 3 << false << 0 << true << kTest << none;
    QTest::newRow("About beside the test window") << 3 << false << 0 << true << kAbout << kTest;
    for (int score : {0, 1, 3, 5}) {
        const QString caption = program::resultCaption(score);
        QTest::addRow("result window, total %d", 20 * score)
            << 20 << false << score << false << caption << none;
    }
    const QString result = program::resultCaption(5);
    QTest::newRow("result window beside About") << 20 << false << 5 << true << result << none;
    QTest::newRow("About beside the result window") << 20 << false << 5 << true << kAbout << result;
}

void TestEndToEnd::closingThroughTheFrame()
{
    QFETCH(int, confirmed);
    QFETCH(bool, chosen);
    QFETCH(int, score);
    QFETCH(bool, about);
    QFETCH(QString, closed);
    QFETCH(QString, remains);

    const QString frm1 = startBeside(true);
    QVERIFY2(!frm1.isEmpty(), qPrintable(app_->describe()));
    if (about) {
        const QString frm2 = program::openAbout(*app_, frm1);
        QVERIFY2(!frm2.isEmpty(), qPrintable(app_->describe()));
        app_->move(frm2, 800, 600); // off the other windows, which open mid-screen
    }
    if (confirmed >= 0) {
        clickStart(frm1);
        const QString frm4 = app_->waitForWindow(program::kTest);
        QVERIFY2(!frm4.isEmpty(), qPrintable(app_->describe()));
        for (int n = 0; n < confirmed; ++n) {
            program::chooseAnswer(*app_, frm4, score);
            program::clickOk(*app_, frm4);
        }
        if (chosen)
            program::chooseAnswer(*app_, frm4, score);
    }
    const QString target = app_->waitForWindow(closed);
    QVERIFY2(!target.isEmpty(), qPrintable(app_->describe()));
    QCOMPARE(app_->windows().size(), about ? 2 : 1);

    app_->close(target);
    if (remains.isEmpty()) {
        QCOMPARE(app_->exitStatus(), 0);
        QCOMPARE(app_->process().readAllStandardError().trimmed(), QByteArray());
        return;
    }
    QVERIFY2(xdriver::waitUntil([&] { return app_->windows().values() == QStringList{remains}; }),
             qPrintable(app_->describe()));
    QCOMPARE(app_->process().state(), QProcess::Running);
    // What is left still works: closing it ends the run as its own close would.
    app_->close(app_->windows().key(remains));
    QCOMPARE(app_->exitStatus(), 0);
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_e2e.moc"

// The built program in a real X server, driven with xdotool as a user would drive it: what
// windows appear, what the process exits with, what it leaves in its working directory.

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <functional>

namespace {

// Runs the built program as a child process and works it from outside with xdotool, checking its
// windows, exit code and the files it leaves. For each test, init makes a fresh working directory,
// the test puts what it needs under q.txt there, and start launches the program in that directory.
// From then on waitForWindow turns a caption into a window id, which click, geometry and
// screenshot take, and exitStatus tells how the run ended. The question file has to be in place
// before the start button is clicked, since that click is what makes the program read it.
constexpr int kTimeoutMs = 15000;
// Captions are matched whole, letter for letter, so this text must equal the one the program
// shows.
const QString kFrm1 = "Тест на интенет-зависимость";

// A tool that cannot start or prints nothing gives an empty string, which callers see as no window
// or no match.
QString tool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(kTimeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void xdotool(const QStringList& args)
{
    tool("xdotool", args);
}

// The condition is tested before the clock, so one that already holds returns at once. A slow poll
// can overrun the limit, as the time is checked only between polls.
bool waitUntil(const std::function<bool()>& done, int ms = kTimeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QThread::msleep(40);
    }
    return true;
}

// A file that cannot be opened gives an empty array, which differs from the hash of an empty file.
QByteArray hashOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
               : QByteArray();
}

struct Geometry
{
    int width = 0, height = 0;
};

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
    void withoutQuestionFileTheStartButtonEndsTheRun();
    void unreadableQuestionFileIsReported();
    void menuExitShowsNoOtherWindow();
    void aboutOpensAndCloses();

private:
    void start();
    // Visible top-level windows of the program, by id, with their captions.
    QMap<QString, QString> windows();
    QString waitForWindow(const QString& caption);
    Geometry geometry(const QString& id);
    void click(const QString& id, int x, int y);
    void screenshot(const QString& id, const QString& name);
    void clickStart(const QString& frm1);
    int exitStatus();

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> program_;
    // Shared by all the tests, unlike the two above, which are made anew for each.
    QTemporaryDir runtime_;
};

void TestEndToEnd::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server: run under xvfb-run");
    QVERIFY(QDir().mkpath(SCREENSHOT_DIR));
}

void TestEndToEnd::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestEndToEnd::cleanup()
{
    // The program is stopped before its working directory is deleted below.
    if (program_ && program_->state() != QProcess::NotRunning) {
        program_->kill();
        program_->waitForFinished();
    }
    program_.reset();
    dir_.reset();
}

void TestEndToEnd::start()
{
    program_ = std::make_unique<QProcess>();
    program_->setWorkingDirectory(dir_->path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited value such as "offscreen" would keep the windows off the X server, where
    // xdotool could not find them.
    env.remove("QT_QPA_PLATFORM");
    env.insert("XDG_RUNTIME_DIR", runtime_.path()); // keeps Qt's warning about it off stderr
    program_->setProcessEnvironment(env);
    program_->start(PROGRAM, {});
    QVERIFY(program_->waitForStarted());
}

QMap<QString, QString> TestEndToEnd::windows()
{
    QMap<QString, QString> found;
    const QString ids = tool(
        "xdotool", {"search", "--onlyvisible", "--pid", QString::number(program_->processId())});
    // xdotool prints one id per line. The map is sorted by id, so keys() and values() come in id
    // order, not in the order of opening.
    for (const QString& id : ids.split('\n', Qt::SkipEmptyParts))
        found.insert(id, tool("xdotool", {"getwindowname", id}));
    return found;
}

// Returns an empty id when time runs out or QProcess reports that the program is not running, so
// callers check for that before using it.
QString TestEndToEnd::waitForWindow(const QString& caption)
{
    QString id;
    waitUntil([&] {
        id = windows().key(caption);
        return !id.isEmpty() || program_->state() == QProcess::NotRunning;
    });
    return id;
}

Geometry TestEndToEnd::geometry(const QString& id)
{
    const QString text = tool("xdotool", {"getwindowgeometry", id});
    const auto m = QRegularExpression("Geometry: (\\d+)x(\\d+)").match(text);
    // Without a match the captures are empty and toInt() gives 0, so a window that is gone
    // measures 0x0.
    return {m.captured(1).toInt(), m.captured(2).toInt()};
}

void TestEndToEnd::click(const QString& id, int x, int y)
{
    xdotool({"mousemove", "--window", id, QString::number(x), QString::number(y), "click", "1"});
    // Let the program take the click before the pointer moves on.
    QThread::msleep(30);
}

void TestEndToEnd::screenshot(const QString& id, const QString& name)
{
    QThread::msleep(150); // the first paint
    tool("import", {"-window", id, QString(SCREENSHOT_DIR) + "/" + name + ".png"});
}

// The start button, below the menu bar: the window is the client area plus the bar.
void TestEndToEnd::clickStart(const QString& frm1)
{
    // A window 237 high has a bar of 22, and the click then lands at x 204, y 22 + 184 = 206. A
    // failed measurement gives -215, which the next check catches.
    const int menuBar = geometry(frm1).height - 215;
    QVERIFY(menuBar > 0);
    click(frm1, 128 + 76, menuBar + 168 + 16);
}

// The negative results cannot be mistaken for the exit codes the tests expect: -1 when the wait
// fails, as on a timeout, and -2 when the program crashed.
int TestEndToEnd::exitStatus()
{
    if (!program_->waitForFinished(kTimeoutMs))
        return -1;
    return program_->exitStatus() == QProcess::NormalExit ? program_->exitCode() : -2;
}

void TestEndToEnd::fullRunEndsWithTheVerdictsOk_data()
{
    // The score is the answer row clicked for each of the 20 questions, so the totals are 20 times
    // it: 3 gives 60. The window name serves only as the screenshot's file name; the caption is
    // what the test waits for.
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
    const QString q = dir_->filePath("q.txt");
    QVERIFY(QFile::copy(SAMPLE_QUESTIONS, q));
    // Taken before the program starts, to prove at the end that the run left the question file
    // unchanged.
    const QByteArray before = hashOf(q);

    start();
    const QString frm1 = waitForWindow(kFrm1);
    QVERIFY(!frm1.isEmpty());
    // One row's picture is enough, as nothing up to here depends on the score.
    if (score == 0)
        screenshot(frm1, "Frm1");
    clickStart(frm1);
    const QString frm4 = waitForWindow("Тест");
    QVERIFY(!frm4.isEmpty());
    // The start window must be gone by now, leaving the question window alone.
    QCOMPARE(windows().keys(), QStringList{frm4});
    QCOMPARE(geometry(frm4).width, 611);
    if (score == 0)
        screenshot(frm4, "Frm4");

    for (int n = 1; n <= 20; ++n) {
        // The rows are 24 pixels apart: score 0 clicks at y 88, score 5 at y 208.
        click(frm4, 72 + 10, 80 + 24 * score + 8); // the answer
        click(frm4, 488 + 29, 152 + 12);           // Ок
    }
    const QString result = waitForWindow(caption);
    QVERIFY2(!result.isEmpty(), qPrintable(QStringList(windows().values()).join(", ")));
    QCOMPARE(windows().values(), QStringList{caption});
    screenshot(result, window);

    click(result, 290, 228); // Ok
    QCOMPARE(exitStatus(), 0);
    QCOMPARE(hashOf(q), before);
    // The program may leave no file of its own beside the questions.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
             QStringList{"q.txt"});
}

void TestEndToEnd::withoutQuestionFileTheStartButtonEndsTheRun()
{
    start();
    const QString frm1 = waitForWindow(kFrm1);
    QVERIFY(!frm1.isEmpty());
    clickStart(frm1);
    QCOMPARE(exitStatus(), 1);
    // Read after the exit, so that the message is complete.
    const QString err = QString::fromUtf8(program_->readAllStandardError());
    QVERIFY2(err.contains(dir_->filePath("q.txt")), qPrintable(err));
    // The failed run leaves an empty q.txt behind, and the test holds the program to that.
    QVERIFY(QFileInfo(dir_->filePath("q.txt")).isFile());
    QCOMPARE(QFileInfo(dir_->filePath("q.txt")).size(), 0);
}

void TestEndToEnd::unreadableQuestionFileIsReported()
{
    // A directory under that name cannot be read as a file, whichever user runs the test.
    QVERIFY(QDir(dir_->path()).mkdir("q.txt"));
    start();
    const QString frm1 = waitForWindow(kFrm1);
    QVERIFY(!frm1.isEmpty());
    clickStart(frm1);
    const QString report = waitForWindow("Ошибка");
    QVERIFY2(!report.isEmpty(), "no error report");
    QCOMPARE(program_->state(), QProcess::Running); // it waits for the user
    screenshot(report, "error-report");
    // --sync waits for the focus to arrive, so the key goes to the report and not to the window
    // before it.
    xdotool({"windowfocus", "--sync", report, "key", "Return"});
    QCOMPARE(exitStatus(), 2);
    QVERIFY(QFileInfo(dir_->filePath("q.txt")).isDir());
}

void TestEndToEnd::menuExitShowsNoOtherWindow()
{
    QVERIFY(QFile::copy(SAMPLE_QUESTIONS, dir_->filePath("q.txt")));
    start();
    const QString frm1 = waitForWindow(kFrm1);
    QVERIFY(!frm1.isEmpty());
    xdotool({"windowfocus", "--sync", frm1, "key", "alt+Cyrillic_ve"}); // Alt+В: "&Выход"
    QCOMPARE(exitStatus(), 0);
    // Any warning fails this check, which is why start() sets XDG_RUNTIME_DIR.
    QCOMPARE(program_->readAllStandardError().trimmed(), QByteArray());
}

void TestEndToEnd::aboutOpensAndCloses()
{
    QVERIFY(QFile::copy(SAMPLE_QUESTIONS, dir_->filePath("q.txt")));
    start();
    const QString frm1 = waitForWindow(kFrm1);
    QVERIFY(!frm1.isEmpty());
    // Alt+С opens "&Справка"; its first item, "&О программе", is highlighted.
    xdotool({"windowfocus", "--sync", frm1, "key", "alt+Cyrillic_es"});
    // The open menu is a window of its own, so the count goes from one to two. Return must wait
    // for it, or the key would reach the start window.
    QVERIFY(waitUntil([&] { return windows().size() == 2; }));
    xdotool({"key", "Return"});
    const QString about = waitForWindow("О программе");
    QVERIFY(!about.isEmpty());
    screenshot(about, "Frm2");
    // The menu has closed again: the two are the start window and About.
    QCOMPARE(windows().size(), 2);

    click(about, 256 + 28, 216 + 12); // its Ok
    QVERIFY(waitUntil([&] { return windows().keys() == QStringList{frm1}; }));

    // The menu command on the bar itself, clicked.
    const int menuBar = geometry(frm1).height - 215;
    click(frm1, 24, menuBar / 2);
    // Exit code 0 also shows that the click hit the exit command.
    QCOMPARE(exitStatus(), 0);
}

// The test itself runs without a GUI application, so with no display it can still start and skip
// in initTestCase.
QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_e2e.moc"

// SPDX-FileCopyrightText: 2026 The express-test developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One whole run of the real program by keys alone, heard through a real screen reader: Orca, on
// the D-Bus session and AT-SPI bus of this test (with-dbus.sh), with a speech server that
// says nothing, so that what it would say is read from its debug file. Each step waits for what
// Orca said, never for a fixed time.

#include "fixedtexts.h"
#include "program.h"
#include "xdriver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <mutex>
#include <questions/questionfile.h>
#include <thread>
#include <unistd.h>

using xdriver::Session;

namespace {

// Orca opens its debug file with Python's default buffering, which holds whole blocks back
// from a file or a pipe but passes every line on at once to a terminal: it gets a pseudo
// terminal, which a thread of ours drains as fast as Orca writes.
class OrcaLog
{
public:
    ~OrcaLog() { stop(); }

    QString start(const QString& prefs)
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            return "no pseudo terminal for Orca's debug file";
        const QString terminal = QString::fromLocal8Bit(ptsname(master_));
        reader_ = std::thread([this] {
            char buffer[65536];
            for (;;) {
                const ssize_t n = read(master_, buffer, sizeof buffer);
                if (n <= 0)
                    return;
                const std::lock_guard lock(mutex_);
                text_.append(buffer, n);
            }
        });
        orca_.setProcessChannelMode(QProcess::MergedChannels);
        orca_.start(QString(ORCA_SUPPORT_DIR) + "/alone.sh",
                    {"--user-prefs", prefs, "--debug-file", terminal});
        if (!orca_.waitForStarted())
            return "orca did not start: " + orca_.errorString();
        return {};
    }

    void stop()
    {
        // Orca's namespace, and Orca in it, ends with the unshare of autotests/orca/alone.sh.
        if (orca_.state() != QProcess::NotRunning) {
            orca_.kill();
            orca_.waitForFinished();
        }
        if (master_ < 0)
            return;
        // The reader wakes, and ends, when the last opener of the terminal's other side closes
        // it: Orca is gone, so that is this one.
        const int other = open(ptsname(master_), O_RDWR | O_NOCTTY);
        if (other >= 0)
            ::close(other);
        if (reader_.joinable())
            reader_.join();
        ::close(master_);
        master_ = -1;
    }

    QString output() { return QString::fromUtf8(orca_.readAll()); }
    QByteArray log()
    {
        const std::lock_guard lock(mutex_);
        return text_;
    }
    bool running() { return xdriver::running(orca_); }

    // Everything Orca has said so far, one utterance an entry, white space folded. Only the
    // lines that came since the last call are read.
    QStringList said()
    {
        QByteArray fresh;
        {
            const std::lock_guard lock(mutex_);
            const qsizetype end = text_.lastIndexOf('\n') + 1; // whole lines only
            fresh = text_.mid(read_, end - read_);
            read_ = qMax(read_, end);
        }
        static const QRegularExpression closing("' ?\\{");
        for (QString line : QString::fromUtf8(fresh).split('\n')) {
            line.remove('\r'); // a terminal ends its lines with CR LF
            if (open_) {
                // Orca indents the further lines of a record by 18.
                if (!line.startsWith(QString(18, ' '))) {
                    open_ = false;
                    continue;
                }
                utterance_ += '\n' + line.mid(18);
            } else if (const qsizetype at = line.indexOf("SPEECH OUTPUT: '"); at >= 0) {
                utterance_ = line.mid(at + 16);
                open_ = true;
            } else {
                continue;
            }
            if (const auto m = closing.match(utterance_); m.hasMatch()) {
                said_ << utterance_.left(m.capturedStart()).simplified();
                open_ = false;
            }
        }
        return said_;
    }

private:
    QProcess orca_;
    int master_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    QByteArray text_;
    qsizetype read_ = 0; // how much of text_ said() has read
    bool open_ = false;  // an utterance runs on over further lines
    QString utterance_;
    QStringList said_;
};

// A text as Orca says it: white space folded, without the closing punctuation it may swap.
QString spoken(QString text)
{
    text = text.simplified();
    while (!text.isEmpty() && QString(".?!").contains(text.back()))
        text.chop(1);
    return text;
}

// A text of the table as Orca says it.
QString fixedText(const QString& window, fixed::Kind kind = fixed::Kind::Label)
{
    return spoken(fixed::shown(fixed::textOf(window, kind)));
}

QString answer(int score)
{
    return spoken(fixed::textsOf("Frm4", fixed::Kind::Answer).value(score));
}

// Anything that says a text was decoded with the wrong code page: Latin-1 letters and C1
// controls (Windows-1251 read as Latin-1), letters of Cyrillic alphabets other than Russian, or
// Р and С before the signs that UTF-8's second bytes become in Windows-1251 (UTF-8 read as
// Windows-1251).
bool looksLikeMojibake(const QString& s)
{
    static const QRegularExpression utf8AsCp1251(
        QString::fromUtf8("[РС][ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏђ‘’“”•–—™љ›њќћџЎўЈ¤Ґ¦§©Є¬®Ї°±Ііґµ¶·№єјЅѕї]"));
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u == QChar::ReplacementCharacter || (u >= 0x80 && u <= 0x9f) ||
            (u >= 0xc0 && u <= 0xff) || (u >= 0x402 && u <= 0x40f) || (u >= 0x452 && u <= 0x45f))
            return true;
    }
    return s.contains(utf8AsCp1251);
}

QString questionText(const QString& file, int n)
{
    const auto read = questions::readQuestion(file.toStdString(), static_cast<std::int16_t>(n));
    return QString::fromStdU16String(read.text);
}

} // namespace

class TestScreenReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void wholeRunIsHeard();

private:
    // Waits until Orca has said, since utterance `from`, something that contains `text`
    // (folded); returns the index after it, or -1 with what it did say.
    int hear(const QString& text, int from);
    // The same for a control: its name, then its role as Orca words it on this release
    // ("push button" on Debian 12, "button" on 13).
    int hearAs(const QString& name, const QString& role, int from);
    // An utterance that is the answer's caption: alone (Orca 43 says its state and role apart)
    // or followed by them (Orca 48 says them together).
    bool isAnswer(const QString& utterance, const QString& caption) const;
    // The first utterance since `from` that `match` takes (given folded), as hear() does.
    int hearFirst(const std::function<bool(const QString&)>& match, int from, const QString& what);
    // How often `text` was said in utterances [from, to).
    int times(const QString& text, int from, int to);
    QString transcript(int from);

    QMap<QString, QStringList> roleWords_; // a role -> the words it is spoken as
    QTemporaryDir prefs_;
    QTemporaryDir dir_;
    OrcaLog orca_;
    Session app_;
};

void TestScreenReader::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QFAIL("needs an X server: run under autotests/with-xvfb.sh");
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        QFAIL("needs a D-Bus session of its own: run under autotests/with-dbus.sh");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        QFAIL("needs a runtime folder of its own: run under autotests/with-dbus.sh");
    if (QStandardPaths::findExecutable("orca").isEmpty())
        QFAIL("Orca is missing: install the package orca (scripts/deps.sh does)");

    // Orca rewrites the server's keymap as it starts (for its own modifier keys) and then reads
    // keys through the XKB groups: give it the Latin and the Russian layout as a desktop would,
    // so that the Cyrillic mnemonics are keys of the second group, typed without any remapping.
    int status = -1;
    xdriver::tool("setxkbmap", {"-layout", "us,ru"}, &status);
    QVERIFY2(status == 0, "setxkbmap (package x11-xkb-utils) could not set the us,ru layouts");

    // The words this release's accessibility libraries give each role, which Orca speaks.
    QProcess words;
    words.start(PYTHON, {"-c", R"(
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi
try:
    gi.require_version("Atk", "1.0")
    from gi.repository import Atk
except (ImportError, ValueError):
    Atk = None
for key, role in (("button", Atspi.Role.PUSH_BUTTON), ("frame", Atspi.Role.FRAME),
                  ("dialog", Atspi.Role.DIALOG), ("text", Atspi.Role.TEXT),
                  ("radio button", Atspi.Role.RADIO_BUTTON)):
    name = Atspi.role_get_name(role)
    said = [name]
    if hasattr(Atspi, "role_get_localized_name"):
        said.append(Atspi.role_get_localized_name(role))
    if Atk:
        said.append(Atk.role_get_localized_name(Atk.role_for_name(name)))
    print("\t".join([key] + sorted(set(said))))
)"});
    QVERIFY2(words.waitForFinished(60000) && words.exitCode() == 0,
             words.readAllStandardError().constData());
    for (const QString& line : QString::fromUtf8(words.readAllStandardOutput()).split('\n')) {
        const QStringList fields = line.split('\t');
        if (fields.size() > 1)
            roleWords_.insert(fields[0], fields.mid(1));
    }
    for (auto role = roleWords_.cbegin(); role != roleWords_.cend(); ++role)
        qInfo("the role %s is said as: %s", qPrintable(role.key()), qPrintable(role->join(" / ")));

    for (const char* name : {"silentspeech.py", "user-settings.conf"})
        QVERIFY(QFile::copy(QString(ORCA_SUPPORT_DIR) + "/" + name, prefs_.filePath(name)));
    const QString failure = orca_.start(prefs_.path());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // On a loaded machine Orca can take well over a minute to start: it starts the
    // accessibility bus, asks the registry for every program on it, loads its scripts, each a
    // round trip through D-Bus. It logs each step as it goes, so it is waited for as long as it
    // keeps logging; only a minute with no new line, or its end, is a failure.
    qsizetype logged = -1;
    QElapsedTimer quiet;
    bool ready = false;
    xdriver::waitUntil(
        [&] {
            if (!orca_.said().isEmpty() || !orca_.running())
                return ready = true;
            if (const qsizetype now = orca_.log().size(); now != logged) {
                logged = now;
                quiet.restart();
            }
            return quiet.elapsed() > xdriver::kTimeoutMs * 2;
        },
        std::numeric_limits<int>::max());
    if (!ready || !orca_.running()) {
        QFile out(QString(ORCA_LOG_DIR) + "/orca-debug.log");
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(orca_.log());
        QFAIL(qPrintable("Orca said nothing: " + orca_.output() + transcript(0) +
                         "\nits debug log: " + out.fileName()));
    }
}

void TestScreenReader::cleanupTestCase()
{
    orca_.stop();
}

// A failed run leaves Orca's whole debug log behind, for what it made of each event.
void TestScreenReader::cleanup()
{
    if (!QTest::currentTestFailed())
        return;
    QFile out(QString(ORCA_LOG_DIR) + "/orca-debug.log");
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        out.write(orca_.log());
        qInfo("Orca's debug log: %s", qPrintable(out.fileName()));
    }
    qInfo("the program: %s", qPrintable(app_.describe()));
}

QString TestScreenReader::transcript(int from)
{
    const QStringList said = orca_.said();
    return "\nOrca said:\n  " + said.mid(from).join("\n  ");
}

int TestScreenReader::hearFirst(const std::function<bool(const QString&)>& match, int from,
                                const QString& what)
{
    int found = -1;
    xdriver::waitUntil([&] {
        const QStringList said = orca_.said();
        for (int i = from; i < said.size(); ++i) {
            if (match(spoken(said[i]))) {
                found = i + 1;
                return true;
            }
        }
        return false;
    });
    if (found < 0)
        qWarning("Orca did not say %s:%s", qPrintable(what), qPrintable(transcript(from)));
    return found;
}

int TestScreenReader::hear(const QString& text, int from)
{
    const QString wanted = spoken(text);
    return hearFirst(
        [&](const QString& heard) { return heard.contains(wanted, Qt::CaseInsensitive); }, from,
        "\"" + wanted + "\"");
}

int TestScreenReader::hearAs(const QString& name, const QString& role, int from)
{
    const QStringList words = roleWords_.value(role);
    if (words.isEmpty()) {
        qWarning("no words known for the role %s", qPrintable(role));
        return -1;
    }
    return hearFirst(
        [&](const QString& heard) {
            return std::any_of(words.begin(), words.end(), [&](const QString& word) {
                return heard.contains(spoken(name) + " " + word, Qt::CaseInsensitive);
            });
        },
        from, "\"" + name + "\" as a " + role);
}

bool TestScreenReader::isAnswer(const QString& utterance, const QString& caption) const
{
    const QString heard = spoken(utterance);
    if (heard == caption)
        return true;
    if (!heard.startsWith(caption + " "))
        return false;
    for (const QString& word : roleWords_.value("radio button")) {
        if (heard.endsWith(" " + word))
            return true;
    }
    return false;
}

int TestScreenReader::times(const QString& text, int from, int to)
{
    const QString wanted = spoken(text);
    const QStringList said = orca_.said().mid(from, to - from);
    int count = 0;
    for (const QString& s : said)
        count += spoken(s).count(wanted);
    return count;
}

// Start window, About through the menu and back, twenty questions, the verdict, its Ok: each
// fixed text once, each question as it appears, each answer as the arrows reach it.
void TestScreenReader::wholeRunIsHeard()
{
    QVERIFY(QFile::copy(SAMPLE_QUESTIONS, dir_.filePath("q.txt")));
    const QString q = dir_.filePath("q.txt");
    const QString frm1 = app_.launch(PROGRAM, dir_.path(), program::kStart);
    QVERIFY2(!frm1.isEmpty(), qPrintable(app_.describe()));
    QVERIFY(app_.focus(frm1));

    // The start window: its caption, then its button with the introduction.
    int at = hearAs(program::kStart, "frame", 0);
    QVERIFY(at > 0);
    int next = hearAs("Перейти к тесту", "button", at);
    QVERIFY(next > 0);
    QVERIFY(hear(fixedText("Frm1"), at) > 0);
    at = next;

    // Help, About: the menu opens on its item, and the About window reads its text as it opens.
    QVERIFY(app_.keys(frm1, {"alt+Cyrillic_es"}));
    QVERIFY((at = hear(program::kAbout, at)) > 0);
    const int aboutFrom = at;
    QVERIFY(app_.keys(frm1, {"Cyrillic_o"}));
    const QString frm2 = app_.waitForWindow(program::kAbout);
    QVERIFY2(!frm2.isEmpty(), qPrintable(app_.describe()));
    QVERIFY(app_.focus(frm2));
    QVERIFY((at = hearAs(program::kAbout, "dialog", at)) > 0);
    QVERIFY((at = hearAs("Ok", "button", aboutFrom)) > 0);
    // Once; twice where the focus is heard coming back to the start window as the menu
    // closes: Orca 48 hears that after it has read the new dialog, and reads the dialog's
    // text again when the focus reaches its Ok. Our own windows add nothing to either.
    const bool focusCameBack = times("Перейти к тесту", aboutFrom, at) > 0;
    QVERIFY2(times(fixedText("Frm2"), aboutFrom, at) == (focusCameBack ? 2 : 1),
             qPrintable(transcript(aboutFrom)));

    // Its Ok, back to the start window, and the test. Only what comes after the key counts:
    // the start button may have been heard already, as the menu closed. The window comes back
    // with its caption, and with the focus where it was (in the same utterance or after it).
    at = std::max(at, static_cast<int>(orca_.said().size()));
    QVERIFY(app_.keys(frm2, {"space"}));
    QVERIFY(xdriver::waitUntil([&] { return app_.windows().size() == 1; }));
    QVERIFY(app_.focus(frm1));
    QVERIFY((at = hearAs(program::kStart, "frame", at)) > 0);
    QVERIFY((at = hearAs("Перейти к тесту", "button", at - 1)) > 0);
    QVERIFY(app_.keys(frm1, {"space"}));
    const QString frm4 = app_.waitForWindow(program::kTest);
    QVERIFY2(!frm4.isEmpty(), qPrintable(app_.describe()));
    QVERIFY(app_.focus(frm4));
    QVERIFY((at = hearAs(program::kTest, "frame", at)) > 0);
    QVERIFY((at = hearAs("Вопрос", "text", at)) > 0);
    QVERIFY((at = hear(questionText(q, 1), at - 1)) > 0);

    // Every question gets a score from 0 to 5 in turn: 46 in all, the 20 to 49 verdict.
    int total = 0;
    for (int n = 1; n <= 20; ++n) {
        const int score = (n - 1) % 6;
        total += score;
        // Tab enters the answers where the focus last left them; Up to the first, Down to the
        // score, each caption heard as it is reached.
        QVERIFY(app_.keys(frm4, {"Tab"}));
        QString heard;
        int index = -1;
        xdriver::waitUntil([&] {
            const QStringList said = orca_.said();
            for (int i = at; i < said.size() && index < 0; ++i) {
                for (int a = 0; a < 6; ++a) {
                    if (isAnswer(said[i], answer(a))) {
                        index = a;
                        at = i + 1;
                    }
                }
            }
            return index >= 0;
        });
        QVERIFY2(index >= 0,
                 qPrintable(QString("question %1: Tab reached no answer").arg(n) + transcript(at)));
        for (; index > 0; --index) {
            QVERIFY(app_.keys(frm4, {"Up"}));
            QVERIFY((at = hear(answer(index - 1), at)) > 0);
        }
        for (; index < score; ++index) {
            QVERIFY(app_.keys(frm4, {"Down"}));
            QVERIFY((at = hear(answer(index + 1), at)) > 0);
        }
        QVERIFY(app_.keys(frm4, {"space"}));
        QVERIFY((at = hear("selected", at)) > 0);
        QVERIFY(app_.keys(frm4, {"Tab"}));
        QVERIFY((at = hearAs("Выход", "button", at)) > 0);
        QVERIFY(app_.keys(frm4, {"Tab"}));
        QVERIFY((at = hearAs(QString::fromUtf8(fixed::kCyrillicOk), "button", at)) > 0);
        if (n == 20)
            break;

        // The next question as the first came: once, from its start, with no word of a
        // selection.
        const int okFrom = at;
        QVERIFY(app_.keys(frm4, {"space"}));
        QVERIFY((at = hear(questionText(q, n + 1), at)) > 0);
        QVERIFY(hearAs("Вопрос", "text", okFrom) > 0);
        const QStringList after = orca_.said().mid(okFrom, at - okFrom);
        for (const QString& s : after)
            QVERIFY2(!s.contains("selected", Qt::CaseInsensitive),
                     qPrintable(QString("question %1: ").arg(n + 1) + transcript(okFrom)));
        QVERIFY2(times(questionText(q, n + 1), okFrom, at) == 1, qPrintable(transcript(okFrom)));
    }
    QCOMPARE(total, 46);

    // The verdict reads itself as its window opens.
    const int verdictFrom = at;
    QVERIFY(app_.keys(frm4, {"space"}));
    const QString result = app_.waitForWindow("Результаы");
    QVERIFY2(!result.isEmpty(), qPrintable(app_.describe()));
    QVERIFY(app_.focus(result));
    QVERIFY((at = hearAs("Результаы", "dialog", at)) > 0);
    QVERIFY((at = hearAs("Ok", "button", verdictFrom)) > 0);
    QVERIFY2(times(fixedText("Frm5"), verdictFrom, at) == 1, qPrintable(transcript(verdictFrom)));
    QVERIFY2(times(fixedText("Frm8"), verdictFrom, at) == 0, qPrintable(transcript(verdictFrom)));

    QVERIFY(app_.keys(result, {"space"}));
    QCOMPARE(app_.exitStatus(), 0);

    const QStringList said = orca_.said();
    for (const QString& s : said)
        QVERIFY2(!looksLikeMojibake(s), qPrintable(s));
    qInfo("%s", qPrintable(transcript(0)));
}

QTEST_GUILESS_MAIN(TestScreenReader)
#include "tst_screenreader.moc"

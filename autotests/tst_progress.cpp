// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "answers.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <questionnaire/progress.h>
#include <questionnaire/question.h>
#include <questionnaire/testwindow.h>

using questionnaire::Outcome;
using questionnaire::Progress;
using questionnaire::Result;

// Runs Progress against a window that only records, and checks the running total, the order of
// effects on the window and how a run ends. Each test hands a FakeWindow to a Progress, calls
// begin, then alternates chooseAnswer and confirm, up to twenty times for a full run. The window's
// log, text and finished fields show what Progress asked for, while its vopros decides whether a
// question arrives, ends the run or comes from a real file. An ending inside the run comes back as
// the returned Outcome; a verdict arrives through finish.
Q_DECLARE_METATYPE(Result)

namespace {

const char* nameOf(Result r)
{
    switch (r) {
    case Result::Frm8:
        return "Frm8";
    case Result::Frm5:
        return "Frm5";
    case Result::Frm6:
        return "Frm6";
    case Result::Frm7:
        return "Frm7";
    }
    // Reached only by a value outside the four enumerators, since each of those returns above.
    return "?";
}

// Records every effect the test asks of its window, in order, as short words.
class FakeWindow : public questionnaire::TestWindow
{
public:
    QStringList log;
    QString text;
    // Empty until finish is called, which tells a run cut short from one that reached a verdict.
    std::optional<Result> finished;
    // Question number whose read ends the run, and how.
    int endAt = 0;
    // Returned by vopros when n equals endAt. The default endAt of 0 matches no question, because
    // numbering starts at 1.
    Outcome endWith;
    // When set, questions come from this file through the real reader.
    std::filesystem::path file;

    // The call is logged before anything can fail, so a read that ends the run is still the last
    // entry. A file, when set, takes precedence over endAt.
    Outcome vopros(std::int16_t n) override
    {
        log << QString("vopros %1").arg(n);
        if (!file.empty()) {
            const auto read = questions::readQuestion(file, n);
            if (read.status == questions::Read::Status::Shown)
                text = QString::fromStdU16String(read.text);
            return questionnaire::outcomeOf(read);
        }
        if (n == endAt)
            return endWith;
        // Set without a log entry, so "text" entries in the log come only from setQuestionText.
        text = QString("Q%1").arg(n);
        return {};
    }
    void setQuestionText(std::u16string_view t) override
    {
        text = QString::fromStdU16String(std::u16string(t));
        log << "text '" + text + "'";
    }
    void clearAnswers() override { log << "clear"; }
    void setOkVisible(bool visible) override { log << (visible ? "ok shown" : "ok hidden"); }
    void finish(Result r) override
    {
        finished = r;
        log << QString("finish ") + nameOf(r);
    }
};

} // namespace

class TestProgress : public QObject
{
    Q_OBJECT

private slots:
    void wholeRunEndsInTheBandOfTheTotal_data();
    void wholeRunEndsInTheBandOfTheTotal();
    void onlyTheLastChoiceBeforeOkCounts();
    void effectsOfEachOperationInOrder();
    void endInsideAnOperationStopsIt_data();
    void endInsideAnOperationStopsIt();
    void failedChecksAreFaults();
    void questionsComeFromTheFile();
    void missingFileEndsTheRunAtBegin();
};

// Both sides of each band edge: up to 19 gives Frm8, 20 to 49 Frm5, 50 to 79 Frm6, and 80 to 100
// Frm7.
void TestProgress::wholeRunEndsInTheBandOfTheTotal_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<Result>("result");
    QTest::newRow("0: all 'not me'") << 0 << Result::Frm8;
    QTest::newRow("19") << 19 << Result::Frm8;
    QTest::newRow("20") << 20 << Result::Frm5;
    QTest::newRow("49") << 49 << Result::Frm5;
    QTest::newRow("50") << 50 << Result::Frm6;
    QTest::newRow("79") << 79 << Result::Frm6;
    QTest::newRow("80") << 80 << Result::Frm7;
    QTest::newRow("100: all 'always'") << 100 << Result::Frm7;
}

void TestProgress::wholeRunEndsInTheBandOfTheTotal()
{
    QFETCH(int, total);
    QFETCH(Result, result);
    FakeWindow w;
    Progress p(w);
    QVERIFY(p.begin().ok());
    for (int score : answersFor(total)) {
        QVERIFY(!w.finished);
        QVERIFY(p.chooseAnswer(static_cast<std::int16_t>(score)).ok());
        QVERIFY(p.confirm().ok());
    }
    QCOMPARE(p.summa(), total);
    // The number has moved one past the twentieth question.
    QCOMPARE(p.nomer(), 21);
    QCOMPARE(w.finished, std::optional(result));
    // finished keeps just the latest verdict, so the log is counted to rule out a second call.
    QCOMPARE(w.log.count(QString("finish ") + nameOf(result)), 1);
}

// A second choice replaces the first: 4 and then 1 leave the total at 0 until confirm adds 1.
void TestProgress::onlyTheLastChoiceBeforeOkCounts()
{
    FakeWindow w;
    Progress p(w);
    QVERIFY(p.begin().ok());
    QVERIFY(p.chooseAnswer(4).ok());
    QVERIFY(p.chooseAnswer(1).ok());
    QCOMPARE(p.summa(), 0); // choosing alone adds nothing
    QVERIFY(p.confirm().ok());
    QCOMPARE(p.summa(), 1);
    // Starts at a value that is no valid score, so the comparison shows that otvet wrote to it.
    std::int16_t stored = -1;
    QVERIFY(p.otvet(1, stored).ok());
    QCOMPARE(stored, 1);
}

void TestProgress::effectsOfEachOperationInOrder()
{
    FakeWindow w;
    Progress p(w);
    QVERIFY(p.begin().ok());
    QCOMPARE(w.log, QStringList({"vopros 1", "ok hidden"}));

    // chooseAnswer accounts for "ok shown" alone; the other four entries come from confirm, which
    // blanks the old question before it reads the next.
    for (int n = 1; n <= 19; ++n) {
        w.log.clear();
        QVERIFY(p.chooseAnswer(2).ok());
        QVERIFY(p.confirm().ok());
        QCOMPARE(w.log, QStringList({"ok shown", "text ' '", "clear",
                                     QString("vopros %1").arg(n + 1), "ok hidden"}));
        QCOMPARE(w.text, QString("Q%1").arg(n + 1));
    }

    // The twentieth Ok reads no further question and goes straight to the verdict.
    w.log.clear();
    // Twenty answers of 2 make 40, inside the band of Frm5.
    QVERIFY(p.chooseAnswer(2).ok());
    QVERIFY(p.confirm().ok());
    QCOMPARE(w.log, QStringList({"ok shown", "text ' '", "clear", "ok hidden", "finish Frm5"}));
}

void TestProgress::endInsideAnOperationStopsIt_data()
{
    QTest::addColumn<int>("endAt");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("lastEffects");
    const int noData = int(Outcome::Kind::NoData);
    const int fault = int(Outcome::Kind::Fault);
    QTest::newRow("no data at Begin") << 1 << noData << QStringList{"vopros 1"};
    QTest::newRow("unreadable at Begin") << 1 << fault << QStringList{"vopros 1"};
    // The log stops at the failed read: no "ok hidden" follows it, as it would after a successful
    // one.
    QTest::newRow("no data after an answer")
        << 7 << noData << QStringList{"ok shown", "text ' '", "clear", "vopros 7"};
    QTest::newRow("unreadable at the last question")
        << 20 << fault << QStringList{"ok shown", "text ' '", "clear", "vopros 20"};
}

// With endAt 1, begin itself fails and the loop never runs. With endAt 7, six answers are
// confirmed, and the sixth confirm fails on reading question 7.
void TestProgress::endInsideAnOperationStopsIt()
{
    QFETCH(int, endAt);
    QFETCH(int, kind);
    QFETCH(QStringList, lastEffects);
    FakeWindow w;
    w.endAt = endAt;
    w.endWith = {Outcome::Kind(kind), "detail"};
    Progress p(w);

    Outcome o = p.begin();
    while (o.ok()) {
        // Cleared each round, so that at the end the log holds the effects of the last operation
        // alone.
        w.log.clear();
        QVERIFY(p.chooseAnswer(3).ok());
        o = p.confirm();
    }
    QCOMPARE(int(o.kind), kind);
    QCOMPARE(o.detail, std::string("detail"));
    QCOMPARE(w.log, lastEffects);
    QVERIFY(!w.finished);
}

void TestProgress::failedChecksAreFaults()
{
    FakeWindow w;
    Progress p(w);
    // Before Begin there is no question 0 to confirm or answer.
    QCOMPARE(p.confirm().kind, Outcome::Kind::Fault);
    QCOMPARE(p.chooseAnswer(1).kind, Outcome::Kind::Fault);
    QVERIFY(p.begin().ok());
    // Scores go up to 5. A refused choice changes nothing that matters later: the full run below
    // still succeeds and totals exactly 100.
    QCOMPARE(p.chooseAnswer(6).kind, Outcome::Kind::Fault);
    QCOMPARE(p.chooseAnswer(-1).kind, Outcome::Kind::Fault);
    std::int16_t score = 0;
    QCOMPARE(p.otvet(21, score).kind, Outcome::Kind::Fault);
    for (int n = 1; n <= 20; ++n) {
        QVERIFY(p.chooseAnswer(5).ok());
        QVERIFY(p.confirm().ok());
    }
    // After the twentieth Ok, nomer is 21: an answer now would index past otvet.
    const Outcome late = p.chooseAnswer(5);
    QCOMPARE(late.kind, Outcome::Kind::Fault);
    QVERIFY(QString::fromStdString(late.detail).contains("21"));
    QCOMPARE(p.confirm().kind, Outcome::Kind::Fault);
    QCOMPARE(p.summa(), 100);
}

void TestProgress::questionsComeFromTheFile()
{
    QTemporaryDir dir;
    QFile f(dir.filePath("q.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Records have no separators: each is 255 bytes, padded with spaces, so three questions make
    // 765 bytes.
    for (const char* q : {"  one  ", "two", "three"})
        f.write(QByteArray(q).leftJustified(255, ' '));
    // Flushes the records to disk before the reader opens the file by its path.
    f.close();

    FakeWindow w;
    w.file = dir.filePath("q.txt").toStdString();
    Progress p(w);
    QVERIFY(p.begin().ok());
    QStringList seen{w.text};
    for (int n = 1; n <= 20; ++n) {
        QVERIFY(p.chooseAnswer(1).ok());
        QVERIFY(p.confirm().ok());
        // The twentieth confirm reads no question, so the text then is only the blank that confirm
        // set.
        if (n < 20)
            seen << w.text;
    }
    // Outer spaces are trimmed, and questions 4 to 20, past the end of the file, are shown as
    // empty. An empty text differs from the single space confirm sets, so each of them was really
    // read.
    QStringList expected{"one", "two", "three"};
    while (expected.size() < 20)
        expected << "";
    QCOMPARE(seen, expected);
    QCOMPARE(w.finished, std::optional(Result::Frm5));
}

void TestProgress::missingFileEndsTheRunAtBegin()
{
    QTemporaryDir dir;
    FakeWindow w;
    w.file = dir.filePath("q.txt").toStdString();
    Progress p(w);
    const Outcome o = p.begin();
    QCOMPARE(o.kind, Outcome::Kind::NoData);
    QCOMPARE(QString::fromStdString(o.detail), dir.filePath("q.txt"));
    QCOMPARE(w.log, QStringList{"vopros 1"});
    // QFileInfo gives 0 for an absent file as well as for an empty one, so either passes here.
    QCOMPARE(QFileInfo(dir.filePath("q.txt")).size(), 0);
}

QTEST_APPLESS_MAIN(TestProgress)
#include "tst_progress.moc"

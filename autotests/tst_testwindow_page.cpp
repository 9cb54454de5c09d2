// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's test window over a fake of its elements: the real question file in a working
// folder of the test's own, each of the run's ends as the page is told it, and no event taken
// once the run is over.

#include "answers.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <page/testwindow_page.h>

namespace {

// Every call the window makes of the page's elements, in order, as short words.
class FakeElements : public page::Elements
{
public:
    QStringList log;
    QString question;

    void setQuestion(std::u16string_view text) override
    {
        question = QString::fromStdU16String(std::u16string(text));
        log << "question";
    }
    void clearAnswers() override { log << "clear"; }
    void setOkVisible(bool visible) override { log << (visible ? "ok shown" : "ok hidden"); }
    void showVerdict(questionnaire::Result result) override
    {
        log << QString("verdict %1").arg(static_cast<int>(result));
    }
    void end(int status, const std::string& report) override
    {
        log << QString("end %1").arg(status);
        this->report = QString::fromStdString(report);
    }
    QString report;
};

// q.txt in the working folder: twenty questions, "Вопрос 1" to "Вопрос 20", as 255-byte
// Windows-1251 records.
bool writeTwentyQuestions()
{
    QByteArray file;
    for (int n = 1; n <= 20; ++n) {
        QByteArray record = "\xc2\xee\xef\xf0\xee\xf1 " + QByteArray::number(n); // «Вопрос n»
        record.append(QByteArray(255 - record.size(), ' '));
        file += record;
    }
    QFile q("q.txt");
    return q.open(QIODevice::WriteOnly) && q.write(file) == file.size();
}

} // namespace

class TestTestWindowPage : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(QDir::setCurrent(dir_.path()));
        QFile::remove("q.txt");
        QDir().rmdir("q.txt");
    }
    void aRunReachesTheVerdictOfItsTotal_data();
    void aRunReachesTheVerdictOfItsTotal();
    void aFileWithoutDataEndsTheRunQuietly();
    void aFileThatCannotBeReadIsReported();
    void noEventCountsOnceTheRunIsOver();

private:
    QTemporaryDir dir_;
};

void TestTestWindowPage::aRunReachesTheVerdictOfItsTotal_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("verdict"); // in the order of questionnaire::Result
    QTest::newRow("19") << 19 << 0;
    QTest::newRow("20") << 20 << 1;
    QTest::newRow("79") << 79 << 2;
    QTest::newRow("80") << 80 << 3;
}

// Each question shown with «Ок» hidden, «Ок» with each answer, and the verdict after the 20th.
void TestTestWindowPage::aRunReachesTheVerdictOfItsTotal()
{
    QFETCH(int, total);
    QFETCH(int, verdict);
    QVERIFY(writeTwentyQuestions());

    FakeElements elements;
    page::TestWindow window(elements);
    QVERIFY(window.load());
    QCOMPARE(elements.log, QStringList({"question", "ok hidden"}));
    const QList<int> scores = answersFor(total);
    for (int n = 1; n <= 20; ++n) {
        QCOMPARE(elements.question, QString("Вопрос %1").arg(n));
        elements.log.clear();
        // A change of mind before «Ок» counts the last answer only.
        QVERIFY(window.choose(5 - scores[n - 1]));
        QVERIFY(window.choose(scores[n - 1]));
        QCOMPARE(elements.log, QStringList({"ok shown", "ok shown"}));
        elements.log.clear();
        const bool more = window.confirm();
        QCOMPARE(more, n < 20);
        if (more)
            QCOMPARE(elements.log, QStringList({"question", "clear", "question", "ok hidden"}));
    }
    QCOMPARE(elements.log,
             QStringList({"question", "clear", "ok hidden", QString("verdict %1").arg(verdict)}));
}

void TestTestWindowPage::aFileWithoutDataEndsTheRunQuietly()
{
    for (const bool missing : {true, false}) {
        if (!missing) {
            QFile empty("q.txt");
            QVERIFY(empty.open(QIODevice::WriteOnly));
        }
        FakeElements elements;
        page::TestWindow window(elements);
        QVERIFY(!window.load());
        QCOMPARE(elements.log, QStringList{"end 1"});
        QCOMPARE(elements.report, QString());
        QCOMPARE(QFileInfo("q.txt").size(), 0); // a missing file is left behind empty
    }
}

void TestTestWindowPage::aFileThatCannotBeReadIsReported()
{
    QVERIFY(QDir().mkdir("q.txt"));
    FakeElements elements;
    page::TestWindow window(elements);
    QVERIFY(!window.load());
    QCOMPARE(elements.log, QStringList{"end 2"});
    QVERIFY2(elements.report.contains("q.txt"), qPrintable(elements.report));
}

// The page may still hand on an event it had queued as the run ended: it changes nothing.
void TestTestWindowPage::noEventCountsOnceTheRunIsOver()
{
    QVERIFY(writeTwentyQuestions());
    FakeElements elements;
    page::TestWindow window(elements);
    QVERIFY(window.load());
    for (const int notAnAnswer : {-1, 6, 100}) {
        elements.log.clear();
        QVERIFY(!window.choose(notAnAnswer));
        QCOMPARE(elements.log, QStringList());
    }
    for (int n = 1; n <= 20; ++n) {
        QVERIFY(window.choose(1));
        window.confirm();
    }
    QVERIFY(elements.log.last().startsWith("verdict"));
    elements.log.clear();
    QVERIFY(!window.choose(2));
    QVERIFY(!window.confirm());
    QCOMPARE(elements.log, QStringList());
}

QTEST_GUILESS_MAIN(TestTestWindowPage)
#include "tst_testwindow_page.moc"

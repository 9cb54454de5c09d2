// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "answers.h"
#include "fixedtexts.h"
#include "twips.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEngine>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>
#include <app/windowset.h>
#include <cmath>
#include <windows/frm1.h>
#include <windows/frm2.h>
#include <windows/frm4.h>
#include <windows/resultwindow.h>

namespace {

// One 255-byte, space-padded record per question: "Q<n> вопрос" in Windows-1251.
QByteArray questionFile(int count)
{
    QByteArray records;
    for (int n = 1; n <= count; ++n)
        records += (QByteArray("Q") + QByteArray::number(n) + " \xE2\xEE\xEF\xF0\xEE\xF1")
                       .leftJustified(255, ' ');
    return records;
}

QString questionText(int n)
{
    return QString("Q%1 вопрос").arg(n);
}

QStringList visibleWindows()
{
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            names << w->objectName();
    }
    names.sort();
    return names;
}

double luminance(QColor c)
{
    auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(QColor a, QColor b)
{
    double la = luminance(a), lb = luminance(b);
    if (la < lb)
        std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

QPalette darkPalette()
{
    QPalette p;
    const QColor window(0x35, 0x35, 0x35), base(0x2a, 0x2a, 0x2a), text(0xee, 0xee, 0xee);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, Qt::black);
    return p;
}

} // namespace

class TestWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void wholeRunEndsInTheVerdictOfItsBand_data();
    void wholeRunEndsInTheVerdictOfItsBand();
    void okOnlyAfterAnAnswerAndOnlyTheLastAnswerCounts();
    void arrowKeysChooseWithinTheGroup();
    void typedTextIsOverwrittenAndIgnored();
    void exitEndsTheRunAtAnyQuestion_data();
    void exitEndsTheRunAtAnyQuestion();
    void frameClose_data();
    void frameClose();
    void aboutIsOneModelessWindow();
    void menuExitShowsNothingElse();
    void questionFileWithoutDataEndsSilently();
    void questionFileShorterThanARecord();
    void unreadableQuestionFileIsReported();
    void layoutFollowsTheTwipTable_data();
    void layoutFollowsTheTwipTable();
    void focusOrder();
    void okByKeyboardLeavesTheNextQuestionUnselected();
    void backFromAboutTheFocusIsOnTheStartButton();
    void everyTextIsShownWhole();
    void everySampleQuestionFitsItsBox();
    void questionOverflowIsMeasuredToThePixel();
    void fixedTextsAreAsTheTableHasThem();
    void textLook_data();
    void textLook();
    void aboutByItsMnemonics();
    void textsAreLegible_data();
    void textsAreLegible();
    void everyControlHasANameAndItsRole();
    void everyWindowHasTheIcon();
    void scaledWindowsKeepTheirLogicalLayout();

private:
    void startTest();
    void answer(int score);
    void confirm();
    void reachResult(int total);
    std::vector<QWidget*> allWindows();

    std::unique_ptr<QTemporaryDir> dir_;
    QString previousDir_;
    std::unique_ptr<WindowSet> set_;
    QList<int> statuses_;
    QStringList reports_;
};

void TestWindows::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    previousDir_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_->path()));
    QFile q("q.txt");
    QVERIFY(q.open(QIODevice::WriteOnly));
    q.write(questionFile(20));
    q.close();

    statuses_.clear();
    reports_.clear();
    set_ = std::make_unique<WindowSet>(
        [this](int status) { statuses_ << status; },
        [this](const QString& report, const std::function<void()>& seen) {
            reports_ << report;
            seen();
        });
    set_->start();
    QVERIFY(QTest::qWaitForWindowExposed(set_->frm1()));
}

void TestWindows::cleanup()
{
    set_.reset();
    QDir::setCurrent(previousDir_);
    dir_.reset();
}

void TestWindows::startTest()
{
    QTest::mouseClick(set_->frm1()->Cmd1, Qt::LeftButton);
    QVERIFY(set_->frm4());
}

void TestWindows::answer(int score)
{
    QRadioButton* option = set_->frm4()->Option[static_cast<std::size_t>(score)];
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
}

void TestWindows::confirm()
{
    QTest::mouseClick(set_->frm4()->Cmd4, Qt::LeftButton);
}

void TestWindows::reachResult(int total)
{
    startTest();
    for (int score : answersFor(total)) {
        answer(score);
        confirm();
    }
    QVERIFY(set_->result());
}

std::vector<QWidget*> TestWindows::allWindows()
{
    // Loads every window the way the run does: About from the menu, a verdict at the end.
    set_->frm1()->mnuTestSpravkaProgramm->trigger();
    std::vector<QWidget*> windows{set_->frm1(), set_->frm2()};
    startTest();
    windows.push_back(set_->frm4());
    for (questionnaire::Result r : {questionnaire::Result::Frm8, questionnaire::Result::Frm5,
                                    questionnaire::Result::Frm6, questionnaire::Result::Frm7})
        windows.push_back(new ResultWindow(r, set_->frm4()));
    return windows;
}

void TestWindows::wholeRunEndsInTheVerdictOfItsBand_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("verdict");
    auto row = [](int total, const char* window, const char* button) {
        using fixed::Kind;
        QTest::addRow("%d", total) << total << window << fixed::textOf(window, Kind::Caption)
                                   << button << fixed::textOf(window, Kind::Label);
    };
    row(0, "Frm8", "Cmd1");
    row(19, "Frm8", "Cmd1");
    row(20, "Frm5", "Cmd1");
    row(49, "Frm5", "Cmd1");
    row(50, "Frm6", "cmd5");
    row(79, "Frm6", "cmd5");
    row(80, "Frm7", "Cmd1");
    row(100, "Frm7", "Cmd1");
}

void TestWindows::wholeRunEndsInTheVerdictOfItsBand()
{
    QFETCH(int, total);
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QFETCH(QString, button);
    QFETCH(QString, verdict);

    startTest();
    QCOMPARE(visibleWindows(), QStringList{"Frm4"});
    int n = 1;
    for (int score : answersFor(total)) {
        QCOMPARE(set_->frm4()->Text1->text(), questionText(n++));
        answer(score);
        confirm();
    }
    ResultWindow* result = set_->result();
    QVERIFY(result);
    QCOMPARE(visibleWindows(), QStringList{window});
    QCOMPARE(result->windowTitle(), caption);
    QCOMPARE(result->button->objectName(), button);
    QCOMPARE(result->button->text(), fixed::kLatinOk);
    QCOMPARE(result->Label1->text(), fixed::shown(verdict));
    QVERIFY(statuses_.isEmpty());

    QTest::mouseClick(result->button, Qt::LeftButton);
    QCOMPARE(statuses_, QList<int>{0});
    QCOMPARE(visibleWindows(), QStringList{});
}

void TestWindows::okOnlyAfterAnAnswerAndOnlyTheLastAnswerCounts()
{
    startTest();
    Frm4* frm4 = set_->frm4();
    for (int n = 1; n <= 20; ++n) {
        QVERIFY(!frm4->Cmd4->isVisible());
        for (QRadioButton* option : frm4->Option)
            QVERIFY(!option->isChecked());
        answer(4);
        QVERIFY(frm4->Cmd4->isVisible());
        answer(1);
        QVERIFY(frm4->Cmd4->isVisible());
        QVERIFY(frm4->Option[1]->isChecked() && !frm4->Option[4]->isChecked());
        confirm();
        QCOMPARE(frm4->progress().summa(), n < 20 ? n : 20);
    }
    QCOMPARE(set_->result()->objectName(), "Frm5");
}

void TestWindows::arrowKeysChooseWithinTheGroup()
{
    startTest();
    Frm4* frm4 = set_->frm4();
    QVERIFY(QTest::qWaitForWindowActive(frm4));
    answer(0);
    QCOMPARE(QApplication::focusWidget(), frm4->Option[0]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QVERIFY(frm4->Option[1]->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QVERIFY(frm4->Option[2]->isChecked());
    confirm();
    QCOMPARE(frm4->progress().summa(), 2);
}

void TestWindows::typedTextIsOverwrittenAndIgnored()
{
    startTest();
    Frm4* frm4 = set_->frm4();
    QTest::keyClick(frm4->Text1, Qt::Key_End);
    QTest::keyClicks(frm4->Text1, " 55555");
    QCOMPARE(frm4->Text1->text(), questionText(1) + " 55555");
    QVERIFY(!frm4->Cmd4->isVisible());
    answer(3);
    confirm();
    QCOMPARE(frm4->Text1->text(), questionText(2));
    QCOMPARE(frm4->progress().summa(), 3);
}

void TestWindows::exitEndsTheRunAtAnyQuestion_data()
{
    QTest::addColumn<int>("question");
    QTest::addColumn<bool>("answered");
    QTest::newRow("first, unanswered") << 1 << false;
    QTest::newRow("seventh, answered") << 7 << true;
    QTest::newRow("twentieth, answered") << 20 << true;
}

void TestWindows::exitEndsTheRunAtAnyQuestion()
{
    QFETCH(int, question);
    QFETCH(bool, answered);
    startTest();
    for (int n = 1; n < question; ++n) {
        answer(5);
        confirm();
    }
    if (answered)
        answer(5);
    QTest::mouseClick(set_->frm4()->Cmd1, Qt::LeftButton);
    QCOMPARE(statuses_, QList<int>{0});
    QVERIFY(!set_->result());
    QCOMPARE(visibleWindows(), QStringList{});
}

void TestWindows::frameClose_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<QStringList>("stillVisible");
    QTest::newRow("start window ends the run") << "Frm1" << QList<int>{0} << QStringList{};
    QTest::newRow("About only hides") << "Frm2" << QList<int>{} << QStringList{"Frm1"};
    QTest::newRow("test window ends the run") << "Frm4" << QList<int>{0} << QStringList{};
    QTest::newRow("verdict window ends the run") << "Frm7" << QList<int>{0} << QStringList{};
}

void TestWindows::frameClose()
{
    QFETCH(QString, window);
    QFETCH(QList<int>, statuses);
    QFETCH(QStringList, stillVisible);
    QWidget* target = set_->frm1();
    if (window == "Frm2") {
        set_->frm1()->mnuTestSpravkaProgramm->trigger();
        target = set_->frm2();
    } else if (window == "Frm4") {
        startTest();
        target = set_->frm4();
    } else if (window == "Frm7") {
        reachResult(100);
        target = set_->result();
    }
    QVERIFY(target->isVisible());
    target->close();
    QCOMPARE(statuses_, statuses);
    QCOMPARE(visibleWindows(), stillVisible);
}

void TestWindows::aboutIsOneModelessWindow()
{
    Frm1* frm1 = set_->frm1();
    frm1->mnuTestSpravkaProgramm->trigger();
    Frm2* about = set_->frm2();
    QVERIFY(about && about->isVisible());
    QVERIFY(!about->isModal());
    frm1->mnuTestSpravkaProgramm->trigger();
    QCOMPARE(set_->frm2(), about);
    QCOMPARE(visibleWindows(), QStringList({"Frm1", "Frm2"}));

    QTest::mouseClick(about->Cmd1, Qt::LeftButton);
    QCOMPARE(visibleWindows(), QStringList{"Frm1"});
    frm1->mnuTestSpravkaProgramm->trigger();
    QCOMPARE(set_->frm2(), about);
    QCOMPARE(visibleWindows(), QStringList({"Frm1", "Frm2"}));

    // It may stay open while the test runs, and its Ok leaves the test alone.
    startTest();
    answer(2);
    QCOMPARE(visibleWindows(), QStringList({"Frm2", "Frm4"}));
    QTest::mouseClick(about->Cmd1, Qt::LeftButton);
    QCOMPARE(visibleWindows(), QStringList{"Frm4"});
    QVERIFY(set_->frm4()->Cmd4->isVisible());
    QVERIFY(statuses_.isEmpty());
}

void TestWindows::menuExitShowsNothingElse()
{
    Frm1* frm1 = set_->frm1();
    QList<QAction*> bar = frm1->menuBar()->actions();
    QCOMPARE(bar.size(), 2);
    QCOMPARE(bar[0], frm1->mnuTestExit);
    QVERIFY(!bar[0]->menu()); // a command on the bar itself, no drop-down
    QCOMPARE(bar[1]->menu()->actions(), QList<QAction*>{frm1->mnuTestSpravkaProgramm});

    frm1->activateWindow();
    QTest::sendKeyEvent(QTest::Click, frm1, Qt::Key(0x0412), QString("в"),
                        Qt::AltModifier); // Alt+В
    QCOMPARE(statuses_, QList<int>{0});
    QCOMPARE(visibleWindows(), QStringList{});
    QVERIFY(!set_->frm2() && !set_->frm4());
}

void TestWindows::questionFileWithoutDataEndsSilently()
{
    QVERIFY(QFile::remove("q.txt"));
    startTest();
    QCOMPARE(statuses_, QList<int>{1});
    QVERIFY(reports_.isEmpty());
    QCOMPARE(visibleWindows(), QStringList{});
    QVERIFY(QFile::exists("q.txt"));
    QCOMPARE(QFileInfo("q.txt").size(), 0);
}

// 1 to 254 bytes hold data: question 1 shows them, the rest come up empty, the run ends in a
// verdict.
void TestWindows::questionFileShorterThanARecord()
{
    for (const QByteArray& bytes : {QByteArray("\xDF"), QByteArray(253, '-') + "\xDF"}) {
        cleanup();
        init();
        QFile q("q.txt");
        QVERIFY(q.open(QIODevice::WriteOnly | QIODevice::Truncate));
        q.write(bytes);
        q.close();
        startTest();
        QVERIFY(statuses_.isEmpty());
        QCOMPARE(set_->frm4()->Text1->text(), QString(bytes.size() - 1, '-') + "Я");
        for (int n = 1; n <= 20; ++n) {
            if (n > 1)
                QCOMPARE(set_->frm4()->Text1->text(), QString());
            answer(1);
            confirm();
        }
        QVERIFY(set_->result() && set_->result()->isVisible());
        QVERIFY(statuses_.isEmpty());
    }
}

void TestWindows::unreadableQuestionFileIsReported()
{
    startTest();
    answer(1);
    QVERIFY(QFile::remove("q.txt"));
    QVERIFY(QDir().mkdir("q.txt"));
    confirm();
    QCOMPARE(reports_.size(), 1);
    QVERIFY2(reports_[0].contains(QDir::toNativeSeparators(QDir::current().filePath("q.txt"))),
             qPrintable(reports_[0]));
    QCOMPARE(statuses_, QList<int>{2});
    QCOMPARE(visibleWindows(), QStringList{});
}

void TestWindows::layoutFollowsTheTwipTable_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("twips");
    for (const twips::Place& p : twips::kPlaces) {
        QTest::addRow("%s.%s", p.window, p.control)
            << p.window << p.control << QRect(p.left, p.top, p.width, p.height);
    }
}

void TestWindows::layoutFollowsTheTwipTable()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QRect, twips);
    QWidget* w = nullptr;
    for (QWidget* candidate : allWindows()) {
        if (candidate->objectName() == window)
            w = candidate;
    }
    QVERIFY(w);
    // Frm1's client area is below the menu bar.
    QWidget* client = window == "Frm1" ? set_->frm1()->client() : w;
    auto px = [](int t) { return qRound(t / 15.0); };
    const QRect expected(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height()));
    if (control.isEmpty()) {
        QCOMPARE(client->size(), expected.size());
        return;
    }
    auto* c = client->findChild<QWidget*>(control);
    QVERIFY(c);
    QCOMPARE(QRect(c->mapTo(client, QPoint(0, 0)), c->size()), expected);
}

void TestWindows::focusOrder()
{
    startTest();
    Frm4* frm4 = set_->frm4();
    QVERIFY(QTest::qWaitForWindowActive(frm4));
    QCOMPARE(QApplication::focusWidget(), frm4->Text1);
    QStringList chain;
    QWidget* w = frm4->Text1;
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w != frm4->Text1);
    QCOMPARE(chain, QStringList({"Text1", "Option1", "Option2", "Option3", "Option4", "Option5",
                                 "Option6", "Cmd1", "Cmd4"}));
}

// Ок pressed from the keyboard hides itself; the focus goes back to the question box, which must
// show the next question as the first: nothing selected, from its start. After the last, the
// focus goes with the window, not to a question box left blank.
void TestWindows::okByKeyboardLeavesTheNextQuestionUnselected()
{
    startTest();
    Frm4* frm4 = set_->frm4();
    QVERIFY(QTest::qWaitForWindowActive(frm4));
    for (int n = 1; n <= 20; ++n) {
        answer(2);
        frm4->Cmd4->setFocus(Qt::TabFocusReason);
        QTest::keyClick(frm4->Cmd4, Qt::Key_Space);
        if (n == 20)
            break;
        QCOMPARE(QApplication::focusWidget(), frm4->Text1);
        QCOMPARE(frm4->Text1->text(), questionText(n + 1));
        QVERIFY2(!frm4->Text1->hasSelectedText(), qPrintable(frm4->Text1->selectedText()));
        QCOMPARE(frm4->Text1->cursorPosition(), 0);
    }
    QVERIFY(frm4->isHidden());
    QVERIFY(!frm4->Text1->hasFocus());
    QVERIFY(set_->result());
}

// About opened from the menu by keys: the menu bar had the focus when the start window went
// inactive, and Space must start the test once the start window is back.
void TestWindows::backFromAboutTheFocusIsOnTheStartButton()
{
    Frm1* frm1 = set_->frm1();
    frm1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frm1));
    frm1->menuBar()->setFocus(Qt::ShortcutFocusReason); // as Alt+С leaves it
    frm1->mnuTestSpravkaProgramm->trigger();
    set_->frm2()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(set_->frm2()));
    QTest::keyClick(set_->frm2()->Cmd1, Qt::Key_Space);
    QVERIFY(set_->frm2()->isHidden());
    frm1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frm1));
    QCOMPARE(QApplication::focusWidget(), frm1->Cmd1);
    QTest::keyClick(frm1->Cmd1, Qt::Key_Space);
    QVERIFY(set_->frm4() && set_->frm4()->isVisible());
}

namespace {

// Records where the toolkit puts each run of text as it paints a widget, whatever clips it: a
// paint device that draws nothing, only notes the rectangle of every text item laid out.
class TextRuns : public QPaintDevice
{
public:
    explicit TextRuns(const QWidget* like) : like_(like) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    const QList<QRectF>& runs() const { return engine_.runs; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return like_->width();
        case PdmHeight:
            return like_->height();
        case PdmDpiX:
            return like_->logicalDpiX();
        case PdmDpiY:
            return like_->logicalDpiY();
        case PdmPhysicalDpiX:
            return like_->physicalDpiX();
        case PdmPhysicalDpiY:
            return like_->physicalDpiY();
        case PdmDepth:
            return like_->depth();
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        // Frames and shapes are no text; the defaults would call each other without end.
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            const QRectF run(at.x(), at.y() - item.ascent(), item.width(),
                             item.ascent() + item.descent());
            runs << state->transform().mapRect(run);
        }
        Type type() const override { return User; }
        QList<QRectF> runs;
    };
    const QWidget* like_;
    mutable Engine engine_;
};

} // namespace

// Each static text as the toolkit lays it out and paints it, with the label's own settings:
// every line inside the label, none cut off below or at the sides. A button's caption likewise
// inside the button.
void TestWindows::everyTextIsShownWhole()
{
    for (QWidget* window : allWindows()) {
        QList<QWidget*> texts;
        for (QLabel* label : window->findChildren<QLabel*>())
            texts << label;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (!button->text().isEmpty()) // not the menu bar's extension arrow
                texts << button;
        }
        for (QWidget* w : texts) {
            if (w->window() != window) // a verdict window made a child of the test window
                continue;
            const QString where = window->objectName() + "." + w->objectName();
            auto* label = qobject_cast<QLabel*>(w);
            const QRectF room = label ? QRectF(label->contentsRect()) : QRectF(w->rect());
            TextRuns painted(w);
            w->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
            QVERIFY2(!painted.runs().isEmpty(), qPrintable(where + " painted no text"));
            QRectF all;
            for (const QRectF& run : painted.runs())
                all |= run;
            // Half a pixel for rounding; the text's own extent is what must fit.
            QVERIFY2(
                room.adjusted(-0.5, -0.5, 0.5, 0.5).contains(all),
                qPrintable(QString("%1 lays its text out over (%2,%3) %4x%5, has (%6,%7) %8x%9")
                               .arg(where)
                               .arg(all.x())
                               .arg(all.y())
                               .arg(all.width())
                               .arg(all.height())
                               .arg(room.x())
                               .arg(room.y())
                               .arg(room.width())
                               .arg(room.height())));
        }
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            const QString where = window->objectName() + "." + button->objectName();
            const QSize hint = button->sizeHint();
            const QSize textSize = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
            // A push button's hint adds the style's minimum width, not needed room; its text
            // and frame must fit.
            const int needed =
                qobject_cast<QPushButton*>(button) ? textSize.width() + 8 : hint.width();
            QVERIFY2(needed <= button->width() && textSize.height() <= button->height(),
                     qPrintable(QString("%1 needs %2x%3, has %4x%5")
                                    .arg(where)
                                    .arg(needed)
                                    .arg(qMax(textSize.height(), hint.height()))
                                    .arg(button->width())
                                    .arg(button->height())));
        }
    }
}

namespace {

// What the question box keeps for its text: its contents less the two pixels it leaves on
// either side.
QRectF questionRoom(QLineEdit* box)
{
    QStyleOptionFrame frame;
    frame.initFrom(box);
    frame.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, box);
    return QRectF(box->style()->subElementRect(QStyle::SE_LineEditContents, &frame, box))
        .adjusted(2, 0, -2, 0);
}

// Where the box paints its text, all of it.
QRectF paintedText(QLineEdit* box)
{
    TextRuns painted(box);
    box->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    QRectF all;
    for (const QRectF& run : painted.runs())
        all |= run;
    return all;
}

} // namespace

// The twenty questions the program ships with, each in the question box, in the program's own
// font: drawn whole, from its first letter to its question mark, inside the box's text area.
void TestWindows::everySampleQuestionFitsItsBox()
{
    QFile::remove("q.txt");
    QVERIFY(QFile::copy(":/sample/q.txt", "q.txt"));
    QVERIFY(QFile::setPermissions("q.txt", QFile::ReadOwner | QFile::WriteOwner));
    startTest();
    QLineEdit* box = set_->frm4()->Text1;
    const QRectF room = questionRoom(box);
    for (int n = 1; n <= 20; ++n) {
        const QString question = box->text();
        QVERIFY2(question.endsWith('?'), qPrintable(QString("%1: %2").arg(n).arg(question)));
        const QRectF all = paintedText(box);
        QVERIFY2(room.adjusted(-0.5, -0.5, 0.5, 0.5).contains(all),
                 qPrintable(QString("question %1 is %2 px wide, the box has %3: %4")
                                .arg(n)
                                .arg(all.width())
                                .arg(room.width())
                                .arg(question)));
        answer(0);
        confirm();
    }
}

// The measure behind qfile's width check says by how many whole pixels the box is too narrow
// for a question, as the box itself paints it: none for a question that just fits, one for a
// question a pixel too wide, every one of them for a question far too wide. The questions are
// found by painting: the words cut near the box's edge, and a few narrow letters after them.
void TestWindows::questionOverflowIsMeasuredToThePixel()
{
#if defined(Q_OS_WIN)
    QSKIP("qfile.exe checks no widths: on Windows it has no fonts to measure with");
#endif
    startTest();
    QLineEdit* box = set_->frm4()->Text1;
    const qreal room = questionRoom(box).width();
    const auto beyond = [box, room](const QString& question) {
        box->setText(question);
        return qCeil(paintedText(box).width() - room);
    };
    QString fits, pixelOver;
    const QString words = QStringLiteral("Как часто вы замечаете, что проводите в сети больше "
                                         "времени, чем собирались, и откладываете дела ");
    // Narrow letters of several widths, two or three of them after the words, step past the
    // box's edge a pixel at a time.
    const QString narrow = QStringLiteral(".,:;!'|ilIjft()r1-");
    for (int length = 1; length <= words.size(); ++length) {
        if (qAbs(beyond(words.left(length) + "?")) > 12)
            continue;
        for (QChar first : narrow) {
            for (const QString& tail : {QString(first), first + QStringLiteral(".")}) {
                for (QChar second : narrow) {
                    const QString question = words.left(length) + tail + second + "?";
                    if (const int over = beyond(question); over == 0)
                        fits = question;
                    else if (over == 1)
                        pixelOver = question;
                }
            }
        }
    }
    QVERIFY2(!fits.isEmpty() && !pixelOver.isEmpty(),
             "no question came within a pixel of the box's edge");
    QCOMPARE(Frm4::overflow(fits), 0);
    QCOMPARE(Frm4::overflow(pixelOver), 1);
    const QString farTooWide = words + words;
    QCOMPARE(Frm4::overflow(farTooWide), beyond(farTooWide));
}

// Every caption, label, button, answer and menu item of every window, against the table.
void TestWindows::fixedTextsAreAsTheTableHasThem()
{
    using fixed::Kind;
    for (QWidget* window : allWindows()) {
        const QString name = window->objectName();
        QCOMPARE(window->windowTitle(), fixed::textOf(name, Kind::Caption));
        QStringList labels, buttons, answers, menu;
        // Only the window's own: the verdicts made here are children of the test window.
        auto own = [window](QWidget* w) { return w->window() == window; };
        for (QLabel* l : window->findChildren<QLabel*>())
            if (own(l))
                labels << l->text();
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (own(b))
                buttons << b->text();
        for (QRadioButton* r : window->findChildren<QRadioButton*>())
            if (own(r))
                answers << r->text();
        if (auto* bar = window->findChild<QMenuBar*>()) {
            for (QAction* a : bar->actions()) {
                menu << a->text();
                if (a->menu()) {
                    for (QAction* item : a->menu()->actions())
                        menu << item->text();
                }
            }
        }
        QStringList expectedLabels;
        for (const QString& text : fixed::textsOf(name, Kind::Label))
            expectedLabels << fixed::shown(text);
        QCOMPARE(labels, expectedLabels);
        QCOMPARE(buttons, fixed::textsOf(name, Kind::Button));
        QCOMPARE(answers, fixed::textsOf(name, Kind::Answer));
        QCOMPARE(menu, fixed::textsOf(name, Kind::MenuItem));
    }
    // Each answer in its place: Option1 to Option6, scores 0 to 5.
    const QStringList answers = fixed::textsOf("Frm4", Kind::Answer);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(set_->frm4()->Option[std::size_t(i)]->text(), answers[i]);
}

void TestWindows::textLook_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("family"); // empty: the default dialog font
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<int>("alignment"); // horizontal; 0 for controls that have none of their own
    auto row = [](const char* window, const char* control, const char* family, qreal points,
                  bool bold, bool italic, int alignment) {
        QTest::addRow("%s.%s", window, control)
            << window << control << family << points << bold << italic << alignment;
    };
    const int centred = Qt::AlignHCenter, left = Qt::AlignLeft;
    row("Frm1", "Lbl1", "Times New Roman", 12, false, false, centred);
    row("Frm1", "Cmd1", "", 0, false, false, 0);
    row("Frm2", "Label1", "Times New Roman", 12, false, false, left);
    row("Frm2", "Cmd1", "", 0, false, false, 0);
    row("Frm4", "Text1", "", 0, false, false, 0);
    for (int i = 1; i <= 6; ++i)
        row("Frm4", qPrintable(QString("Option%1").arg(i)), "", 0, false, false, 0);
    row("Frm4", "Cmd1", "", 0, false, false, 0);
    row("Frm4", "Cmd4", "", 0, false, false, 0);
    for (const char* verdict : {"Frm8", "Frm5", "Frm6", "Frm7"}) {
        row(verdict, "Label1", "Times New Roman", 14.25, true, true, centred);
        row(verdict, verdict == QLatin1String("Frm6") ? "cmd5" : "Cmd1", "", 0, false, false, 0);
    }
}

// The face, size, weight, slant and alignment each text is drawn with.
void TestWindows::textLook()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, family);
    QFETCH(qreal, points);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(int, alignment);
    QWidget* w = nullptr;
    for (QWidget* candidate : allWindows()) {
        if (candidate->objectName() == window)
            w = candidate->findChild<QWidget*>(control);
    }
    QVERIFY(w);
    const QFont font = w->font();
    const QFont dialog = QApplication::font(w);
    if (family.isEmpty()) {
        QCOMPARE(font.family(), dialog.family());
        QCOMPARE(font.pointSizeF(), dialog.pointSizeF());
    } else {
        QCOMPARE(font.family(), family);
        QCOMPARE(font.pointSizeF(), points);
        // Where the system has no Times New Roman, its metric twin, so that the lines stay.
        if (!QFontDatabase::families().contains(family))
            QCOMPARE(QFontInfo(font).family(), "Liberation Serif");
    }
    QCOMPARE(QFontInfo(font).pointSizeF(), font.pointSizeF());
    QCOMPARE(font.bold(), bold);
    QCOMPARE(QFontInfo(font).bold(), bold);
    QCOMPARE(font.italic(), italic);
    QCOMPARE(QFontInfo(font).italic(), italic);
    if (auto* label = qobject_cast<QLabel*>(w)) {
        QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), alignment);
        QVERIFY(label->wordWrap());
    }
}

// Alt+С opens the Help menu, and the letter О then chooses its item, as the underlines say.
void TestWindows::aboutByItsMnemonics()
{
    Frm1* frm1 = set_->frm1();
    frm1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frm1));
    QTest::sendKeyEvent(QTest::Click, frm1, Qt::Key(0x0421), QString("с"), Qt::AltModifier);
    QMenu* menu = frm1->menuBar()->actions().value(1)->menu();
    QVERIFY(QTest::qWaitFor([&] { return menu->isVisible(); }));
    QVERIFY(!set_->frm2());
    QTest::sendKeyEvent(QTest::Click, menu, Qt::Key(0x041E), QString("о"), Qt::NoModifier);
    QVERIFY(set_->frm2() && set_->frm2()->isVisible());
    QVERIFY(!menu->isVisible());
    QCOMPARE(visibleWindows(), QStringList({"Frm1", "Frm2"}));
}

void TestWindows::textsAreLegible_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << QApplication::style()->standardPalette();
    QTest::newRow("dark") << darkPalette();
    // A scheme whose buttons are dark on a light window: the answers must follow the buttons.
    QPalette mixed = QApplication::style()->standardPalette();
    mixed.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
    mixed.setColor(QPalette::ButtonText, Qt::white);
    QTest::newRow("dark buttons, light window") << mixed;
}

void TestWindows::textsAreLegible()
{
    QFETCH(QPalette, palette);
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(palette);
    // The change reaches the windows already shown (the start window) as an event, as a
    // desktop's change of theme does.
    QCoreApplication::processEvents();
    double lowest = 21;
    for (QWidget* window : allWindows()) {
        double lowestHere = 21;
        QList<QWidget*> texts;
        for (QLabel* l : window->findChildren<QLabel*>())
            texts << l;
        // Not Qt's own parts, which draw no text (the menu bar's arrow for items that overflow).
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (!b->objectName().startsWith("qt_"))
                texts << b;
        for (QLineEdit* e : window->findChildren<QLineEdit*>())
            texts << e;
        for (QWidget* w : texts) {
            const QPalette& p = w->palette();
            // The roles each kind of control is drawn with: a label's text and a radio
            // button's caption in the window text colour on its own background.
            QPalette::ColorRole fgRole = QPalette::WindowText, bgRole = w->backgroundRole();
            if (qobject_cast<QLineEdit*>(w))
                fgRole = QPalette::Text, bgRole = QPalette::Base;
            else if (qobject_cast<QPushButton*>(w))
                fgRole = QPalette::ButtonText, bgRole = QPalette::Button;
            const QColor fg = p.color(fgRole), bg = p.color(bgRole);
            const double ratio = contrast(fg, bg);
            lowest = qMin(lowest, ratio);
            lowestHere = qMin(lowestHere, ratio);
            QVERIFY2(ratio >= 4.5, qPrintable(QString("%1.%2: %3:1")
                                                  .arg(window->objectName(), w->objectName())
                                                  .arg(ratio, 0, 'f', 2)));
        }
        qInfo("%s: its texts at least %.2f:1", qPrintable(window->objectName()), lowestHere);
    }
    qInfo("lowest contrast: %.2f:1", lowest);
    QApplication::setPalette(saved);
}

namespace {

struct Named
{
    QString object;
    QAccessible::Role role;
    QString name;
};

void collect(QAccessibleInterface* node, QList<Named>& out)
{
    if (!node || !node->isValid())
        return;
    out << Named{node->object() ? node->object()->objectName() : QString(), node->role(),
                 node->text(QAccessible::Name)};
    for (int i = 0; i < node->childCount(); ++i)
        collect(node->child(i), out);
}

} // namespace

void TestWindows::everyControlHasANameAndItsRole()
{
    struct Expected
    {
        QAccessible::Role role;
        QString name;
    };
    QMap<QString, Expected> expected{
        {"Text1", {QAccessible::EditableText, "Вопрос"}},
        {"answers", {QAccessible::Grouping, "Ответ на вопрос"}},
        {"Lbl1", {QAccessible::StaticText, fixed::textOf("Frm1", fixed::Kind::Label).trimmed()}},
        {"Cmd4", {QAccessible::Button, fixed::kCyrillicOk}},
    };
    const QStringList answers = fixed::textsOf("Frm4", fixed::Kind::Answer);
    for (int i = 0; i < 6; ++i)
        expected.insert(QString("Option%1").arg(i + 1), {QAccessible::RadioButton, answers[i]});

    for (QWidget* window : allWindows()) {
        window->show();
        QList<Named> nodes;
        collect(QAccessible::queryAccessibleInterface(window), nodes);
        // A window with a message of its own is a dialog, which a screen reader reads out as
        // it opens; the start and the test window are frames.
        const bool message = window != set_->frm1() && window != set_->frm4();
        QCOMPARE(nodes.first().role, message ? QAccessible::Dialog : QAccessible::Window);
        QCOMPARE(nodes.first().name, window->windowTitle());
        for (const Named& n : nodes) {
            const QString where = window->objectName() + "." + n.object;
            if (n.role == QAccessible::Button || n.role == QAccessible::RadioButton ||
                n.role == QAccessible::EditableText || n.role == QAccessible::StaticText ||
                n.role == QAccessible::MenuItem || n.role == QAccessible::Grouping)
                QVERIFY2(!n.name.trimmed().isEmpty(), qPrintable(where + " has no name"));
            if (const auto e = expected.find(n.object); e != expected.end()) {
                QVERIFY2(n.role == e->role, qPrintable(where + " has the wrong role"));
                QCOMPARE(n.name.trimmed(), e->name.trimmed());
            }
        }
    }

    // The introduction comes with the button that has the focus when the start window opens.
    QCOMPARE(
        QAccessible::queryAccessibleInterface(set_->frm1()->Cmd1)->text(QAccessible::Description),
        fixed::textOf("Frm1", fixed::Kind::Label).trimmed());

    // The answers are one group, which carries the question it answers.
    Frm4* frm4 = set_->frm4();
    QAccessibleInterface* group =
        QAccessible::queryAccessibleInterface(frm4->findChild<QWidget*>("answers"));
    QCOMPARE(group->childCount(), 6);
    QCOMPARE(group->text(QAccessible::Description), frm4->Text1->text());
    answer(1);
    confirm();
    QCOMPARE(group->text(QAccessible::Description), questionText(2));

    // The menu bar's items read without their mnemonic marks.
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(set_->frm1()->menuBar());
    QCOMPARE(bar->childCount(), 2);
    QCOMPARE(bar->child(0)->text(QAccessible::Name), "Выход");
    QCOMPARE(bar->child(1)->text(QAccessible::Name), "Справка");
    // The menu it opens is named after it.
    QCOMPARE(
        QAccessible::queryAccessibleInterface(set_->frm1()->findChild<QMenu*>("mnuTestSpravka"))
            ->text(QAccessible::Name),
        "Справка");
}

void TestWindows::everyWindowHasTheIcon()
{
    for (QWidget* window : allWindows()) {
        const QIcon icon = window->windowIcon();
        QVERIFY2(!icon.isNull(), qPrintable(window->objectName()));
        // The title bar's and the task switcher's sizes, at 1x and 2x; no more, for every size
        // set is decoded at start-up.
        QCOMPARE(icon.availableSizes(), QList<QSize>({{16, 16}, {32, 32}, {48, 48}}));
    }
}

// Runs under QT_SCALE_FACTOR too (a second registration of this test): each window is then
// drawn at that many device pixels per logical pixel, with the same logical layout.
void TestWindows::scaledWindowsKeepTheirLogicalLayout()
{
    const qreal scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                            ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                            : 1.0;
    for (QWidget* window : allWindows()) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->devicePixelRatio(), scale);
        const QPixmap drawn = window->grab();
        QCOMPARE(drawn.size(), window->size() * scale);
    }
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"

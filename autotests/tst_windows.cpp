// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "answers.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <app/windowset.h>
#include <cmath>
#include <windows/frm1.h>
#include <windows/frm2.h>
#include <windows/frm4.h>
#include <windows/resultwindow.h>
#include <windows/texts.h>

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
    void unreadableQuestionFileIsReported();
    void layoutFollowsTheTwipTable_data();
    void layoutFollowsTheTwipTable();
    void focusOrder();
    void okByKeyboardLeavesTheNextQuestionUnselected();
    void backFromAboutTheFocusIsOnTheStartButton();
    void everyTextFitsItsRectangle();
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
    set_ = std::make_unique<WindowSet>([this](int status) { statuses_ << status; },
                                       [this](const QString& report) { reports_ << report; });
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
    for (questionnaire::Result r :
         {questionnaire::Result::Frm8, questionnaire::Result::Frm5, questionnaire::Result::Frm6, questionnaire::Result::Frm7})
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
    const QString results = texts::kResultsCaption, resultsShort = texts::kResultsCaptionShort;
    QTest::newRow("0") << 0 << "Frm8" << results << "Cmd1" << texts::kVerdict0to19;
    QTest::newRow("19") << 19 << "Frm8" << results << "Cmd1" << texts::kVerdict0to19;
    QTest::newRow("20") << 20 << "Frm5" << resultsShort << "Cmd1" << texts::kVerdict20to49;
    QTest::newRow("49") << 49 << "Frm5" << resultsShort << "Cmd1" << texts::kVerdict20to49;
    QTest::newRow("50") << 50 << "Frm6" << resultsShort << "cmd5" << texts::kVerdict50to79;
    QTest::newRow("79") << 79 << "Frm6" << resultsShort << "cmd5" << texts::kVerdict50to79;
    QTest::newRow("80") << 80 << "Frm7" << results << "Cmd1" << texts::kVerdict80to100;
    QTest::newRow("100") << 100 << "Frm7" << results << "Cmd1" << texts::kVerdict80to100;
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
    QCOMPARE(result->button->text(), "Ok");
    QCOMPARE(result->Label1->text(), QString(verdict).replace("\r\n", "\n"));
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
    QCOMPARE(about->windowTitle(), texts::kAboutCaption);
    QCOMPARE(about->Label1->text(), QString(texts::kAbout).replace("\r\n", "\n"));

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
    QCOMPARE(bar[0]->text(), texts::kMenuExit);
    QCOMPARE(bar[1]->text(), texts::kMenuHelp);
    QCOMPARE(bar[1]->menu()->actions(), QList<QAction*>{frm1->mnuTestSpravkaProgramm});
    QCOMPARE(frm1->mnuTestSpravkaProgramm->text(), texts::kMenuAbout);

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

void TestWindows::unreadableQuestionFileIsReported()
{
    startTest();
    answer(1);
    QVERIFY(QFile::remove("q.txt"));
    QVERIFY(QDir().mkdir("q.txt"));
    confirm();
    QCOMPARE(reports_.size(), 1);
    QVERIFY2(reports_[0].contains(QDir::current().filePath("q.txt")), qPrintable(reports_[0]));
    QCOMPARE(statuses_, QList<int>{2});
    QCOMPARE(visibleWindows(), QStringList{});
}

void TestWindows::layoutFollowsTheTwipTable_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("twips");
    auto row = [](const char* window, const char* control, QRect twips) {
        QTest::addRow("%s.%s", window, control) << window << control << twips;
    };
    row("Frm1", "", {0, 0, 6135, 3225});
    row("Frm1", "Cmd1", {1920, 2520, 2295, 495});
    row("Frm1", "Lbl1", {360, 360, 5415, 1815});
    row("Frm2", "", {0, 0, 5055, 3660});
    row("Frm2", "Label1", {240, 240, 4575, 2775});
    row("Frm2", "Cmd1", {3840, 3240, 855, 375});
    row("Frm4", "", {0, 0, 9165, 3615});
    row("Frm4", "Text1", {240, 240, 8655, 615});
    for (int i = 0; i < 6; ++i)
        row("Frm4", qPrintable(QString("Option%1").arg(i + 1)), {1080, 1200 + 360 * i, 5300, 260});
    row("Frm4", "Cmd1", {7320, 2880, 885, 375});
    row("Frm4", "Cmd4", {7320, 2280, 885, 375});
    for (const char* w : {"Frm8", "Frm5", "Frm6", "Frm7"})
        row(w, "", {0, 0, 5055, 3660});
    row("Frm8", "Cmd1", {3960, 3240, 855, 375});
    row("Frm8", "Label1", {240, 240, 4575, 2775});
    row("Frm5", "Cmd1", {3840, 3240, 855, 375});
    row("Frm5", "Label1", {240, 240, 4455, 2775});
    row("Frm6", "cmd5", {3840, 3240, 855, 375});
    row("Frm6", "Label1", {240, 240, 4455, 2895});
    row("Frm7", "Cmd1", {3960, 3240, 735, 375});
    row("Frm7", "Label1", {120, 120, 4695, 3015});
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
    // Frm1's client area is its central widget, below the menu bar.
    QWidget* client = window == "Frm1" ? set_->frm1()->centralWidget() : w;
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

void TestWindows::everyTextFitsItsRectangle()
{
    for (QWidget* window : allWindows()) {
        for (QLabel* label : window->findChildren<QLabel*>()) {
            const QString where = window->objectName() + "." + label->objectName();
            const QFontInfo info(label->font());
#if defined(Q_OS_LINUX)
            QCOMPARE(info.family(), "Liberation Serif");
#endif
            QCOMPARE(info.pointSizeF(), label->font().pointSizeF());
            // A closing line break adds an empty last line, which nothing can cut off.
            QString visible = label->text();
            while (visible.endsWith('\n'))
                visible.chop(1);
            const QRect needed = label->fontMetrics().boundingRect(
                label->contentsRect(), int(label->alignment()) | Qt::TextWordWrap, visible);
            QVERIFY2(label->contentsRect().contains(needed),
                     qPrintable(QString("%1 needs %2x%3, has %4x%5")
                                    .arg(where)
                                    .arg(needed.width())
                                    .arg(needed.height())
                                    .arg(label->width())
                                    .arg(label->height())));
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
    double lowest = 21;
    for (QWidget* window : allWindows()) {
        QList<QWidget*> texts;
        for (QLabel* l : window->findChildren<QLabel*>())
            texts << l;
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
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
            QVERIFY2(ratio >= 4.5, qPrintable(QString("%1.%2: %3:1")
                                                  .arg(window->objectName(), w->objectName())
                                                  .arg(ratio, 0, 'f', 2)));
        }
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
        {"Text1", {QAccessible::EditableText, texts::kQuestionName}},
        {"answers", {QAccessible::Grouping, texts::kAnswersName}},
        {"Lbl1", {QAccessible::StaticText, QString(texts::kIntroduction).trimmed()}},
        {"Cmd4", {QAccessible::Button, texts::kTestOk}},
    };
    for (int i = 0; i < 6; ++i)
        expected.insert(QString("Option%1").arg(i + 1),
                        {QAccessible::RadioButton, texts::kAnswers[i]});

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
        QString(texts::kIntroduction).trimmed());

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

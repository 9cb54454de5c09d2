// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frm4.h"

#include "look.h"
#include "texts.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QtMath>
#include <algorithm>
#include <questionnaire/question.h>
#include <questions/questionfile.h>

Frm4::Frm4(QWidget* parent) : QWidget(parent, Qt::Window)
{
    // Roles first: the toolkit keeps the interface that the first accessible event makes.
    look::setAccessibleRole(this, QAccessible::Window);
    look::setUpWindow(this, "Frm4", texts::kFrm4Caption);
    look::setUpClient(this, look::twipSize(layout::kFrm4));

    Text1 = makeQuestionBox(this);

    Text1->setAccessibleName(QString::fromUtf8(texts::kQuestionName));

    // The six answers share an invisible box, so that assistive tools present them as one group
    // answering the question on screen; on screen they keep their places in the window.
    answerBox_ = new QWidget(this);
    look::setAccessibleRole(answerBox_, QAccessible::Grouping);
    answerBox_->setObjectName("answers");
    answerBox_->setGeometry(
        look::twipRect(layout::kFrm4Option1).united(look::twipRect(layout::option(5))));
    answerBox_->setAccessibleName(QString::fromUtf8(texts::kAnswersName));

    answers_ = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        auto* option = new QRadioButton(QString::fromUtf8(texts::kAnswers[i]), answerBox_);
        option->setObjectName(QString("Option%1").arg(i + 1));
        option->setGeometry(look::twipRect(layout::option(i)).translated(-answerBox_->pos()));
        option->setBackgroundRole(look::kSystemColour19);
        option->setAutoFillBackground(true);
        answers_->addButton(option, i); // the id is the answer's score
        Option[static_cast<std::size_t>(i)] = option;
    }

    Cmd1 = new QPushButton(QString::fromUtf8(texts::kTestExit), this);
    Cmd1->setObjectName("Cmd1");
    Cmd1->setGeometry(look::twipRect(layout::kFrm4Cmd1));
    Cmd4 = new QPushButton(QString::fromUtf8(texts::kTestOk), this);
    Cmd4->setObjectName("Cmd4");
    Cmd4->setGeometry(look::twipRect(layout::kFrm4Cmd4));

    matchAnswerTextToItsBackground();

    QWidget* previous = Text1;
    for (QWidget* next : {static_cast<QWidget*>(Option[0]), static_cast<QWidget*>(Option[1]),
                          static_cast<QWidget*>(Option[2]), static_cast<QWidget*>(Option[3]),
                          static_cast<QWidget*>(Option[4]), static_cast<QWidget*>(Option[5]),
                          static_cast<QWidget*>(Cmd1), static_cast<QWidget*>(Cmd4)}) {
        setTabOrder(previous, next);
        previous = next;
    }
    Text1->setFocus();

    // Only a button becoming selected is a choice; the program's own clearing is not.
    connect(answers_, &QButtonGroup::idToggled, this, [this](int score, bool checked) {
        if (checked)
            run(test_.chooseAnswer(static_cast<std::int16_t>(score)));
    });
    connect(Cmd4, &QPushButton::clicked, this, [this] {
        if (Cmd4->hasFocus())
            moveFocusOffOk();
        run(test_.confirm());
    });
    connect(Cmd1, &QPushButton::clicked, this, &Frm4::exitRequested);
}

QLineEdit* Frm4::makeQuestionBox(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName("Text1");
    box->setGeometry(look::twipRect(layout::kFrm4Text1));
    return box;
}

Frm4::QuestionBox Frm4::questionBox()
{
    QWidget window;
    QLineEdit* box = makeQuestionBox(&window);
    QStyleOptionFrame frame;
    frame.initFrom(box);
    frame.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, box);
    // The box keeps two pixels clear on either side of its text.
    return {box->font(),
            box->style()->subElementRect(QStyle::SE_LineEditContents, &frame, box).width() - 4};
}

int Frm4::overflow(const QString& question)
{
    const QuestionBox box = questionBox();
    const int width = qCeil(QFontMetricsF(box.font).horizontalAdvance(question));
    return std::max(0, width - box.room);
}

questionnaire::Outcome Frm4::load()
{
    return test_.begin();
}

void Frm4::run(const questionnaire::Outcome& outcome)
{
    if (!outcome.ok())
        emit ended(outcome);
}

questionnaire::Outcome Frm4::vopros(std::int16_t n)
{
    return questionnaire::readQuestionInto(*this, n);
}

void Frm4::setQuestionText(std::u16string_view text)
{
    const QString question = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    Text1->setText(question);
    answerBox_->setAccessibleDescription(question);
    // A question longer than the box shows from its start, not scrolled to its end.
    Text1->setCursorPosition(0);
}

void Frm4::clearAnswers()
{
    answers_->setExclusive(false);
    for (QRadioButton* option : Option)
        option->setChecked(false);
    answers_->setExclusive(true);
}

void Frm4::moveFocusOffOk()
{
    // Ок, pressed by keys, is about to hide under the focus. Hidden with the focus, it would pass
    // it on as Tab does, and a line edit reached by Tab selects its whole text: every question
    // after the first would come up selected. The focus goes where Tab would take it, as a plain
    // move, and before the next question is loaded: a screen reader then hears it arrive and
    // reads the box as the handler leaves it. Moved after the new text, it would come after the
    // box's caret and text changes, which a screen reader reading late takes for its own. After
    // the last question the window is about to go, and the focus with it.
    if (test_.nomer() < questionnaire::kQuestionCount)
        Text1->setFocus(Qt::OtherFocusReason);
    else
        Cmd4->clearFocus();
}

void Frm4::setOkVisible(bool visible)
{
    Cmd4->setVisible(visible);
}

void Frm4::finish(questionnaire::Result result)
{
    hide();
    emit resultRequested(result);
}

void Frm4::matchAnswerTextToItsBackground()
{
    // The style draws a radio button's caption in the window text colour, which need not read
    // well on the button colour behind the answers: give them the text colour made for it.
    for (QRadioButton* option : Option) {
        if (!option) // a palette change while the window is still being built
            continue;
        QPalette p = option->palette();
        p.setColor(QPalette::WindowText, palette().color(QPalette::ButtonText));
        option->setPalette(p);
    }
}

void Frm4::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        matchAnswerTextToItsBackground();
    QWidget::changeEvent(event);
}

void Frm4::closeEvent(QCloseEvent* event)
{
    event->ignore();
    emit exitRequested();
}

// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "resultwindow.h"

#include "look.h"
#include "texts.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <array>

namespace {

struct Row
{
    questionnaire::Result result;
    const char* window;
    const char* caption;
    const char* buttonName;
    QRect button; // in twips
    QRect label;  // in twips
    const char* text;
};

constexpr std::array<Row, 4> kRows = {{
    {questionnaire::Result::Frm8,
     "Frm8",
     texts::kResultsCaption,
     "Cmd1",
     {3960, 3240, 855, 375},
     {240, 240, 4575, 2775},
     texts::kVerdict0to19},
    {questionnaire::Result::Frm5,
     "Frm5",
     texts::kResultsCaptionShort,
     "Cmd1",
     {3840, 3240, 855, 375},
     {240, 240, 4455, 2775},
     texts::kVerdict20to49},
    {questionnaire::Result::Frm6,
     "Frm6",
     texts::kResultsCaptionShort,
     "cmd5",
     {3840, 3240, 855, 375},
     {240, 240, 4455, 2895},
     texts::kVerdict50to79},
    {questionnaire::Result::Frm7,
     "Frm7",
     texts::kResultsCaption,
     "Cmd1",
     {3960, 3240, 735, 375},
     {120, 120, 4695, 3015},
     texts::kVerdict80to100},
}};

const Row& rowFor(questionnaire::Result result)
{
    for (const Row& row : kRows) {
        if (row.result == result)
            return row;
    }
    return kRows.front();
}

QRect fromTwips(const QRect& r)
{
    return look::twipRect(r.x(), r.y(), r.width(), r.height());
}

} // namespace

ResultWindow::ResultWindow(questionnaire::Result result, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    const Row& row = rowFor(result);
    // The verdict is the window's message: a screen reader reads a dialog's text when it opens.
    look::setAccessibleRole(this, QAccessible::Dialog);
    look::setUpWindow(this, row.window, row.caption);
    look::setUpClient(this, look::twipSize(5055, 3660));

    Label1 = look::addText(this, "Label1", row.text, fromTwips(row.label), look::verdictFont(),
                           Qt::AlignHCenter);
    button = new QPushButton(QString::fromUtf8(texts::kOk), this);
    button->setObjectName(row.buttonName);
    button->setGeometry(fromTwips(row.button));
    button->setFocus();

    connect(button, &QPushButton::clicked, this, &ResultWindow::exitRequested);
}

void ResultWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    emit exitRequested();
}

// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "resultwindow.h"

#include "look.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <string_view>

namespace {

// The table's rows stand in the order of the results that pick them.
static_assert(
    std::string_view(layout::kVerdicts[static_cast<int>(questionnaire::Result::Frm8)].window) ==
        "Frm8" &&
    std::string_view(layout::kVerdicts[static_cast<int>(questionnaire::Result::Frm5)].window) ==
        "Frm5" &&
    std::string_view(layout::kVerdicts[static_cast<int>(questionnaire::Result::Frm6)].window) ==
        "Frm6" &&
    std::string_view(layout::kVerdicts[static_cast<int>(questionnaire::Result::Frm7)].window) ==
        "Frm7");

const layout::Verdict& rowFor(questionnaire::Result result)
{
    return layout::kVerdicts.at(static_cast<std::size_t>(result));
}

} // namespace

ResultWindow::ResultWindow(questionnaire::Result result, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    const layout::Verdict& row = rowFor(result);
    // The verdict is the window's message: a screen reader reads a dialog's text when it opens.
    look::setAccessibleRole(this, QAccessible::Dialog);
    look::setUpWindow(this, row.window, row.caption);
    look::setUpClient(this, look::twipSize(layout::kVerdictClient));

    Label1 = look::addText(this, "Label1", row.text, look::twipRect(row.label), look::verdictFont(),
                           Qt::AlignHCenter);
    button = new QPushButton(QString::fromUtf8(texts::kOk), this);
    button->setObjectName(row.buttonName);
    button->setGeometry(look::twipRect(row.button));
    button->setFocus();

    connect(button, &QPushButton::clicked, this, &ResultWindow::exitRequested);
}

void ResultWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    emit exitRequested();
}

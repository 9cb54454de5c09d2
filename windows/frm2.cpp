// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frm2.h"

#include "look.h"
#include "texts.h"

#include <QLabel>
#include <QPushButton>

Frm2::Frm2(QWidget* parent) : QWidget(parent, Qt::Window)
{
    // Its text is its message: a screen reader reads a dialog's text when it opens.
    look::setAccessibleRole(this, QAccessible::Dialog);
    look::setUpWindow(this, "Frm2", texts::kAboutCaption);
    look::setUpClient(this, look::twipSize(layout::kFrm2));
    Label1 = look::addText(this, "Label1", texts::kAbout, look::twipRect(layout::kFrm2Label1),
                           look::textFont(), Qt::AlignLeft);
    Cmd1 = new QPushButton(QString::fromUtf8(texts::kOk), this);
    Cmd1->setObjectName("Cmd1");
    Cmd1->setGeometry(look::twipRect(layout::kFrm2Cmd1));
    Cmd1->setFocus();

    connect(Cmd1, &QPushButton::clicked, this, &QWidget::hide);
}

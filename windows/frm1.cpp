// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frm1.h"

#include "look.h"
#include "texts.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

Frm1::Frm1(QWidget* parent) : QWidget(parent)
{
    // Roles first: the toolkit keeps the interface that the first accessible event makes.
    look::setAccessibleRole(this, QAccessible::Window);
    look::setUpWindow(this, "Frm1", texts::kFrm1Caption);

    // The client area excludes the menu bar, so the size goes on the widget below it.
    menuBar_ = new QMenuBar(this);
    client_ = new QWidget(this);
    look::setUpClient(client_, look::twipSize(layout::kFrm1));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar_);
    layout->addWidget(client_);

    mnuTestExit = menuBar_->addAction(QString::fromUtf8(texts::kMenuExit));
    mnuTestExit->setObjectName("mnuTestExit");
    QMenu* mnuTestSpravka = menuBar_->addMenu(QString::fromUtf8(texts::kMenuHelp));
    mnuTestSpravka->setObjectName("mnuTestSpravka");
    // An open menu is named after the item that opened it, as the system's own menus are: a
    // screen reader on Windows announces the menu by that name.
    mnuTestSpravka->setAccessibleName(QString::fromUtf8(texts::kMenuHelp).remove(QLatin1Char('&')));
    mnuTestSpravkaProgramm = mnuTestSpravka->addAction(QString::fromUtf8(texts::kMenuAbout));
    mnuTestSpravkaProgramm->setObjectName("mnuTestSpravkaProgramm");

    Cmd1 = new QPushButton(QString::fromUtf8(texts::kStartButton), client_);
    Cmd1->setObjectName("Cmd1");
    Cmd1->setGeometry(look::twipRect(layout::kFrm1Cmd1));
    Lbl1 = look::addText(client_, "Lbl1", texts::kIntroduction, look::twipRect(layout::kFrm1Lbl1),
                         look::textFont(), Qt::AlignHCenter);
    // The button has the focus when the window opens, so a screen reader reads the
    // introduction with it: the label itself never takes the focus.
    Cmd1->setAccessibleDescription(look::shown(texts::kIntroduction).trimmed());
    Cmd1->setFocus();

    connect(Cmd1, &QPushButton::clicked, this, &Frm1::startRequested);
    connect(mnuTestExit, &QAction::triggered, this, &Frm1::exitRequested);
    connect(mnuTestSpravkaProgramm, &QAction::triggered, this, &Frm1::aboutRequested);
}

void Frm1::closeEvent(QCloseEvent* event)
{
    event->ignore();
    emit exitRequested();
}

void Frm1::changeEvent(QEvent* event)
{
    // The menu bar holds the focus only while the keyboard works it, and that ends when the
    // window goes inactive, as when About opens from it. Back here the focus would stay on the
    // bar, where Space does nothing: it returns to the start button instead.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && focusWidget() == menuBar_)
        Cmd1->setFocus(Qt::ActiveWindowFocusReason);
    QWidget::changeEvent(event);
}

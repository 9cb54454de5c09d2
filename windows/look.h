// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "layout.h"

#include <QAccessible>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QRect>
#include <QSize>
#include <QString>

class QLabel;
class QWidget;

// What the windows share: twips, the two window fonts, the system colours, static texts.
namespace look {

// 1440 twips make an inch: 15 make a logical pixel at 96 dpi; Qt scales logical pixels on
// HiDPI screens.
using layout::px;
inline QSize twipSize(layout::Twips t)
{
    return {px(t.width), px(t.height)};
}
inline QRect twipRect(layout::Twips t)
{
    return {px(t.left), px(t.top), px(t.width), px(t.height)};
}

// Times New Roman, or its metric twin Liberation Serif where the system lacks it.
QFont textFont();    // 12 pt regular
QFont verdictFont(); // 14.25 pt bold italic

// The desktop's colour scheme by Windows system colour index, mapped onto Qt's palette:
// 0 (scroll bar) and 19 (inactive caption text) are both the grey face colour of the classic
// scheme, which is the window and button colour of Qt's.
constexpr QPalette::ColorRole kSystemColour0 = QPalette::Window;
constexpr QPalette::ColorRole kSystemColour19 = QPalette::Button;

QIcon windowIcon();

// The text as a label shows it: a CR LF pair is one line break.
QString shown(const char* text);

// A window's client area: background system colour 0, fixed size; the controls keep their places.
void setUpClient(QWidget* client, QSize size);
// A top-level window: its name, caption and the program's icon.
void setUpWindow(QWidget* window, const char* name, const char* caption);

// What a window or a box is to assistive tools, where the widget's own class does not say it: a
// plain QWidget is presented as a client area, whatever it holds.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

// Static multi-line, word-wrapped text on system colour 0.
QLabel* addText(QWidget* parent, const char* name, const char* text, QRect where, QFont font,
                Qt::Alignment alignment);

} // namespace look

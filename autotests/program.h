// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Where a user of express-test clicks, in logical pixels of each window's client area, for the
// end-to-end tests and the benchmarks that drive the real program.

#include "xdriver.h"

#include <QRect>

namespace program {

inline const QString kStart = "Тест на интенет-зависимость";
inline const QString kTest = "Тест";
inline const QString kAbout = "О программе";
inline const QString kError = "Ошибка";

// The result window's caption for a test answered with `score` throughout.
QString resultCaption(int score);

// The start window's menu bar, above its client area.
int menuBarHeight(xdriver::Session& app, const QString& frm1);
// The start window's button, below the menu bar.
void clickStart(xdriver::Session& app, const QString& frm1);
// "&Справка" → "&О программе" by their mnemonics, Alt+С then О; the About window, or empty (with a
// warning saying what was on screen) if it did not open.
QString openAbout(xdriver::Session& app, const QString& frm1);
void chooseAnswer(xdriver::Session& app, const QString& frm4, int score);
void clickOk(xdriver::Session& app, const QString& frm4);
void clickResultOk(xdriver::Session& app, const QString& result);

// Where the window (by name: Frm1, Frm2, Frm8 ...) shows its static text, in pixels of its
// client area; the start window's lies below its menu bar.
QRect textArea(const QString& window);

} // namespace program

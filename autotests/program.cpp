// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "program.h"

#include <QSize>

namespace program {
namespace {

// Turns a user's actions into clicks and keys at fixed client-area points, sent through an xdriver
// session. Only the start window needs a correction: its menu bar's height is measured on the live
// window and added to y.
constexpr int kStartClientHeight = 215; // the window adds the menu bar above it

} // namespace

QString resultCaption(int score)
{
    // Twenty equal answers: scores 1 to 3 total 20 to 60 and get the first spelling; 0, 4 and 5
    // total 0, 80 and 100 and get the second.
    const int total = 20 * score;
    return total >= 20 && total < 80 ? "Результаы" : "Результаты";
}

int menuBarHeight(xdriver::Session& app, const QString& frm1)
{
    return app.size(frm1).height() - kStartClientHeight;
}

void clickStart(xdriver::Session& app, const QString& frm1)
{
    app.click(frm1, 128 + 76, menuBarHeight(app, frm1) + 168 + 16);
}

QString openAbout(xdriver::Session& app, const QString& frm1)
{
    // Alt+С opens "&Справка", and О, the letter underlined in "&О программе", chooses the item.
    if (!app.keys(frm1, {"alt+Cyrillic_es"}))
        return {};
    // The open menu counts as a second window, so the start window must be alone beforehand.
    const bool menuOpen = xdriver::waitUntil([&] { return app.windows().size() == 2; });
    if (!menuOpen) {
        qWarning("the Справка menu did not open: %s", qPrintable(app.describe()));
        return {};
    }
    if (!app.keys(frm1, {"Cyrillic_o"}))
        return {};
    return app.waitForWindow(kAbout);
}

void chooseAnswer(xdriver::Session& app, const QString& frm4, int score)
{
    // Answers stand 24 pixels apart: score 0 is clicked at y 88, score 5 at 208.
    app.click(frm4, 72 + 10, 80 + 24 * score + 8);
}

void clickOk(xdriver::Session& app, const QString& frm4)
{
    app.click(frm4, 488 + 29, 152 + 12);
}

void clickResultOk(xdriver::Session& app, const QString& result)
{
    app.click(result, 290, 228);
}

QRect textArea(const QString& window)
{
    if (window == "Frm1")
        return {24, 24, 361, 121};
    if (window == "Frm5")
        return {16, 16, 297, 185};
    if (window == "Frm6")
        return {16, 16, 297, 193};
    if (window == "Frm7")
        return {8, 8, 313, 201};
    return {16, 16, 305, 185}; // Frm2, Frm8
}

} // namespace program

// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What differs between the places the program runs, and nothing else: how a window is put on
// screen, how the program ends, and how a failure is shown. platform_desktop.cpp serves Linux
// and Windows; the seam keeps the window set free of them. (The browser has no Qt at all: its
// page, page/, implements the test window itself.)

#include <QString>
#include <functional>

class QWidget;

namespace platform {

// Called once the application object exists, before the first window.
void prepare();

// Puts a top-level window on screen, or back on it, in front and active; when it is hidden
// again, the window below it has the keys.
void present(QWidget* window);

// The program is over: its windows are hidden. Hands the status (0, 1 or 2) to whoever started
// the program.
void end(int status);

// Shows a failure to the user and calls `then` once the user has seen it.
void report(const QString& text, std::function<void()> then);

} // namespace platform

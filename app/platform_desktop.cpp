// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>
#include <windows/texts.h>

namespace platform {

void prepare() {}

// The window manager gives the keys back to the window below one that goes.
void present(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void end(int status)
{
    QCoreApplication::exit(status);
}

void report(const QString& text, std::function<void()> then)
{
    QMessageBox::critical(nullptr, QString::fromUtf8(texts::kErrorCaption), text);
    then();
}

} // namespace platform

// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windowset.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Which closes end the run is the windows' own decision, not the last window's.
    QApplication::setQuitOnLastWindowClosed(false);

    WindowSet windows([](int status) { QCoreApplication::exit(status); },
                      [](const QString& report) {
                          QMessageBox::critical(nullptr, QStringLiteral("Ошибка"), report);
                      });
    windows.start();
    return QApplication::exec();
}

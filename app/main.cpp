// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform.h"
#include "windowset.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Which closes end the run is the windows' own decision, not the last window's.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::prepare();

    WindowSet windows(platform::end, platform::report);
    windows.start();
    return QApplication::exec();
}

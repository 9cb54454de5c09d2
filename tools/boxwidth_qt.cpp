// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "boxwidth.h"

#include <QApplication>
#include <memory>
#include <windows/frm4.h>

qfile::Overflow questionBoxOverflow()
{
    return [](std::u16string_view question) {
        // Made on the first question measured, so that the rest of the tool never waits for
        // the toolkit. The offscreen platform reads the system's fonts as the program's own
        // platform does, and shows nothing; its messages are not the tool's to print.
        static std::unique_ptr<QApplication> app = [] {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
            static int argc = 1;
            static char name[] = "qfile";
            static char* argv[] = {name, nullptr};
            return std::make_unique<QApplication>(argc, argv);
        }();
        return Frm4::overflow(
            QString::fromUtf16(question.data(), static_cast<qsizetype>(question.size())));
    };
}

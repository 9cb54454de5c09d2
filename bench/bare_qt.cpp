// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The toolkit's floor: a Qt Widgets program whose only window is one line of Cyrillic text.

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Тест на интернет-зависимость"));
    label.show();
    return QApplication::exec();
}

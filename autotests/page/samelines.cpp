// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// samelines SHOT WINDOW X Y LINUX_DIR [AREA...]: whether the window's text, in the browser's
// screenshot SHOT with the window's client area at (X, Y), breaks into the lines it has in the
// Linux tests' screenshot of it: as many lines, each from the same word to the same word, so
// each as wide within a few pixels. Without an AREA (LEFT,TOP,WIDTH,HEIGHT in the client area)
// the text is the window's label; with them, whatever each area shows, each on its own: an
// answer's caption as wide as on Linux is in the same face at the same size. Where the lines stand
// is not compared: Qt's own FreeType in the browser spaces the regular face's lines by its design
// metrics, a pixel closer than Linux's rounded ones, and apart from its line a stray accent may
// show as a line of its own. Prints the difference and exits 1 when the lines break otherwise.

#include "../program.h"
#include "../screenshot.h"

#include <QImage>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: samelines SHOT WINDOW X Y LINUX_DIR [AREA...]\n");
        return 2;
    }
    const QString shot = QString::fromLocal8Bit(argv[1]);
    const QString window = QString::fromLocal8Bit(argv[2]);
    const QPoint client(QString(argv[3]).toInt(), QString(argv[4]).toInt());
    const QString linux = QString::fromLocal8Bit(argv[5]) + "/" + window + ".png";
    // The start window's picture there holds its menu bar above the client area's 215 pixels.
    const int linuxTop = window == "Frm1" ? QImage(linux).height() - 215 : 0;
    QList<QRect> areas;
    for (int i = 6; i < argc; ++i) {
        const QStringList n = QString(argv[i]).split(',');
        if (n.size() == 4)
            areas << QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt());
    }
    if (areas.isEmpty())
        areas << program::textArea(window);
    const auto words = [](QList<QRect> lines) {
        lines.removeIf([](const QRect& line) { return line.width() < 10; }); // an accent alone
        for (QRect& line : lines)
            line.moveTop(0);
        return lines;
    };
    QString difference;
    for (const QRect& area : areas) {
        const QList<QRect> seen = screenshot::lines(shot, area.translated(client));
        QList<QRect> reference = screenshot::lines(linux, area.translated(0, linuxTop));
        for (QRect& line : reference)
            line.translate(client.x(), client.y() - linuxTop);
        if (reference.isEmpty()) {
            std::printf("no lines in %s at %d,%d %dx%d\n", qPrintable(linux), area.x(), area.y(),
                        area.width(), area.height());
            return 1;
        }
        if (const QString different = screenshot::sameLines(words(seen), words(reference));
            !different.isEmpty())
            difference += QString("at %1,%2: %3\n").arg(area.x()).arg(area.y()).arg(different);
    }
    std::printf("%s", qPrintable(difference));
    return difference.isEmpty() ? 0 : 1;
}

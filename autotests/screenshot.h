// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What a screenshot shows of a static text: whether its rectangle holds any text at all, and
// whether the text runs into an edge of it, which is where a line cut off or a word clipped
// shows. Text laid out whole keeps a margin of background on every side.

#include <QImage>
#include <QList>
#include <QRect>
#include <QStringList>
#include <algorithm>
#include <cstdlib>

namespace screenshot {

// Empty when the text in `area` (window pixels) is whole; else what is wrong, for a message.
// Left-aligned text starts at its left edge, which is then no sign of a cut.
inline QString textCut(const QString& png, const QRect& area, bool leftAligned = false)
{
    const QImage image(png);
    if (image.isNull())
        return "no screenshot " + png;
    if (!image.rect().contains(area))
        return QString("the screenshot is %1x%2").arg(image.width()).arg(image.height());
    const QRgb background = image.pixel(area.topLeft());
    // The faintest fringe of anti-aliasing, a few levels off the background, is no ink that an
    // eye sees: one rasteriser puts it a pixel further out than another.
    auto inked = [&](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return std::max({std::abs(qRed(p) - qRed(background)),
                         std::abs(qGreen(p) - qGreen(background)),
                         std::abs(qBlue(p) - qBlue(background))}) > 16;
    };
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += inked(x, y);
    if (ink == 0)
        return "no text in it";
    QStringList edges;
    for (int x = area.left(); x <= area.right(); ++x) {
        if (inked(x, area.top()) && !edges.contains("top"))
            edges << "top";
        if (inked(x, area.bottom()) && !edges.contains("bottom"))
            edges << "bottom";
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        if (!leftAligned && inked(area.left(), y) && !edges.contains("left"))
            edges << "left";
        if (inked(area.right(), y) && !edges.contains("right"))
            edges << "right";
    }
    return edges.isEmpty() ? QString() : "text runs into its " + edges.join(", ") + " edge";
}

// The lines of text in `area`, top to bottom, each as the rectangle its ink covers: where a
// word goes when lines break otherwise shows in these.
inline QList<QRect> lines(const QString& png, const QRect& area)
{
    QList<QRect> found;
    const QImage image(png);
    if (image.isNull() || !image.rect().contains(area))
        return found;
    const QRgb background = image.pixel(area.topLeft());
    QRect line;
    for (int y = area.top(); y <= area.bottom() + 1; ++y) {
        int left = area.right() + 1, right = -1;
        for (int x = area.left(); y <= area.bottom() && x <= area.right(); ++x) {
            if (image.pixel(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (right >= 0) {
            line |= QRect(QPoint(left, y), QPoint(right, y));
        } else if (!line.isNull()) {
            found << line;
            line = QRect();
        }
    }
    return found;
}

// Empty when `seen` and `reference` break into the same lines: as many, each within `slack`
// pixels of the other at either end; else what differs.
inline QString sameLines(const QList<QRect>& seen, const QList<QRect>& reference, int slack = 3)
{
    auto describe = [](const QList<QRect>& lines) {
        QStringList out;
        for (const QRect& r : lines)
            out << QString("%1..%2@%3").arg(r.left()).arg(r.right()).arg(r.top());
        return out.join(' ');
    };
    bool same = seen.size() == reference.size();
    for (qsizetype i = 0; same && i < seen.size(); ++i)
        same = std::abs(seen[i].left() - reference[i].left()) <= slack &&
               std::abs(seen[i].right() - reference[i].right()) <= slack &&
               std::abs(seen[i].top() - reference[i].top()) <= slack;
    return same ? QString() : "lines " + describe(seen) + "; on Linux " + describe(reference);
}

// Where the client area of a window begins in its picture, found from a control that stands at
// a known place in it: the lowest row of the control's edge, at column `x`, is row `lastRow` of
// the client area. What lies above the client area (a menu bar of the system's menu font) does
// not count. -1 when the picture is not there or the column holds nothing.
inline int clientTop(const QString& png, int x, int lastRow)
{
    const QImage image(png);
    if (image.isNull() || x >= image.width())
        return -1;
    const QRgb background = image.pixel(x, image.height() - 1);
    for (int y = image.height() - 1; y >= 0; --y) {
        if (image.pixel(x, y) != background)
            return y - lastRow;
    }
    return -1;
}

} // namespace screenshot

// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What a screenshot shows of a static text: whether its rectangle holds any text at all, and
// whether the text runs into an edge of it, which is where a line cut off or a word clipped
// shows. Text laid out whole keeps a margin of background on every side.

#include <QImage>
#include <QRect>
#include <QStringList>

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
    auto inked = [&](int x, int y) { return image.pixel(x, y) != background; };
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

} // namespace screenshot

// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QtGlobal>

// Twenty scores of 0..5 that add up to `total`: fives, then what is left, then zeros.
inline QList<int> answersFor(int total)
{
    QList<int> scores;
    for (int i = 0; i < 20; ++i) {
        const int s = qMin(5, total);
        scores << s;
        total -= s;
    }
    return scores;
}

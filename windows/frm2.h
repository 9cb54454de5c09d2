// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The About window: modeless; its Ok, like its frame's close button, only hides it.
class Frm2 : public QWidget
{
    Q_OBJECT

public:
    explicit Frm2(QWidget* parent = nullptr);

    QLabel* Label1;
    QPushButton* Cmd1;
};

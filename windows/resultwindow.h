// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>
#include <questionnaire/bands.h>

class QLabel;
class QPushButton;

// One of the four verdict windows Frm8, Frm5, Frm6, Frm7; which one is set by the result band.
class ResultWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ResultWindow(questionnaire::Result result, QWidget* parent = nullptr);

    QLabel* Label1;
    QPushButton* button; // Cmd1, or cmd5 in Frm6

signals:
    void exitRequested();

protected:
    // Closing a verdict window ends the program, as its Ok does.
    void closeEvent(QCloseEvent* event) override;
};

// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMainWindow>

class QAction;
class QLabel;
class QPushButton;

// The start window: the introduction, the start button and the menu bar.
class Frm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit Frm1(QWidget* parent = nullptr);

    QPushButton* Cmd1;
    QLabel* Lbl1;
    QAction* mnuTestExit;
    QAction* mnuTestSpravkaProgramm;

signals:
    void startRequested();
    void exitRequested();
    void aboutRequested();

protected:
    // Closing the start window leaves the program, as its Exit command does.
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
};

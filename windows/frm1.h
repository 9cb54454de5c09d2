// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QMenuBar;
class QPushButton;

// The start window: the introduction, the start button and the menu bar. A plain window with
// the bar over its client area: a main window's docks and toolbars would only cost its start.
class Frm1 : public QWidget
{
    Q_OBJECT

public:
    explicit Frm1(QWidget* parent = nullptr);

    QMenuBar* menuBar() const { return menuBar_; }
    // The area below the menu bar, which the twip table measures.
    QWidget* client() const { return client_; }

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

private:
    QMenuBar* menuBar_;
    QWidget* client_;
};

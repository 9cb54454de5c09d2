// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QWidget>
#include <array>
#include <questionnaire/progress.h>
#include <questionnaire/testwindow.h>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The test window: one question at a time, six graded answers, Ok and Exit. It owns the one
// test of the run and turns its control events into the test's operations.
class Frm4 : public QWidget, public questionnaire::TestWindow
{
    Q_OBJECT

public:
    explicit Frm4(QWidget* parent = nullptr);

    // The load handler: begins the test, reading question 1. A result other than Continue
    // means the run must end now.
    questionnaire::Outcome load();
    const questionnaire::Progress& progress() const { return test_; }

    // How many pixels of a question's text the question box cannot show, in the font the box
    // has here; 0 when it shows it whole.
    static int overflow(const QString& question);
    // The box's font and the width its text has, which `overflow` measures in.
    struct QuestionBox
    {
        QFont font;
        int room = 0;
    };
    static QuestionBox questionBox();

    QLineEdit* Text1 = nullptr;
    std::array<QRadioButton*, 6> Option{};
    QPushButton* Cmd1 = nullptr;
    QPushButton* Cmd4 = nullptr;

    // What the test asks of its window.
    questionnaire::Outcome vopros(std::int16_t n) override;
    void setQuestionText(std::u16string_view text) override;
    void clearAnswers() override;
    void setOkVisible(bool visible) override;
    void finish(questionnaire::Result result) override;

signals:
    void exitRequested();
    void resultRequested(questionnaire::Result result);
    // The question file or a check ended the run inside an operation.
    void ended(const questionnaire::Outcome& outcome);

protected:
    // Closing the test window leaves the program, as its Exit button does.
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static QLineEdit* makeQuestionBox(QWidget* parent);
    void matchAnswerTextToItsBackground();
    void moveFocusOffOk();
    void run(const questionnaire::Outcome& outcome);

    questionnaire::Progress test_{*this};
    QButtonGroup* answers_;
    QWidget* answerBox_;
};

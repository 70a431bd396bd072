#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The error window: explains that an unexpected error occurred, lets the user describe what
// led to it and mail a bug report, and on closing asks whether to terminate the program.
class formError : public QDialog {
    Q_OBJECT
public:
    explicit formError(QWidget* owner = nullptr);

    QPlainTextEdit* Text1() const { return text1_; }

    void cmdEmailReport_Click();
    void cmdQuit_Click();

protected:
    void done(int result) override;

private:
    // Asks "terminate?" and, on Yes, runs the main window's unload and ends the program.
    void AskTerminate();

    QPlainTextEdit* text1_;
    QPushButton* cmdEmailReport_;
    QPushButton* cmdQuit_;
    bool asked_ = false;
};

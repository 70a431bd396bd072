#pragma once

#include <QDialog>

class QLabel;

// The About window: product name, version and engine, a feedback mail link and two web links.
class formAbout : public QDialog {
    Q_OBJECT
public:
    explicit formAbout(QWidget* owner = nullptr);

    void Label6_Click();
    void Label7_Click();
    void lblWebSite_Click();

    static const char* const kMakerWebSite;
    static const char* const kFeedbackMail;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();

    QLabel* Label6_;
    QLabel* Label7_;
    QLabel* lblWebSite_;
};

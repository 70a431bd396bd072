#pragma once

#include <QDialog>
#include <QStringList>
#include <cstdint>

class QCheckBox;
class QLabel;
class QPushButton;

// The tip of the day: one line of the program folder's tip file at a time, starting with a
// random one, and the check box that switches the window off at start-up.
class formTip : public QDialog {
    Q_OBJECT
public:
    explicit formTip(QWidget* owner = nullptr);

    // True when the load found "Show Tips at Startup" off: the window is not to be shown.
    bool Unloaded() const { return unloaded_; }
    const QStringList& Tips() const { return tips_; }
    // 1-based index of the current tip.
    int32_t CurrentTip() const { return currentTip_; }

    // Shows a new tip window beside the owner (not modal); it deletes itself when closed. An
    // owner not shown yet is waited for: the tip shows above it once it is shown. Returns null
    // when the preference keeps it from showing.
    static formTip* ShowModeless(QWidget* owner);
    // Shows a new tip window modally.
    static void ShowModal(QWidget* owner);

    void cmdNextTip_Click();
    void cmdOk_Click();
    void chkLoadTipsAtStartup_Click();

    static const char* const kTipFileName;
    // The tip file of the interface language: "Locale Resources/TIPOFDAY<id>.TXT" for a language
    // that brings one, else the program folder's "TIPOFDAY.TXT".
    static QString TipFilePath();

protected:
    // Waits for the owner's showing (ShowModeless).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    bool LoadTips(const QString& path);
    void ShowNextTip();
    void DisplayCurrentTip();

    QStringList tips_;
    int32_t currentTip_ = 0;
    bool unloaded_ = false;
    QLabel* lblTipText_;
    QCheckBox* chkLoadTipsAtStartup_;
};

#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>

class ActionUndoRedo;
class QLabel;
class QPushButton;
class UpDownCounter;

// The fog dialog: edits the world's fog colour and intensity. Every change goes to the engine at
// once and the viewports are repainted, so there is no OK or Cancel. The visit is one undo entry
// (code 31) holding the values from before and after: made when the dialog opens on a loaded
// world and pushed when it closes, also when nothing was changed.
//
// The intensity's up-down control rests at 0; every change of its value v adds v steps of
// 0.0006 (0.0012 while Shift is down), never going below 0. Holding an arrow lets the value
// climb up to 10, so the intensity moves faster the longer it is held; releasing the mouse puts
// it back to 0.
class formAtmsEffect : public QDialog {
    Q_OBJECT
public:
    explicit formAtmsEffect(QWidget* owner = nullptr);
    ~formAtmsEffect() override;

    // Builds the dialog and shows it modally.
    static void ShowModal(QWidget* owner);

    void cmdColor_Click();
    void updwnIntensity_Change();
    void updwnIntensity_MouseUp();

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();
    void ShowButtonColour(int32_t colour);
    // The engine's intensity, beside the arrows.
    void ShowIntensity();

    QPushButton* cmdColor_;
    UpDownCounter* updwnIntensity_;
    QLabel* lblIntensity_ = nullptr;
    std::shared_ptr<ActionUndoRedo> entry_;
    bool unloaded_ = false;
};

#pragma once

#include "textures/TransparentColourChoice.h"
#include "viewport/EngineSurface.h"

#include <QDialog>
#include <QRect>
#include <cstdint>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

// The transparent-colour picker's window: the picture of one bitmap fitted into Frame1, the
// colour under the pointer picked with the left button (a click, or a drag that picks all the
// way), the picked colour on lblCLR, and OK and Cancel (see formTrnsClrPcr for what they do).
//
// The picture is drawn by the engine into the DC of a surface of its own (no camera renders
// there) and picks read that DC, so a picked colour is exactly a colour of the bitmap's palette.
class formTrnsClrPcrWindow : public QDialog {
    Q_OBJECT
public:
    formTrnsClrPcrWindow(TransparentColourChoice& choice, QWidget* owner);
    ~formTrnsClrPcrWindow() override;

    // False when the load found no world or no picture and closed the window.
    bool Loaded() const { return loaded_; }

    QFrame* Frame1 = nullptr;
    QLabel* Picture1 = nullptr;
    QCheckBox* Check1 = nullptr;
    QLabel* lblCLR = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    int32_t MapHandle() const { return mapHandle_; }
    int32_t MapDisplayImage() const { return mapDisplayImage_; }

    // Where the picture goes in a frame of that size: as large as fits with the bitmap's aspect,
    // centred.
    static QRect FitPicture(int32_t frameWidth, int32_t frameHeight, int32_t mapWidth, int32_t mapHeight);

    // Mode 0: applies Color as the transparent colour, recording one undo entry.
    void SetTransColor();
    void cmdOk_Click();
    void cmdCancel_Click();
    // The colour of the picture's pixel at (x, y), picture coordinates; -1 outside it or when no
    // picture is shown.
    int32_t GetPixel(int32_t x, int32_t y) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void SetPictureDimensions();
    void Picture1_Paint();
    void Picture1_MouseDown(Qt::MouseButtons buttons, const QPoint& at);
    void ShowColour(int32_t colour);

    TransparentColourChoice& choice_;
    EngineSurface surface_;
    bool loaded_ = false;
    // Whether the user picked a colour; OK without one keeps the bitmap's transparent index.
    bool picked_ = false;
    int32_t mapHandle_ = 0;
    QByteArray mapName_;
    int32_t mapWidth_ = 0;
    int32_t mapHeight_ = 0;
    int32_t mapDisplayImage_ = 0;
};

#pragma once

#include <QObject>
#include <array>

class DoubleSpinner;
class PanelScrollArea;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// The camera panel in the frame frmCam of the camera, track and background tab: the selected
// camera's location, direction, field of view and distance from the eye in spinners, and the
// button that opens the chase dialog. Every change goes to the engine at once; the camera's
// marker and the viewports that look through the camera follow. The controls sit in a scroll
// area that fills the frame, so they scroll only when the frame is too low for them.
class CameraPanel : public QObject {
    Q_OBJECT
public:
    // Builds the controls inside frmCam; they live as long as the frame.
    explicit CameraPanel(QFrame& frmCam);

    // Fills the spinners from the selected camera with CamFrameUpdating raised.
    void Fill();

    void spnCamLoc_Change();
    void spnCamDir_Change();
    void spnFOV_Change();
    void spnCamDistFrmEye_Change();
    void cmdCamEditChase_Click();

    // The scroll area (the window over the content) and the content it scrolls.
    PanelScrollArea* frmContainerDummy = nullptr;
    QWidget* frmScrollContainerCam = nullptr;
    std::array<DoubleSpinner*, 3> spnCamLoc{};
    std::array<DoubleSpinner*, 3> spnCamDir{};
    DoubleSpinner* spnFOV = nullptr;
    DoubleSpinner* spnCamDistFrmEye = nullptr;
    QPushButton* cmdCamEditChase = nullptr;

private:
    // A value the engine refused: the user is told which one (by the caption that names it),
    // and the spinners show the camera as it still is. Nothing is marked changed.
    void RefusedByEngine(const QWidget& captioned);

    QLabel* fovCaption_ = nullptr;
    QLabel* distanceCaption_ = nullptr;
};

// Raised while the camera panel is being filled: its change handlers then write nothing.
extern bool CamFrameUpdating;

/*
 * Shows the selected camera's numbers in spinners and sends each change to the engine. A spinner's
 * Changed signal leads to its handler, which runs inside Handle, writes to the engine, marks the
 * world as changed and repaints the views concerned. DoubleSpinner raises Changed for values set
 * by code too, so Fill raises CamFrameUpdating and Handle then drops the calls. A value the engine
 * turns down goes through RefusedByEngine, which reports it and fills the panel again from the
 * camera.
 */
#include "panels/CameraPanel.h"

#include "app/ErrorHandling.h"
#include "app/Globals.h"
#include "app/NamedWidget.h"
#include "engine/Qor.h"
#include "math/Maths.h"
#include "panels/DoubleSpinner.h"
#include "panels/InvalidParameter.h"
#include "panels/PanelScrollArea.h"
#include "panels/WorkspacePanel.h"
#include "panels/formCamChaseParams.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/SelectionState.h"
#include "undo/WorldChanged.h"
#include "viewport/ViewportCameraHelpers.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <cmath>

// Raised through QScopedValueRollback, which puts the former value back on every way out, so an
// early return or an exception cannot leave the handlers switched off.
bool CamFrameUpdating = false;

namespace {

const QString kForm = QStringLiteral("Form1");

// Bounds for the values the engine does not bound.
constexpr double kUnbounded = 1e12;

DoubleSpinner* Spinner(QWidget* parent, const QString& name, double min, double max, double step) {
    auto* s = Named<DoubleSpinner>(parent, name);
    s->setRange(min, max);
    s->setSingleStep(step);
    return s;
}

// A "Location:" or "Direction:" frame: the three spinners x, y, z, each after its label.
QGroupBox* XyzFrame(QWidget* parent, int frameIndex, int firstLabel, std::array<DoubleSpinner*, 3>& spinners,
                    const char* spinnerArray, double step) {
    // The spinners are made children of this group box, so parentWidget() of any of them later
    // gives the widget that names the row in a refusal.
    auto* frame = Named<QGroupBox>(parent, Indexed("Frame", frameIndex));
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setColumnStretch(1, 1);
    for (int i = 0; i < 3; ++i) {
        // The labels are numbered on from firstLabel: 17 gives label23 indices 17, 18 and 19 for
        // x, y and z.
        auto* label = Named<QLabel>(frame, Indexed("label23", firstLabel + i));
        spinners[static_cast<size_t>(i)] =
            Spinner(frame, Indexed(spinnerArray, i), -kUnbounded, kUnbounded, step);
        grid->addWidget(label, i, 0);
        grid->addWidget(spinners[static_cast<size_t>(i)], i, 1);
    }
    return frame;
}

// Takes the exact Value() and not the rounded value() of QDoubleSpinBox. With two decimals an x of
// 1.23456 shows as 1.23, and changing only y still sends 1.23456 for x.
Vector3D Values(const std::array<DoubleSpinner*, 3>& spinners) {
    return {spinners[0]->Value(), spinners[1]->Value(), spinners[2]->Value()};
}

// The panel's handlers report their own failures, as event procedures do.
template <class Fn> void Handle(const char* procedure, Fn&& body) {
    // The flag is tested when the handler runs, so a Changed signal that arrives during a fill
    // ends here without reaching the engine.
    ReportFailuresOf(kForm, procedure, [&] {
        if (!CamFrameUpdating)
            body();
    });
}

} // namespace

CameraPanel::CameraPanel(QFrame& frmCam) : QObject(&frmCam) {
    setObjectName(QStringLiteral("CameraPanel"));
    auto* outer = new QVBoxLayout(&frmCam);
    outer->setContentsMargins(2, 2, 2, 2);
    frmContainerDummy = new PanelScrollArea(&frmCam, QStringLiteral("frmContainerDummy"));
    outer->addWidget(frmContainerDummy);

    // Starts without a parent and is handed to the scroll area by setWidget, once its layout is
    // complete.
    frmScrollContainerCam = Named<QWidget>(nullptr, QStringLiteral("frmScrollContainerCam"));
    auto* column = new QVBoxLayout(frmScrollContainerCam);
    column->setContentsMargins(4, 4, 4, 4);

    // Top to bottom: location, lens, direction, the chase button.
    column->addWidget(XyzFrame(frmScrollContainerCam, 6, 17, spnCamLoc, "spnCamLoc", 1.0));

    auto* lens = Named<QGroupBox>(frmScrollContainerCam, Indexed("Frame", 8));
    auto* lensGrid = new QGridLayout(lens);
    lensGrid->setContentsMargins(6, 4, 6, 4);
    lensGrid->setColumnStretch(1, 1);
    spnFOV = Spinner(lens, QStringLiteral("spnFOV"), 1.0, 179.0, 0.1);
    // The range above lifts the shown number from 0 to 1, but DoubleSpinner does not take that as
    // a new exact value. Setting 1.0 brings Value() in line with what is shown. Nothing is
    // connected yet, so no handler runs.
    spnFOV->SetValue(1.0);
    // The engine takes only a distance above 0; Fill fits the bound to the decimals shown.
    spnCamDistFrmEye = Spinner(lens, QStringLiteral("spnCamDistFrmEye"), 0.01, kUnbounded, 1.0);
    fovCaption_ = Named<QLabel>(lens, Indexed("label23", 16));
    distanceCaption_ = Named<QLabel>(lens, Indexed("label23", 15));
    lensGrid->addWidget(fovCaption_, 0, 0);
    lensGrid->addWidget(spnFOV, 0, 1);
    lensGrid->addWidget(Named<QLabel>(lens, Indexed("label23", 13)), 0, 2);
    lensGrid->addWidget(distanceCaption_, 1, 0, 1, 3);
    lensGrid->addWidget(spnCamDistFrmEye, 2, 0, 1, 2);
    column->addWidget(lens);

    column->addWidget(XyzFrame(frmScrollContainerCam, 7, 20, spnCamDir, "spnCamDir", 0.01));

    cmdCamEditChase = Named<QPushButton>(frmScrollContainerCam, QStringLiteral("cmdCamEditChase"));
    column->addWidget(cmdCamEditChase);
    column->addStretch(1);
    frmContainerDummy->setWidget(frmScrollContainerCam);

    for (DoubleSpinner* s : spnCamLoc)
        connect(s, &DoubleSpinner::Changed, this, [this] { spnCamLoc_Change(); });
    for (DoubleSpinner* s : spnCamDir)
        connect(s, &DoubleSpinner::Changed, this, [this] { spnCamDir_Change(); });
    connect(spnFOV, &DoubleSpinner::Changed, this, [this] { spnFOV_Change(); });
    // A number typed beyond a spinner's bounds is refused with the caption of what it sets.
    const auto refusedWith = [this](DoubleSpinner* spinner, const QWidget* captioned) {
        connect(spinner, &DoubleSpinner::Refused, this, [captioned] { ReportInvalidParameter(*captioned); });
    };
    for (size_t i = 0; i < 3; ++i) {
        refusedWith(spnCamLoc[i], spnCamLoc[i]->parentWidget());
        refusedWith(spnCamDir[i], spnCamDir[i]->parentWidget());
    }
    // The two lens values share one group box, so each is named by its own label and not by the
    // box.
    refusedWith(spnFOV, fovCaption_);
    refusedWith(spnCamDistFrmEye, distanceCaption_);
    connect(spnCamDistFrmEye, &DoubleSpinner::Changed, this, [this] { spnCamDistFrmEye_Change(); });
    connect(cmdCamEditChase, &QPushButton::clicked, this, [this] {
        ReportFailuresOf(kForm, "cmdCamEditChase_Click", [this] { cmdCamEditChase_Click(); });
    });
}

void CameraPanel::Fill() {
    TraceFailuresOf(kForm, "SetCamWorkspaceFrame_Params", [this] {
        // SetValue raises Changed at once, while the row is only partly filled. Without the flag,
        // setting the first location spinner would send the new x together with the old y and z to
        // the engine.
        const QScopedValueRollback<bool> updating(CamFrameUpdating, true);
        spnFOV->SetValue(QOR_camera_get_zoom(Sel().SelectedEntity()));
        // The arrows stop at the smallest distance the box shows, which the engine takes.
        spnCamDistFrmEye->setMinimum(std::pow(10.0, -spnCamDistFrmEye->decimals()));
        // The minimum has to be in place first, because SetValue clamps to it. With two decimals
        // it is 10^-2 = 0.01, with three 0.001.
        spnCamDistFrmEye->SetValue(QOR_camera_get_distance_from_eye(Sel().SelectedEntity()));
        Vector3D location{}, direction{};
        QOR_camera_get_location1(Sel().SelectedEntity(), location.data());
        QOR_camera_get_direction1(Sel().SelectedEntity(), direction.data());
        for (size_t i = 0; i < 3; ++i) {
            spnCamLoc[i]->SetValue(location[i]);
            spnCamDir[i]->SetValue(direction[i]);
        }
    });
}

// A new location moves the camera's marker as well as its own view, so both groups of views are
// repainted. Without markers in the document only that step is skipped.
void CameraPanel::spnCamLoc_Change() {
    Handle("spnCamLoc_Change", [this] {
        // The three values go together, whichever spinner changed.
        const Vector3D location = Values(spnCamLoc);
        if (QOR_camera_set_location1(Sel().SelectedEntity(), location.data()) != 1)
            return RefusedByEngine(*spnCamLoc[0]->parentWidget());
        // No undo entry, but the world differs from its file.
        MarkWorldChanged();
        if (Doc().CameraMarkers)
            Doc().CameraMarkers->SetLocation(Sel().SelectedEntity(), location);
        RefreshViewsOfSelCamera();
        RefreshViewsNotOfSelCamera();
    });
}

// The engine may keep other numbers than those typed, so the direction is read back into the
// spinners after it is accepted. A refusal returns before the marker and the changed mark are
// touched.
void CameraPanel::spnCamDir_Change() {
    Handle("spnCamDir_Change", [this] {
        const Vector3D typed = Values(spnCamDir);
        // The engine refuses a direction of no length.
        if (QOR_camera_set_direction1(Sel().SelectedEntity(), typed.data()) != 1)
            return RefusedByEngine(*spnCamDir[0]->parentWidget());
        if (Doc().CameraMarkers)
            Doc().CameraMarkers->SetDirection(Sel().SelectedEntity(), typed);
        MarkWorldChanged();
        // The engine keeps the direction its own way: the panel shows what it kept.
        Vector3D kept{};
        QOR_camera_get_direction1(Sel().SelectedEntity(), kept.data());
        {
            // SetValue raises Changed even for an equal value. Without the flag each one would
            // enter this method again, read back and set the spinners again, without end. The
            // block closes before the repaints, so the flag is down again by then.
            const QScopedValueRollback<bool> updating(CamFrameUpdating, true);
            for (size_t i = 0; i < 3; ++i)
                spnCamDir[i]->SetValue(kept[i]);
        }
        RefreshViewsOfSelCamera();
        RefreshViewsNotOfSelCamera();
    });
}

// The comparison is exact: a zoom the engine adjusts even slightly counts as refused, and the
// panel goes back to the zoom the camera has.
void CameraPanel::spnFOV_Change() {
    Handle("spnFOV_Change", [this] {
        // The engine answers with the zoom it kept.
        if (QOR_camera_set_zoom(Sel().SelectedEntity(), spnFOV->Value()) != spnFOV->Value())
            return RefusedByEngine(*fovCaption_);
        MarkWorldChanged();
        // The marker does not change with the zoom: only the views through the camera repaint.
        RefreshViewsOfSelCamera();
    });
}

// Here 1 is the engine's word for success, unlike the zoom setter, which returns the value. The
// distance is not sent to the marker, so only views through this camera repaint.
void CameraPanel::spnCamDistFrmEye_Change() {
    Handle("spnCamDistFrmEye_Change", [this] {
        if (QOR_camera_set_distance_from_eye(Sel().SelectedEntity(), spnCamDistFrmEye->Value()) != 1)
            return RefusedByEngine(*distanceCaption_);
        MarkWorldChanged();
        RefreshViewsOfSelCamera();
    });
}

// Fill raises CamFrameUpdating itself, so putting the old values back does not send them to the
// engine. It reloads the whole panel, not just the refused value.
void CameraPanel::RefusedByEngine(const QWidget& captioned) {
    ReportInvalidParameter(captioned);
    Fill();
}

void CameraPanel::cmdCamEditChase_Click() {
    formCamChaseParams::ShowModal(cmdCamEditChase->window());
}

// Does nothing while there is no current workspace panel or it has no camera panel yet.
void SetCamWorkspaceFrame_Params() {
    if (WorkspacePanel* panel = CurrentWorkspacePanel(); panel && panel->cameraPanel)
        panel->cameraPanel->Fill();
}

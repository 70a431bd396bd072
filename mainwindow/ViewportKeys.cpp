/*
 * Turns key-downs into viewport commands. KeyDown first deals with the pan key, the polygon-cut
 * button and Esc, whatever holds the focus; only with a viewport focused does it let
 * KeyboardShortcuts choose a command from the held keys, pass it to Run and then inform the
 * plug-ins. Commands that concern one view act on the viewport in PicBoxFocused.
 */
#include "mainwindow/ViewportKeys.h"

#include "app/AppWideValues.h"
#include "app/AsyncKeyState.h"
#include "engine/Qor.h"
#include "entities/DeleteCommand.h"
#include "entities/EntityCommands.h"
#include "entities/TrackLaying.h"
#include "entities/formCreateTrack.h"
#include "mainwindow/Form1.h"
#include "mainwindow/ToolbarCommands.h"
#include "mainwindow/WorldDocument.h"
#include "modelling/DisplaceGrp.h"
#include "panels/formAtmsEffect.h"
#include "plugins/mdlPlugins.h"
#include "selection/formSelectionWindow.h"
#include "transform/AlignObjects.h"
#include "transform/formMirror.h"
#include "viewport/Grid.h"
#include "viewport/PointMarkers.h"
#include "viewport/ViewportCommands.h"
#include "viewport/ViewportServices.h"
#include "viewport/camera.h"
#include "viewport/picWindow.h"

#include <QAction>
#include <QCursor>
#include <QToolBar>

namespace {

constexpr int16_t kPanKey = 73; // I

// Gives null when the tool bar or the named button does not exist, so callers check the result
// before use.
QAction* Button(const Form1& form, int toolbar, const char* key) {
    const QToolBar* bar = form.Toolbar1(toolbar);
    return bar ? bar->findChild<QAction*>(QString::fromLatin1(key)) : nullptr;
}

} // namespace

void ViewportKeys::KeyDown(int16_t keyCode, int16_t shift) {
    if (keyCode == kPanKey) {
        if (!panKeyDown_)
            PanKey(shift);
    } else {
        panKeyDown_ = false;
    }
    ToolbarCommands::ReleaseCutButton(form_);
    // Tests whether Esc is held, not whether this key-down is Esc, so another key pressed while
    // Esc is down also resets the track.
    if (keys_.Held(vkEscape) && formCreateTrack::CustomMode) {
        ResetCustomTrk();
        UpdateCameras();
    }
    if (!form_.ViewportHasFocus)
        return;
    // The choice rests on the keys held now, not on keyCode. The plug-ins are told afterwards,
    // even when no shortcut matched.
    Run(KeyboardShortcuts::Choose(keys_));
    InformPluginsOfKeyPress(keyCode, shift);
}

// The release of any key ends the guard, as no key code is passed in.
void ViewportKeys::KeyUp() {
    panKeyDown_ = false;
}

void ViewportKeys::PanKey(int16_t shift) {
    // The pan starts where the cursor is now, as if the mouse had gone down there.
    const int32_t focused = PicBoxFocused;
    const QWidget* view = form_.picWindow(focused);
    const QPoint at = view->mapFromGlobal(QCursor::pos());
    form_.MouseDownX = static_cast<float>(at.x());
    form_.MouseDownY = static_cast<float>(at.y());
    // Without a loaded world only the start point is stored; the flag below is set all the same,
    // so repeats do not store it again.
    if (form_.WorldLoaded()) {
        if (camera* cam = ViewportCameras.at(static_cast<size_t>(focused)).get()) {
            const auto* box = qobject_cast<const picWindow*>(view);
            // The focused view's camera becomes the engine's current one before its MouseDown
            // runs; a view that is not a picWindow gives a window handle of 0.
            QOR_camera_set_current(cam->lngSceneCamera, box ? box->WindowHandle() : 0);
            cam->MouseDown(0, shift, form_.MouseDownX, form_.MouseDownY);
        }
    }
    panKeyDown_ = true;
}

void ViewportKeys::SetTool(int32_t mode, const char* cursor) {
    SetToolMode(mode);
    picWinSetMousePtr(QString::fromLatin1(cursor));
}

void ViewportKeys::Run(ShortcutCommand command) {
    // Read once, so a command keeps to the viewport that was focused when it began.
    int32_t focused = PicBoxFocused;
    using C = ShortcutCommand;
    switch (command) {
    case C::None:
        return;
    case C::ZoomExtentAll:
        ZoomExtentAll();
        return;
    case C::Fetch:
        mnuFetch_Click(form_);
        return;
    case C::Hold:
        mnuHold_Click(form_);
        return;
    case C::Toggle3DCard:
        // setChecked does not emit triggered, so flipping the button only shows the new state; the
        // command itself is called below, and runs even if the button is absent.
        if (QAction* card = Button(form_, 7, "3D Card Toggle"))
            card->setChecked(!card->isChecked());
        Toggle3DCard();
        return;
    case C::ZoomExtentSingle:
        ZoomExtentSingle(focused);
        return;
    case C::Mirror:
        MirrorObjects();
        return;
    case C::MoveTool:
        SetTool(1, "Pointer");
        return;
    case C::RotateTool:
        SetTool(2, "Pointer");
        return;
    case C::ScaleTool:
        SetTool(3, "Pointer");
        return;
    case C::CenterObjInView:
        CenterObjInView();
        return;
    case C::Atmosphere:
        formAtmsEffect::ShowModal(&form_);
        return;
    case C::SelectionWindow:
        form_.ShowSelectionWindow();
        return;
    case C::Duplicate:
        DuplicatGrp();
        return;
    case C::Align:
        if (QAction* align = Button(form_, 2, "Align"))
            align->setChecked(true);
        AlignObjects();
        return;
    case C::Displace:
        DisplaceGrp();
        return;
    case C::Wireframe:
        ToggleWireframe();
        return;
    case C::MoveCameraTool:
        SetTool(7, "Move Camera");
        return;
    case C::ZoomCameraTool:
        SetTool(6, "Zoom");
        return;
    case C::MinMaxToggle:
        ToggleWindowMinMax();
        return;
    case C::RevolveTool:
        SetTool(5, "Revolve");
        return;
    case C::PanTool:
        SetTool(4, "Pan");
        return;
    case C::SelectTool:
        // The tool mode is 0 either way; only the cursor tells that a custom track is being laid.
        SetTool(0, formCreateTrack::CustomMode ? "Cross hair" : "Select");
        return;
    case C::DeleteSelected:
        DeleteSelected();
        return;
    case C::FasterNavigation:
        NavigationSpeed = KeyboardShortcuts::FasterNavigationSpeed(NavigationSpeed);
        return;
    case C::SlowerNavigation:
        NavigationSpeed = KeyboardShortcuts::SlowerNavigationSpeed(NavigationSpeed);
        return;
    case C::TakeBackTrackPoint:
        // Only a point laid can be taken back; the count never goes below none.
        if (TakeBackCustomTrkPt())
            UpdateCameras();
        return;
    case C::ToggleGrid:
        // Only the focused viewport's grid is switched, and an empty slot is passed over, but the
        // cameras are updated in both cases.
        if (Grid* grid = ViewportGrids.at(static_cast<size_t>(focused)).get())
            grid->ToggleVisibility();
        UpdateCameras();
        return;
    }
}

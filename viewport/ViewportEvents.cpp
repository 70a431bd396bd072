/*
 * Receives the focus, key, mouse and wheel events of the four viewports and passes them to
 * whatever should act on them: a plug-in, the cut or Align tool, the gizmo, the camera or the
 * selection code. A press makes its viewport the focused one and stores the start point, moves act
 * on that viewport, and the release stores the end point and, in Select mode, selects between the
 * two. The order of the tests in the handlers decides who wins. Wheel turns are only gathered as
 * they arrive; ScrollCheck applies them to the camera later.
 */
#include "viewport/ViewportEvents.h"

#include "app/AppWideValues.h"
#include "app/AsyncKeyState.h"
#include "app/ErrLog.h"
#include "app/ErrorHandling.h"
#include "app/StatusLine.h"
#include "engine/Qor.h"
#include "entities/EntityCommands.h"
#include "entities/TrackLaying.h"
#include "entities/TrackPointEdits.h"
#include "entities/TrackPointSelection.h"
#include "entities/formCreateTrack.h"
#include "modelling/CutPol.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/HiddenEntities.h"
#include "scene/SceneHub.h"
#include "scene/SelectionCorners.h"
#include "scene/SelectionState.h"
#include "selection/ObjectSelection.h"
#include "selection/PointSelection.h"
#include "selection/PolygonSelection.h"
#include "selection/SelectionDispatcher.h"
#include "transform/AlignObjects.h"
#include "transform/TransformGizmo.h"
#include "viewport/Grid.h"
#include "viewport/SelectionBand.h"
#include "viewport/ViewportAccess.h"
#include "viewport/ViewportArea.h"
#include "viewport/ViewportCameraHelpers.h"
#include "viewport/ViewportCursors.h"
#include "viewport/ViewportEditState.h"
#include "viewport/ViewportGizmo.h"
#include "viewport/ViewportHost.h"
#include "viewport/ViewportMouseRules.h"
#include "viewport/ViewportServices.h"
#include "viewport/camera.h"
#include "viewport/picWindow.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <functional>
#include <utility>

namespace {

const QString kForm = QStringLiteral("Form1");
constexpr int32_t kPanKey = 73; // I
// TransformationPossible has this value while the pointer is on no handle; a different value
// brings up the transform cursor.
constexpr int32_t kNoAxis = 4;
const QColor kFocusHeld(255, 255, 0);
const QColor kFocusLost(0, 0, 225);

using Rules = ViewportMouseRules;

TransformGizmo* GizmoOf(int32_t index) {
    const ViewportHost* host = GetViewportHost();
    return host ? host->ViewportGizmo(index) : nullptr;
}

// Projections and picks from now on go through viewport index's camera.
void MakeCurrent(int32_t index) {
    // If either is missing the current camera stays as it was. Code that picks or projects has to
    // run after this call, made with the right index.
    const camera* cam = CameraOf(index);
    const picWindow* view = View(index);
    if (cam && view)
        QOR_camera_set_current(cam->lngSceneCamera, view->WindowHandle());
}

// The name of the world group under the pointer goes to status panel 5; marker models and
// anything outside the root group leave the panel as it was.
void ShowHoverName(int16_t button, float x, float y) {
    // With a button held the panel keeps its text, so the pick would only cost: after a drag
    // step it is the first pick after an edit.
    if (button != 0)
        return;
    Vector3D p{};
    int32_t object = 0;
    int32_t polygon = 0;
    QOR_engine_2D_point_to_3D(Rules::Pixel(x), Rules::Pixel(y), p.data(), &object, &polygon);
    if (polygon == 0)
        return;
    const int32_t group = QOR_polygon_get_group(polygon);
    if (group != 0 && GetTopMostFatherGrp(group) == Doc().RootGroup)
        GetStatusLine().SetPanelText(5, GetEntityName(group));
}

// The menu of the selected kind; as it opens, the main window shows only the items that apply.
void PopUpMenuOfSelection(const ViewportHost& host) {
    QMenu* menu = nullptr;
    // Kinds not listed have no menu: a right click still selects them, but nothing opens.
    switch (Sel().SelectedEntityType()) {
    case 1:
        menu = host.Menu(QStringLiteral("mnuGroupMenu"));
        break;
    case 2:
        menu = host.Menu(QStringLiteral("mnuCamTrkBkMenu"));
        break;
    case 4:
        menu = host.Menu(QStringLiteral("mnuLightMenu"));
        break;
    default:
        break;
    }
    if (menu)
        menu->popup(QCursor::pos());
}

// Passes every wheel event of the application to a test that may take it. Kept apart from the
// viewports' own filter: application-wide filters run before the key-state service's, and key
// events must reach that service first.
class WheelFilter : public QObject {
public:
    WheelFilter(QObject* parent, std::function<bool(QObject*, QEvent*)> take)
        : QObject(parent), take_(std::move(take)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // take_ is asked about wheel events alone, so it may cast to QWheelEvent; when it returns
        // true the event goes no further.
        return (event->type() == QEvent::Wheel && take_(watched, event)) ||
               QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QObject*, QEvent*)> take_;
};

} // namespace

ViewportEvents::ViewportEvents(ViewportHost& host) : QObject(host.MainWindow()), host_(host) {
    for (int k = 0; k < 4; ++k) {
        // Without tracking, Qt sends moves only while a button is held, but hover names, the snap
        // marker and the cursor over a gizmo handle need moves without one.
        host.picWindow(k)->setMouseTracking(true);
        host.picWindow(k)->installEventFilter(this);
    }
    // Qt sends the wheel to the widget under the pointer, so a filter on the viewports alone would
    // miss turns made over a tool bar while a viewport holds the focus. The host is compared
    // first, so host_ is not used once the main window has stopped answering for its viewports.
    // The filter is a child of this object and goes away with it.
    qApp->installEventFilter(new WheelFilter(this, [this](QObject* watched, QEvent* event) {
        return GetViewportHost() == &host_ && TakeWheel(watched, *event);
    }));
}

int16_t ViewportEvents::ViewIndex(const QObject* watched) const {
    for (int k = 0; k < 4; ++k)
        if (host_.picWindow(k) == watched)
            return static_cast<int16_t>(k);
    return -1;
}

bool ViewportEvents::TakeWheel(const QObject* watched, const QEvent& event) {
    // Qt offers a wheel event to the native window object first, which is no QWidget; the cast
    // drops that pass, so a turn is not counted twice. A dialog is a window of its own and keeps
    // its wheel events.
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (!widget || widget->window() != host_.MainWindow() || !host_.WorldLoaded() || !host_.ViewportHasFocus)
        return false;
    wheel_.Add(static_cast<const QWheelEvent&>(event).angleDelta().y());
    return true;
}

bool ViewportEvents::eventFilter(QObject* watched, QEvent* event) {
    // While the main window is being taken down it no longer answers for its viewports.
    if (GetViewportHost() != &host_)
        return QObject::eventFilter(watched, event);
    const int16_t index = ViewIndex(watched);
    if (index < 0)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        picWindow_GotFocus(index);
        break;
    case QEvent::FocusOut:
        picWindow_LostFocus(index);
        break;
    case QEvent::ShortcutOverride: {
        // In some languages a menu's access key is a viewport shortcut's letter (Alt+D opens
        // "Datei"): the viewport's shortcut wins while a viewport holds the focus.
        auto* key = static_cast<QKeyEvent*>(event);
        const auto code = static_cast<int16_t>(AsyncKeyState::VirtualKeyOf(*key));
        // Accepting makes Qt deliver the key as an ordinary press, which then arrives in the
        // KeyPress case.
        if (code != 0 && host_.IsViewportShortcut(code, Rules::ShiftMask(key->modifiers())))
            key->accept();
        break;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A held key comes here again with each repeat. Code and shift are local copies because
        // the handler takes references; whatever Form_KeyDown leaves in them is dropped.
        int16_t code = static_cast<int16_t>(AsyncKeyState::VirtualKeyOf(*key));
        int16_t shift = Rules::ShiftMask(key->modifiers());
        picWindow_KeyDown(index, code, shift);
        break;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Qt reports an auto-repeat as a release and a press; the key has not come up.
        if (key->isAutoRepeat())
            break;
        int16_t code = static_cast<int16_t>(AsyncKeyState::VirtualKeyOf(*key));
        int16_t shift = Rules::ShiftMask(key->modifiers());
        picWindow_KeyUp(index, code, shift);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int16_t shift = Rules::ShiftMask(mouse->modifiers());
        const auto x = static_cast<float>(mouse->position().x());
        const auto y = static_cast<float>(mouse->position().y());
        // A press or release reports the one button that changed, a move the set of buttons held.
        // A move with none held therefore has mask 0, which ShowHoverName relies on.
        if (event->type() == QEvent::MouseButtonPress)
            picWindow_MouseDown(index, Rules::ButtonMask(mouse->button()), shift, x, y);
        else if (event->type() == QEvent::MouseMove)
            picWindow_MouseMove(index, Rules::ButtonMask(mouse->buttons()), shift, x, y);
        else
            picWindow_MouseUp(index, Rules::ButtonMask(mouse->button()), shift, x, y);
        break;
    }
    default:
        break;
    }
    // Events are watched here, not taken: the viewport still handles them itself.
    return QObject::eventFilter(watched, event);
}

void ViewportEvents::picWindow_GotFocus(int16_t index) {
    ReportFailuresOf(kForm, "picWindow_GotFocus", [&] {
        PicBoxFocused = index;
        host_.ViewportHasFocus = true;
        if (ViewportArea* area = CurrentViewportArea())
            area->SetFocusFrameColour(kFocusHeld);
        SetWindowFocus();
        if (host_.WorldLoaded())
            MakeCurrent(index);
    });
}

void ViewportEvents::picWindow_LostFocus(int16_t) {
    ReportFailuresOf(kForm, "picWindow_LostFocus", [&] {
        // PicBoxFocused keeps its value, so commands that act on the focused viewport still reach
        // the last one used. What changes is the flag the wheel depends on.
        host_.ViewportHasFocus = false;
        if (ViewportArea* area = CurrentViewportArea())
            area->SetFocusFrameColour(kFocusLost);
    });
}

void ViewportEvents::picWindow_KeyDown(int16_t, int16_t& keyCode, int16_t& shift) {
    // The pan key's anchor is set by the shortcut handling, which acts on the focused viewport.
    ReportFailuresOf(kForm, "picWindow_KeyDown", [&] { host_.Form_KeyDown(keyCode, shift); });
}

void ViewportEvents::picWindow_KeyUp(int16_t, int16_t& keyCode, int16_t& shift) {
    host_.Form_KeyUp(keyCode, shift);
}

void ViewportEvents::picWindow_MouseDown(int16_t index, int16_t button, int16_t shift, float x, float y) {
    ReportFailuresOf(kForm, "picWindow_MouseDown", [&] {
        // Kept for the release, where both points span the selection: a press at (100, 80) and a
        // release at (160, 120) give a box 60 by 40.
        host_.MouseDownX = x;
        host_.MouseDownY = y;
        PicBoxFocused = index;
        host_.ViewportHasFocus = true;
        SetWindowFocus();
        // Cut mode takes the whole press, whichever button it was, so neither camera nor gizmo
        // sees it.
        if (ViewportEditState::Current(*host_.MainWindow()).cutMode) {
            if (button == Rules::kLeft)
                CutPolBegin(x, y);
            return;
        }
        if (!host_.WorldLoaded())
            return;
        // Moves rely on this too: picWindow_MouseMove makes no camera current itself, so its picks
        // need the one set here or when the focus came.
        MakeCurrent(index);
        if (camera* cam = CameraOf(index))
            cam->MouseDown(button, shift, x, y);
        if (TransformGizmo* gizmo = GizmoOf(index))
            gizmo->MouseDown(button, x, y);
    });
}

void ViewportEvents::picWindow_MouseMove(int16_t index, int16_t button, int16_t shift, float x, float y) {
    ReportFailuresOf(kForm, "picWindow_MouseMove", [&] {
        // Moves over a viewport that is not focused are dropped; a pick there could go through
        // another viewport's camera.
        if (!host_.WorldLoaded() || index != PicBoxFocused)
            return;
        ShowHoverName(button, x, y);
        if (Grid* grid = ViewportGrids.at(static_cast<size_t>(index)).get()) {
            Vector3D snapped{};
            grid->Snap(Rules::Pixel(x), Rules::Pixel(y), snapped);
            // The snap marker follows the pointer only in Select mode.
            if (ToolMode == 0 && !grid->GridOff && !grid->SnapOff)
                UpdateCamerasSingle(index);
        }
        // From here the first taker wins: a plug-in that returns true, then the cut, then Align,
        // then the tool mode. Hover name and snapping stand before this point and run whoever
        // takes the move.
        if (host_.Plugin_MouseMove(index, button, shift, x, y))
            return;
        const ViewportEditState state = ViewportEditState::Current(*host_.MainWindow());
        if (state.cutMode) {
            if (button == Rules::kLeft)
                CutPolDrawLine(x, y);
            return;
        }
        if (state.alignTool) {
            AlignObjects_MouseMove(button, x, y);
            return;
        }
        switch (ToolMode) {
        case 0:
            if (state.trackPointInsertion)
                MonitorInsertTrackPoint(button, x, y);
            else
                MultipleSelectionMouseMove(button, x, y);
            break;
        case 1:
        case 2:
        case 3:
            picWindow_MouseMove_MoveRotateScale(index, button, shift, x, y);
            break;
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
            picWindow_MouseMove_PanRevolveZoomCammoveCamroll(index, button, shift, x, y);
            break;
        default:
            break;
        }
        // The middle button navigates in every mode.
        if (button == Rules::kMiddle)
            picWindow_MouseMove_PanRevolveZoomCammoveCamroll(index, button, shift, x, y);
    });
}

void ViewportEvents::picWindow_MouseMove_MoveRotateScale(int16_t& index, int16_t& button, int16_t&, float& x,
                                                         float& y) {
    TraceFailuresOf(kForm, "picWindow_MouseMove_MoveRotateScale", [&] {
        // A hidden group is neither dragged nor hovered.
        if (Sel().SelectedEntityType() == 1 && IsGrpHidden(Sel().SelectedEntity()))
            return;
        // The gizmo gets the move before its handles are drawn, so they are drawn from the state
        // after the step. UpdateTransformGizmo then passes it the move again and picks the cursor.
        if (TransformGizmo* gizmo = GizmoOf(index))
            gizmo->MouseMove(button, x, y);
        UpdateTransformGizmo(button, x, y);
    });
}

void ViewportEvents::picWindow_MouseMove_PanRevolveZoomCammoveCamroll(int16_t& index, int16_t& button,
                                                                      int16_t& shift, float& x, float& y) {
    TraceFailuresOf(kForm, "picWindow_MouseMove_PanRevolveZoomCammoveCamroll", [&] {
        UpdateTransformGizmo(button, x, y);
        // The camera moves only for a combination of button and pan key that NavigationStepRuns
        // accepts; other moves end here, with the gizmo already updated. A negative key state
        // means the key is down now.
        if (!Rules::NavigationStepRuns(button, GetAsyncKeyState(kPanKey) < 0))
            return;
        camera* cam = CameraOf(index);
        if (!cam)
            return;
        // The camera hands back the cursor's screen position; the event keeps its viewport pixels
        // for the receivers after it.
        float screenX = x;
        float screenY = y;
        cam->MouseMove(button, shift, screenX, screenY);
        cam->Update();
        ForgetViewedCamera(index);
        UpdateCamerasSingle(index);
        // Modes 7 and 8 keep the viewport's caption. In the other modes, including a middle-button
        // drag in Select mode, the caption is passed through NavigatedCaption.
        if (ToolMode == 7 || ToolMode == 8)
            return;
        if (ViewportArea* area = CurrentViewportArea()) {
            QLabel* caption = area->lblPicView(index);
            caption->setText(Rules::NavigatedCaption(caption->text()));
        }
    });
}

void ViewportEvents::UpdateTransformGizmo(int16_t button, float x, float y) {
    TraceFailuresOf(kForm, "UpdateTransformGizmo", [&] {
        // Other kinds get no handles, and the cursor stays as it is.
        switch (Sel().SelectedEntityType()) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 6:
            break;
        default:
            return;
        }
        const int32_t f = PicBoxFocused;
        TransformGizmo* gizmo = GizmoOf(f);
        const camera* cam = CameraOf(f);
        if (!gizmo || !cam)
            return;
        // A viewport waiting for its redraw gets the handles with it; they are only measured now.
        DrawTransformGizmo(*gizmo, Sel().SelectedEntity(), cam->lngSceneCamera, static_cast<int16_t>(f),
                           !ViewportRedrawPending(f));
        // Handles are drawn in the camera modes too, but the hit test and the cursor belong to
        // modes 1 to 3.
        if (ToolMode < 1 || ToolMode > 3)
            return;
        gizmo->MouseMove(button, x, y);
        // On a handle the focused viewport alone gets the transform cursor; off the handles all
        // four go back to the arrow.
        if (gizmo->TransformationPossible != kNoAxis)
            SetMousePointer();
        else
            ResetMousePointer();
    });
}

void ViewportEvents::picWindow_MouseUp(int16_t index, int16_t button, int16_t shift, float x, float y) {
    ReportFailuresOf(kForm, "picWindow_MouseUp", [&] {
        host_.MouseUpX = x;
        host_.MouseUpY = y;
        if (host_.Plugin_MouseUp(index, button, shift, x, y))
            return;
        const ViewportEditState state = ViewportEditState::Current(*host_.MainWindow());
        if (state.cutMode) {
            if (button == Rules::kLeft)
                CutPolEnd(x, y);
            return;
        }
        if (!host_.WorldLoaded())
            return;
        if (state.alignTool) {
            AlignObjects_MouseUp(button, x, y);
            return;
        }
        // The gizmo hears of the release before the returns below, so a drag begun on the press
        // can end even while a custom track is being laid or a mode other than Select is active.
        if (TransformGizmo* gizmo = GizmoOf(index))
            gizmo->MouseUp(button, x, y);
        if (formCreateTrack::CustomMode) {
            CreateCustomTrack(button, x, y);
            return;
        }
        if (Rules::MayAutoRevolve(ToolMode, button))
            if (camera* cam = CameraOf(index))
                cam->AutoRevolve();
        // Terminate stands first so that it is called in every mode; with the operands swapped it
        // would be skipped outside Select mode.
        if (host_.Terminate() || ToolMode != 0)
            return;
        // The selections project through the focused viewport's camera, whatever a plug-in or
        // tool made current meanwhile.
        MakeCurrent(PicBoxFocused);
        // A plain click gives the same point twice, so clicks and dragged boxes go through the
        // same selection calls.
        const SelectionCorners corners =
            SetUpperAndLowerCorners(host_.MouseDownX, host_.MouseDownY, host_.MouseUpX, host_.MouseUpY);
        // Editing of points, polygons and track points comes before object selection and answers
        // to the left button alone; a right click there neither selects nor opens a menu.
        if (state.pointEditing) {
            if (button == Rules::kLeft) {
                SelectMultiplePoints(corners);
                UpdateCameras();
            }
            return;
        }
        if (state.polygonEditing) {
            if (button == Rules::kLeft) {
                SelectMultiplePols(corners);
                UpdateCameras();
                // An open texture editor follows the new polygon selection.
                GetSceneHub().TexturePointsDeselected.Emit();
            }
            return;
        }
        if (state.trackPointEditing || state.trackPointInsertion) {
            if (button == Rules::kLeft) {
                // InsertTrackPt is given no position here; the moves before it went to
                // MonitorInsertTrackPoint.
                if (state.trackPointEditing)
                    SelectMultipleTrackPts(corners);
                else
                    InsertTrackPt();
                UpdateCameras();
            }
            return;
        }
        if (button != Rules::kLeft && button != Rules::kRight)
            return;
        // The menu is chosen by the kind of the selection, so a right click has to select first
        // and open the menu last.
        SelectMultipleObjects(corners);
        RecordSelectionChange();
        if (button == Rules::kRight)
            PopUpMenuOfSelection(host_);
    });
}

void ViewportEvents::ScrollCheck() {
    try {
        if (!host_.WorldLoaded() || !host_.ViewportHasFocus) {
            // Turns gathered while a viewport held the focus no longer belong to it.
            wheel_.Take();
            return;
        }
        // Taken before camera and zoom are checked, so turns that cannot be applied are dropped
        // and do not pile up for a later step.
        const int16_t d = wheel_.Take();
        if (d == 0)
            return;
        const int32_t f = PicBoxFocused;
        camera* cam = CameraOf(f);
        if (!cam)
            return;
        const double zoom = QOR_camera_get_zoom(cam->lngSceneCamera);
        // A camera the engine does not know has no zoom to scale the step by.
        if (zoom <= 0)
            return;
        // Shift is read as it is now, since the gathered turns carry no modifiers.
        const bool shift = GetAsyncKeyState(vkShift) < 0;
        cam->dblViewingDistance =
            MouseWheel::StepRadius(cam->dblViewingDistance, d, Doc().WorldSize, NavigationSpeed, shift, zoom);
        cam->Update();
        cam->ReSetCamDistFrmEye();
        ForgetViewedCamera(f);
        picWindow_Paint(static_cast<int16_t>(f));
    } catch (...) {
        // A failed step is skipped; the idle loop must go on.
        const AppError e = CurrentError();
        // Writing the log can fail as well; the inner catch drops that failure so it does not
        // reach the idle loop.
        try {
            if (gErrLog)
                gErrLog->LogEvent(BuildErrorSource(e.Source(), kForm, QStringLiteral("ScrollCheck")) +
                                      QStringLiteral(": ") + e.Description(),
                                  ErrLog::vbLogEventTypeError);
        } catch (...) {
        }
    }
}

/*
 * Condenses the cut, Align and insert buttons and the workspace panel into flags that tell what a
 * mouse event in a viewport works on. Nothing is cached, so a caller gets the state of that
 * moment. From holds the rules and works on plain values; Current gathers these values from the
 * widgets.
 */
#include "viewport/ViewportEditState.h"

#include "app/LocaleResources.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SelectionState.h"
#include "scene/WorkspaceEditMode.h"

#include <QAction>
#include <QToolBar>

namespace {

constexpr int32_t kTracksTab = 2;

// The first button of a tool bar of the main window, pressed.
bool FirstButtonPressed(const QWidget& window, const char* toolbar) {
    const auto* bar = window.findChild<QToolBar*>(QString::fromLatin1(toolbar));
    // A missing or empty tool bar counts as not pressed.
    return bar && !bar->actions().isEmpty() && bar->actions().first()->isChecked();
}

bool ButtonPressed(const QWidget& window, const char* toolbar, const char* key) {
    const auto* bar = window.findChild<QToolBar*>(QString::fromLatin1(toolbar));
    const auto* button = bar ? bar->findChild<QAction*>(QString::fromLatin1(key)) : nullptr;
    return button && button->isChecked();
}

} // namespace

bool ViewportEditState::PointEditing(const WorkspaceEditMode& m) {
    return m.PointMode();
}

bool ViewportEditState::PolygonEditing(const WorkspaceEditMode& m) {
    return m.PolygonOrTextureMode();
}

ViewportEditState ViewportEditState::From(const WorkspaceEditMode& m, bool cutPressed, bool alignPressed,
                                          bool insertPressed, int32_t selectedEntityType) {
    ViewportEditState s;
    s.cutMode = cutPressed && m.PolygonMode();
    s.alignTool = alignPressed;
    s.pointEditing = PointEditing(m);
    s.polygonEditing = PolygonEditing(m);
    // With the tracks tab open, a track selected and the combo showing gStr[6], the insert button
    // chooses between the two flags, so they are never both set. If one condition fails both stay
    // false, even with the button pressed.
    const bool trackPoints =
        m.WorkspaceTab == kTracksTab && selectedEntityType == EntityTrack && m.cmbTrackPoint == gStr[6];
    s.trackPointEditing = trackPoints && !insertPressed;
    s.trackPointInsertion = trackPoints && insertPressed;
    return s;
}

ViewportEditState ViewportEditState::Current(const QWidget& window) {
    return From(GetWorkspaceEditMode(), FirstButtonPressed(window, "tlbrCut"),
                ButtonPressed(window, "Toolbar1_2", "Align"), FirstButtonPressed(window, "tlbrBtnInsert"),
                Sel().SelectedEntityType());
}

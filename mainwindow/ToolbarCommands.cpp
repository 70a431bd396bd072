/*
 * Turns toolbar clicks into a tool change or a command, and opens the transform dialog on a right
 * click over the active move, rotate or scale button. ButtonClick looks up the button's object
 * name as a tool first, then as a command; an unknown name does nothing beyond releasing the cut
 * button. The global ToolMode links the two paths: ButtonClick sets it, and MouseUp reads it to
 * decide which button's area counts. A right click on a transform button whose tool is not active
 * is therefore ignored.
 */
#include "mainwindow/ToolbarCommands.h"

#include "app/AppWideValues.h"
#include "app/AsyncKeyState.h"
#include "app/LocaleResources.h"
#include "entities/EntityCommands.h"
#include "entities/formCreateTrack.h"
#include "mainwindow/Form1.h"
#include "mainwindow/WorldDocument.h"
#include "modelling/BendGrp.h"
#include "modelling/DisplaceGrp.h"
#include "panels/formAtmsEffect.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SelectionState.h"
#include "selection/formSelectionWindow.h"
#include "transform/AlignObjects.h"
#include "transform/formMirror.h"
#include "transform/frmTransformParameters.h"
#include "viewport/PointMarkers.h"
#include "viewport/ViewportCommands.h"
#include "viewport/ViewportServices.h"
#include "viewport/camera.h"

#include <QAction>
#include <QToolBar>
#include <QWidget>

namespace {

struct ToolKey {
    const char* key;
    int32_t mode;
    const char* cursor;
};

// Keys must be in lower case: ToolForKey lowers the name it is given and compares exactly, so an
// entry with a capital would never match.
constexpr ToolKey kTools[] = {
    {"select", 0, "Select"},
    {"move", 1, "Pointer"},
    {"rotate", 2, "Pointer"},
    {"scale", 3, "Pointer"},
    {"pan", 4, "Pan"},
    {"revolve", 5, "Revolve"},
    {"zoom camera", 6, "Zoom"},
    {"move camera", 7, "Move Camera"},
    {"roll camera", 8, "Roll Camera"},
};

struct TransformTool {
    int32_t toolMode;
    const char* button;
    int32_t dialogMode;
    int messageEntry;
};

// The button names are matched with their case by findChild in MouseUp, unlike the keys of kTools.
// Tool mode 2 (rotate) finds "Rotate" and opens the dialog in mode 1 with the text gStr[20].
constexpr TransformTool kTransformTools[] = {
    {1, "Move", 0, 19},
    {2, "Rotate", 1, 20},
    {3, "Scale", 2, 21},
};

constexpr int16_t kRightButton = 2;

} // namespace

// Gives nothing for a name outside kTools, which sends ButtonClick on to the commands. "Pan" gives
// mode 4; "select" gives mode 0 with either cursor, so laying a custom track changes the pointer
// but not the mode.
std::optional<ToolbarCommands::Tool> ToolbarCommands::ToolForKey(const QString& key, bool customTrack) {
    const QString k = key.toLower();
    for (const ToolKey& t : kTools) {
        if (k != QLatin1String(t.key))
            continue;
        // While a custom track is laid, clicks lay points: the cursor says so.
        if (t.mode == 0 && customTrack)
            return Tool{0, QStringLiteral("Cross hair")};
        return Tool{t.mode, QString::fromLatin1(t.cursor)};
    }
    return std::nullopt;
}

// True only when the bar's first action was checked and has been released here. The test for an
// empty bar must come before first(), which needs a non-empty list.
bool ToolbarCommands::ReleaseCutButton(Form1& form) {
    const auto* cut = form.findChild<QToolBar*>(QStringLiteral("tlbrCut"));
    QAction* button = cut && !cut->actions().isEmpty() ? cut->actions().first() : nullptr;
    if (!button || !button->isChecked())
        return false;
    button->setChecked(false);
    return true;
}

void ToolbarCommands::ButtonClick(Form1& form, const QAction& button) {
    ReleaseCutButton(form);
    const QString key = button.objectName().toLower();
    if (const std::optional<Tool> tool = ToolForKey(key, formCreateTrack::CustomMode)) {
        ToolMode = tool->mode;
        picWinSetMousePtr(tool->cursor);
        return;
    }
    int32_t focused = PicBoxFocused;
    if (key == QLatin1String("open")) {
        // As File > Open: the world it replaces may have unsaved changes.
        mnuOpenFile_Click(form);
    } else if (key == QLatin1String("3d card toggle")) {
        Toggle3DCard();
    } else if (key == QLatin1String("wireframe")) {
        ToggleWireframe();
    } else if (key == QLatin1String("min/max toggle")) {
        ToggleWindowMinMax();
    } else if (key == QLatin1String("center obj in view")) {
        CenterObjInView();
    } else if (key == QLatin1String("new")) {
        NewWorld(form, false);
    } else if (key == QLatin1String("zoom extents")) {
        ZoomExtentSingle(focused);
    } else if (key == QLatin1String("zoom extents all")) {
        ZoomExtentAll();
    } else if (key == QLatin1String("selection list")) {
        form.ShowSelectionWindow();
    } else if (key == QLatin1String("save")) {
        mnuSave_Click(form);
    } else if (key == QLatin1String("atmosphere")) {
        if (form.WorldLoaded())
            formAtmsEffect::ShowModal(&form);
    } else if (key == QLatin1String("duplicate")) {
        DuplicatGrp();
    } else if (key == QLatin1String("align")) {
        AlignObjects();
    } else if (key == QLatin1String("mirror")) {
        MirrorObjects();
    } else if (key == QLatin1String("displace")) {
        DisplaceGrp();
    } else if (key == QLatin1String("bend")) {
        BendGrp();
    } else if (key == QLatin1String("grid")) {
        Grid_ToggleVisibility();
    } else if (key == QLatin1String("grid snap")) {
        int32_t allGrids = -1;
        Grid_ToggleSnap(allGrids);
    } else if (key == QLatin1String("projection")) {
        // An empty camera slot for the focused viewport leaves the click without effect.
        if (camera* cam = ViewportCameras.at(static_cast<size_t>(focused)).get())
            cam->ToggleProjection();
    }
}

// The multiple selection is decided before the tool is looked at, so with Ctrl alone held it is
// accepted for scaling too.
bool ToolbarCommands::DialogAcceptsSelection(int32_t toolMode, int32_t selectedEntityType) {
    // A multiple selection only with Ctrl alone held.
    if (selectedEntityType == EntityMultiple)
        return GetAsyncKeyState(vkControl) < 0 && GetAsyncKeyState(vkShift) >= 0 &&
               GetAsyncKeyState(vkMenu) >= 0;
    // Groups and tracks can be scaled; cameras and lights only moved and turned.
    if (toolMode == 3)
        return selectedEntityType == 1 || selectedEntityType == 3;
    return selectedEntityType >= 1 && selectedEntityType <= 4;
}

void ToolbarCommands::MouseUp(Form1& form, int16_t index, int16_t button, int16_t, float x, float y) {
    if (index != 2)
        return;
    const TransformTool* tool = nullptr;
    // Modes 0 and 4 to 8 have no entry, so tool stays null and the release is ignored.
    for (const TransformTool& t : kTransformTools)
        if (t.toolMode == ToolMode)
            tool = &t;
    if (!tool)
        return;
    QToolBar* bar = form.Toolbar1(2);
    QAction* action = bar ? bar->findChild<QAction*>(QString::fromLatin1(tool->button)) : nullptr;
    const QWidget* widget = action ? bar->widgetForAction(action) : nullptr;
    if (!widget || !widget->isVisible())
        return;
    // The geometry is relative to the tool bar, so x and y have to be in the bar's coordinates as
    // well.
    const QRect r = widget->geometry();
    // Both edges are left out: a button at left 10 with width 20 takes x between 10 and 30, and x
    // = 30 belongs neither to it nor to a neighbour starting there.
    const bool inside = r.left() < x && x < r.left() + r.width() && r.top() < y && y < r.top() + r.height();
    if (!inside)
        return;
    // Only the right button opens the dialog: a left click on the active tool's button only
    // chooses that tool again.
    if (button != kRightButton || !DialogAcceptsSelection(ToolMode, Sel().SelectedEntityType()))
        return;
    frmTransformParameters::ShowModal(&form, tool->dialogMode, gStr[static_cast<size_t>(tool->messageEntry)]);
}

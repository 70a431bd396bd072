#pragma once

#include "plgfrk/PlgFrkPlugin.h"

#include <QPointer>
#include <QToolBar>
#include <vector>

class QAction;

// A tool bar plug-in with three buttons that show a plug-in writer the host's services.
// - "Mark": while the button is down, a click in a view leaves a mark at the clicked pixel; the
//   view draws it until the next click or until the button is released. The click still reaches
//   the view.
// - "Delete": takes the selected group, camera, light or track out of the world with the editor's
//   reversible delete, as an action of this plug-in that Edit > Undo and Redo take back and do
//   again.
// - "Long job": a job of many steps under the busy state, with the progress bar in the status bar.
// - "Track": each press moves the focused view's camera to the next point of a track (the
//   selected track, else the world's first), looking ahead along it, through the host's engine
//   pass-throughs.
class ToolbarMark final : public PlgFrkPlugin {
public:
    ToolbarMark();
    ~ToolbarMark() override;
    ToolbarMark(const ToolbarMark&) = delete;
    ToolbarMark& operator=(const ToolbarMark&) = delete;

    // The operations it uses; the base class answers the others.
    PlgFrkStatus WorldChanged() override;
    PlgFrkStatus Undo() override;
    PlgFrkStatus Redo() override;
    PlgFrkStatus ViewPortMouseUp(int16_t& index, int16_t& button, int16_t& shift, float& x, float& y,
                                 bool* handled) override;
    PlgFrkStatus ViewPortPaint(int16_t index, int32_t dc) override;
    PlgFrkStatus ToolbarMenuCaption(QString* caption) override;
    PlgFrkStatus WantsViewPortEvents(bool* wants) override;
    PlgFrkStatus ToolbarFrame(QWidget** frame) override;

private:
    // One delete of this plug-in: what Undo needs to bring the entity back.
    struct DeleteAction {
        int32_t kind = 0;
        int32_t handle = 0;
        // A group's father group before the delete.
        int32_t father = 0;
    };

    // The buttons' work. A failure goes to the editor's error report: nothing may leave a slot.
    PlgFrkStatus DeleteSelected();
    PlgFrkStatus RunLongJob();
    PlgFrkStatus StepAlongTrack();
    void ReportFailure(const PlgFrkStatus& status);
    // The host's delete or undelete of the action's entity: its result, -1 when refused.
    int32_t FakeDelete(const DeleteAction& action);
    int32_t UnDelete(const DeleteAction& action);
    // (kind, handle) selected, (0, 0) for nothing, told to the editor the way a plug-in changes
    // the selection.
    void Select(int32_t kind, int32_t handle);
    // The editor's menus and status bar brought in line with a changed world, the selection
    // unchanged.
    void RefreshEditor();
    // Asks the host to paint view index again; a host without that service paints at its next
    // repaint.
    void Repaint(int16_t index);

    // The tool bar is the plug-in's: the editor only places it. It goes with the plug-in, unless
    // the window that held it went first.
    QPointer<QToolBar> toolbar_;
    QAction* markButton_ = nullptr;
    QAction* deleteButton_ = nullptr;
    QAction* longJobButton_ = nullptr;
    QAction* trackButton_ = nullptr;
    // The mark: the view it belongs to (-1 for none) and its pixel.
    int16_t markView_ = -1;
    int markX_ = 0;
    int markY_ = 0;
    // The deletes recorded on the editor's undo stack, oldest first, and those undone, most
    // recently undone last. The editor calls Undo for the newest done one and Redo for the most
    // recently undone one; it never says when it drops an entry, so these may hold more.
    std::vector<DeleteAction> done_;
    std::vector<DeleteAction> undone_;
    // The track the camera runs along and the index of the point it goes to next.
    int32_t track_ = 0;
    int32_t trackStep_ = 0;
};

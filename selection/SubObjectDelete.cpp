/*
 * Takes polygons out of the world with an undo entry, and runs the polygon Delete command on the
 * current selection through that same path.
 */
#include "selection/SubObjectDelete.h"

#include "app/ErrorHandling.h"
#include "scene/Document.h"
#include "scene/PolygonDelete.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "selection/SelectionHost.h"
#include "undo/ActionDeleteGrpPols.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

namespace {
const QString kForm = QStringLiteral("Form1");
} // namespace

void DeleteGrpPolsUndoably(std::span<const int32_t> polygons, int32_t count) {
    TraceFailuresOf(kForm, "DeleteGrpPolsUndoably", [&] {
        auto entry = NewUndoEntry(ActionCode::DeleteGrpPols);
        // The entry is filled and pushed before FakeDeletePols runs, so it records the polygons as
        // they stood.
        entry->Record<ActionDeleteGrpPols>()->SetDeletedPols(polygons, count);
        PushUndoEntry(std::move(entry));
        FakeDeletePols(Doc(), polygons, count);
    });
}

void cmdDeletePol_Click() {
    ReportFailuresOf(kForm, "cmdDeletePol_Click", [] {
        if (Sel().NumOfSelPols() == 0)
            return;
        // The delete reads its list and count from the selection, so the selection may be cleared
        // only afterwards.
        DeleteGrpPolsUndoably(Sel().SelPolsArray(), Sel().NumOfSelPols());
        Sel().ClearSelectedParts();
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
        Sel().WorldMoved(Selection::Moved::Welds);
    });
}

/*
 * Brings the data derived from a group selection back in step with the scene. SelectionWorldMoved
 * rebuilds the welded-points table first, then the lists that draw on it, then both centres.
 */
#include "scene/SelectionCentres.h"

#include "app/ErrorHandling.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/WeldedPoints.h"

void SelectionWorldMoved() {
    TraceFailuresOf(QStringLiteral("Form1"), "SelectionWorldMoved", [] {
        // With no document open there is nothing to refresh, and Doc() is not reached.
        if (!CurrentDocument())
            return;
        Document& d = Doc();
        Selection& sel = d.Sel();
        if (sel.SelectedEntityType() != EntityGroup)
            return;
        // The table is built while the group's parts are edited; without any, there is none to
        // keep.
        if (sel.NumOfSelPols() > 0 || sel.NumOfSelPts() > 0 || NumOfWeldedPts(d) > 0)
            BuildGroupWeldedPoints(sel.SelectedEntity());
        sel.UpdateSelPolsRelatedPtsArray();
        sel.UpdateSelPtsPolArray();
        sel.ComputeSelPolsAvgCenter();
        sel.ComputeSelPtsAvgCenter();
    });
}

// Recomputes the centres alone; the welded-points table and the related lists stay as they are.
void ComputeSelGroupPartsCentres() {
    Sel().ComputeSelPolsAvgCenter();
    Sel().ComputeSelPtsAvgCenter();
}

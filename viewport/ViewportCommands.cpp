/*
 * Carries out the viewport commands: fitting the selection into one or all views, centring it,
 * switching grids and their snap, and opening the duplicate dialog. Fitting aims the camera at the
 * selection, starts from a distance of one world size, then projects the corners of the
 * selection's box and scales the distance by how far they lie from the screen's centre. What
 * counts as the selection depends on the edit mode, on the picked points or polygons and on the
 * type of the selected entity. The bodies run inside TraceFailuresOf, so a return in them leaves
 * only the lambda.
 */
#include "viewport/ViewportCommands.h"

#include "app/AsyncKeyState.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "engine/Qor.h"
#include "math/AppError.h"
#include "modelling/formDuplicate.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/SelectionTransforms.h"
#include "scene/TrackHelpers.h"
#include "scene/WeldedPoints.h"
#include "scene/WorkspaceEditMode.h"
#include "viewport/Grid.h"
#include "viewport/ViewportAccess.h"
#include "viewport/ViewportArea.h"
#include "viewport/ViewportEditState.h"
#include "viewport/ViewportHost.h"
#include "viewport/ViewportServices.h"
#include "viewport/ZoomExtents.h"
#include "viewport/camera.h"
#include "viewport/picWindow.h"

#include <QLabel>
#include <algorithm>

namespace {

const QString kForm = QStringLiteral("Form1");

void CheckIndex(int32_t index) {
    if (index < 0 || index > 3)
        throw AppError(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
}

// The navigation camera of a viewport that must have one.
camera& ExistingCameraOf(int32_t index) {
    // A missing camera raises the same error as a bad index, so callers can use the reference
    // without a test.
    camera* cam = CameraOf(index);
    if (!cam)
        throw AppError(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return *cam;
}

Grid* GridOf(int32_t index) {
    // The index raises an error when out of range, while a viewport without a grid gives null,
    // which the callers skip.
    CheckIndex(index);
    return ViewportGrids[static_cast<size_t>(index)].get();
}

bool Held(int32_t vk) {
    // The top bit of the key state tells that the key is down now, and it makes the value
    // negative.
    return GetAsyncKeyState(vk) < 0;
}

// The box holds its minima at 0 to 2 and its maxima at 3 to 5. The two tests are independent
// because the first point has to set both ends of an empty box: an x of 5 replaces 1e32 as well as
// -1e32.
void Widen(BoxExtents& box, const Vector3D& p) {
    for (int k = 0; k < 3; ++k) {
        if (p[k] < box[k])
            box[k] = p[k];
        if (p[k] > box[k + 3])
            box[k + 3] = p[k];
    }
}

// Starts a box that any point widens.
BoxExtents EmptyBox() {
    return {1e32, 1e32, 1e32, -1e32, -1e32, -1e32};
}

void SelectedEntityBox(BoxExtents& box) {
    GetEntityBBox(Sel().SelectedEntityType(), Sel().SelectedEntity(), box, Sel().SelObjects());
}

// Zoom extents aims at the selection's location.
void AimForZoomExtents(camera& cam) {
    const WorkspaceEditMode mode = GetWorkspaceEditMode();
    // The edit modes are asked before the entity type. While points or polygons are edited, the
    // picked ones are the aim, and with none picked it is the location of the selected entity.
    if (ViewportEditState::PointEditing(mode)) {
        if (Sel().NumOfSelPts() > 0)
            cam.PointAtLoc(Sel().SelPtsAvgCenter());
        else
            cam.PointAtGrpLoc(Sel().SelectedEntity());
        return;
    }
    if (ViewportEditState::PolygonEditing(mode)) {
        if (Sel().NumOfSelPols() > 0)
            cam.PointAtLoc(Sel().SelPolsAvgCenter());
        else
            cam.PointAtGrpLoc(Sel().SelectedEntity());
        return;
    }
    switch (Sel().SelectedEntityType()) {
    case EntityGroup:
        cam.PointAtGrpLoc(Sel().SelectedEntity());
        return;
    case EntityMultiple:
        cam.PointAtLoc(Sel().SelObjsAvgCenter());
        return;
    case EntityCamera:
        cam.PointAtLoc(CameraLocation(Sel().SelectedEntity()));
        return;
    case EntityLight:
        cam.PointAtLoc(LightLocation(Sel().SelectedEntity()));
        return;
    case EntityTrack: {
        Vector3D centre{};
        GetTrackCenter(Sel().SelectedEntity(), centre);
        cam.PointAtLoc(centre);
        return;
    }
    default:
        // The root group's location, the centre of the world's own box (GetWorldBBox).
        cam.PointAtGrpLoc(Doc().RootGroup);
        return;
    }
}

} // namespace

void ZoomExtentAll() {
    TraceFailuresOf(kForm, "ZoomExtentAll", [] {
        // A local copy, because ZoomExtentSingle takes its index by reference.
        int32_t focused = PicBoxFocused;
        if (IsViewportMaximised()) {
            ZoomExtentSingle(focused);
            return;
        }
        for (int32_t i = 0; i < 4; ++i)
            ZoomExtentSingle(i);
    });
}

void ZoomExtentSingle(int32_t& index) {
    TraceFailuresOf(kForm, "ZoomExtentSingle", [&] {
        CheckIndex(index);
        if (!WorldIsLoaded())
            return;
        // A group without polygons ends the call before the camera is touched, so the view stays
        // as it was.
        if (Sel().SelectedEntityType() == EntityGroup &&
            QOR_group_get_number_of_polygons(Sel().SelectedEntity()) == 0)
            return;
        ViewportArea* area = CurrentViewportArea();
        if (!area)
            return;
        // A viewport with the camera caption is left alone, since fitting would move it away from
        // that camera's view.
        if (area->lblPicView(index)->text() == gStr[17])
            return;
        camera& cam = ExistingCameraOf(index);
        picWindow* view = area->View(index);
        // The projection call below takes neither a camera nor a window, so this viewport's own
        // are made current first.
        QOR_camera_set_current(cam.lngSceneCamera, view->WindowHandle());
        AimForZoomExtents(cam);
        // Starting from the world's size makes the fit independent of how far the view was zoomed
        // before.
        cam.dblViewingDistance = Doc().WorldSize;
        // The eye's distance goes with the view's, also where nothing is fitted below: a flat
        // view whose eye stayed at a farther view's distance cuts the grid off along a diagonal.
        cam.ReSetCamDistFrmEye();
        cam.SetLookAtOffset(0, 0);
        cam.Update();
        const auto w = static_cast<float>(view->width());
        const auto h = static_cast<float>(view->height());
        // The second pass projects the corners again from the distance the first one set and
        // scales that distance once more.
        for (int pass = 1; pass <= 2; ++pass) {
            BoxExtents box{};
            // Read again in each pass, including the state of the Ctrl key.
            GetSelObjsBoundingBx(box);
            // Nothing to fit: the aim and the world's size stay.
            if (ZoomExtents::HasNoSize(box) || ZoomExtents::IsEmpty(box))
                break;
            double maxD = 0;
            double maxEdge = 0;
            bool found = false;
            for (const Vector3D& corner : ZoomExtents::Corners(box)) {
                int32_t xy[2] = {0, 0};
                const int32_t result = QOR_engine_3D_point_to_2D(corner.data(), xy);
                const double d = GetSqrDistFrmCntrOfScreen(xy, index);
                // A result of -1 leaves the corner out of both measures. A corner exactly at the
                // centre has distance 0 and does not set found.
                if (d > maxD && result != -1) {
                    maxD = d;
                    found = true;
                }
                if (result != -1)
                    maxEdge = std::max(maxEdge, ZoomExtents::EdgeRatio(xy[0], xy[1], w, h));
            }
            // Without a usable corner the second pass keeps the distance of the first. The first
            // pass goes on regardless, with maxD still 0.
            if (!found && pass == 2)
                break;
            // A viewport without size has nothing to fit into and is not repainted.
            if (static_cast<double>(w) * w + static_cast<double>(h) * h == 0)
                return;
            // The factors of the two passes multiply: 0.5 and then 1.1 turn a distance of 100 into
            // 50 and then 55. The eye distance and the update must follow each change, or the next
            // projection would use the old view.
            cam.dblViewingDistance *= ZoomExtents::FitFactor(maxD, maxEdge, w, h);
            cam.ReSetCamDistFrmEye();
            cam.Update();
        }
        // Also reached by the breaks above, so the new aim is shown even when nothing was fitted.
        UpdateCamerasSingle(index);
    });
}

// Chooses the box in a fixed order: the whole world while Ctrl is held without Alt or Shift, then
// the picked points, then the picked polygons, and last the selected entity. An edit mode with
// nothing picked therefore falls through to the entity's own box.
void GetSelObjsBoundingBx(BoxExtents& box) {
    TraceFailuresOf(kForm, "GetSelObjsBoundingBx", [&] {
        if (Held(vkControl) && !Held(vkMenu) && !Held(vkShift)) {
            GetWorldBBox(box);
            return;
        }
        const WorkspaceEditMode mode = GetWorkspaceEditMode();
        if (ViewportEditState::PointEditing(mode) && Sel().NumOfSelPts() > 0) {
            box = EmptyBox();
            // The selection arrays are read from entry 1 up to and including the count, so entry 0
            // is not used.
            for (int32_t i = 1; i <= Sel().NumOfSelPts(); ++i) {
                Vector3D p{};
                QOR_point_get_xyz(Sel().SelPtsArray()[static_cast<size_t>(i)], p.data());
                Widen(box, p);
            }
            return;
        }
        if (ViewportEditState::PolygonEditing(mode) && Sel().NumOfSelPols() > 0) {
            box = EmptyBox();
            for (int32_t i = 1; i <= Sel().NumOfSelPolsRelatedPts(); ++i) {
                Vector3D p{};
                // Polygons are measured by their points. Each entry leads to a set of welded
                // points, of which the first is read.
                QOR_point_get_xyz(WeldedPts(Sel().SelPolsRelatedPtsArray()[static_cast<size_t>(i)]).Point(1),
                                  p.data());
                Widen(box, p);
            }
            return;
        }
        SelectedEntityBox(box);
    });
}

double GetSqrDistFrmCntrOfScreen(const int32_t* point, int32_t index) {
    // Stays 0 when there is no area. ZoomExtentSingle does not take that for a found corner,
    // because it asks for a distance greater than 0.
    double d = 0;
    TraceFailuresOf(kForm, "GetSqrDistFrmCntrOfScreen", [&] {
        CheckIndex(index);
        const ViewportArea* area = CurrentViewportArea();
        if (!area)
            return;
        const picWindow* view = area->View(index);
        d = ZoomExtents::SqrDistFromCentre(point[0], point[1], static_cast<float>(view->width()),
                                           static_cast<float>(view->height()));
    });
    return d;
}

// Moves only the aim and leaves the viewing distance alone, unlike ZoomExtentSingle.
void CenterObjInView() {
    TraceFailuresOf(kForm, "CenterObjInView", [] {
        if (!WorldIsLoaded())
            return;
        camera& cam = ExistingCameraOf(PicBoxFocused);
        const WorkspaceEditMode mode = GetWorkspaceEditMode();
        switch (Sel().SelectedEntityType()) {
        case 0:
            cam.PointAtGrp(0);
            break;
        case EntityGroup:
            // Picked points or polygons count here only while a group is selected, whereas
            // AimForZoomExtents asks for the edit mode before the type.
            if (ViewportEditState::PointEditing(mode) && Sel().NumOfSelPts() > 0)
                cam.PointAtLoc(Sel().SelPtsAvgCenter());
            else if (ViewportEditState::PolygonEditing(mode) && Sel().NumOfSelPols() > 0)
                cam.PointAtLoc(Sel().SelPolsAvgCenter());
            else
                cam.PointAtGrp(Sel().SelectedEntity());
            break;
        case EntityCamera:
            cam.PointAtLoc(CameraLocation(Sel().SelectedEntity()));
            break;
        case EntityLight:
            cam.PointAtLoc(LightLocation(Sel().SelectedEntity()));
            break;
        case EntityTrack:
            cam.PointAtLoc(Sel().TrackCenter());
            break;
        case EntityMultiple:
            cam.PointAtLoc(Sel().SelObjsAvgCenter());
            break;
        case EntityBackground:
        // Other types keep the old aim, but the offset is still cleared and the viewport repainted
        // below.
        default:
            break;
        }
        cam.SetLookAtOffset(0, 0);
        cam.Update();
        UpdateCamerasSingle(PicBoxFocused);
    });
}

void Grid_ToggleVisibility() {
    TraceFailuresOf(kForm, "Grid_ToggleVisibility", [] {
        // Ctrl switches all four grids, each from its own state, so a mixed set stays mixed.
        if (Held(vkControl)) {
            for (int32_t i = 0; i < 4; ++i)
                if (Grid* grid = GridOf(i))
                    grid->ToggleVisibility();
            return;
        }
        if (Grid* grid = GridOf(PicBoxFocused))
            grid->ToggleVisibility();
    });
}

void Grid_ToggleSnap(int32_t& index) {
    TraceFailuresOf(kForm, "Grid_ToggleSnap", [&] {
        // A negative index stands for all four viewports; one above 3 raises the error in GridOf.
        if (index < 0) {
            for (int32_t i = 0; i < 4; ++i)
                if (Grid* grid = GridOf(i))
                    grid->ToggleSnap();
            return;
        }
        if (Grid* grid = GridOf(index))
            grid->ToggleSnap();
    });
}

void DuplicatGrp() {
    TraceFailuresOf(kForm, "DuplicatGrp", [] {
        if (!WorldIsLoaded())
            return;
        // Anything but a group or a multiple selection gets a message and no dialog.
        if (Sel().SelectedEntityType() != EntityGroup && Sel().SelectedEntityType() != EntityMultiple) {
            MsgBox(gStr[38], vbOKOnly | vbInformation, gStr[86]);
            return;
        }
        // WorldIsLoaded has already shown that there is a host, so the parent is null only if that
        // host is not a widget.
        formDuplicate::ShowModal(dynamic_cast<QWidget*>(GetViewportHost()));
    });
}

#include "viewport/ViewportServices.h"

#include "app/AppWideValues.h"
#include "app/ErrorHandling.h"
#include "app/Preferences.h"
#include "engine/Qor.h"
#include "entities/TrackLaying.h"
#include "entities/TrackOverlays.h"
#include "scene/BoundingBox.h"
#include "scene/CameraGrp.h"
#include "scene/DeviceContext.h"
#include "scene/Document.h"
#include "scene/HiddenEntities.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"
#include "scene/OverlayDC.h"
#include "scene/OverlayPens.h"
#include "scene/SelectionState.h"
#include "scene/Wireframe.h"
#include "selection/SelectionOverlays.h"
#include "transform/TransformGizmo.h"
#include "viewport/Grid.h"
#include "viewport/PointMarkers.h"
#include "viewport/ViewportAccess.h"
#include "viewport/ViewportArea.h"
#include "viewport/ViewportGizmo.h"
#include "viewport/ViewportHost.h"
#include "viewport/camera.h"
#include "viewport/picWindow.h"

#include <QCoreApplication>
#include <QImage>
#include <QMetaObject>
#include <bitset>
#include <cmath>
#include <exception>
#include <vector>

int32_t PicBoxFocused = 2;
bool ShowWireframe = false;

namespace {

const QString kForm = QStringLiteral("Form1");
constexpr double kPi = 3.14159265358979;
constexpr double kTwipsPerPixel = 15;
// A viewport 75 twips (5 pixels) wide or high or less is collapsed.
constexpr double kCollapsedTwips = 75;

// The focused viewport's camera is current between paints: projections outside a paint use it.
void MakeFocusedCameraCurrent() {
    const int f = PicBoxFocused;
    if (picWindow* view = View(f))
        QOR_camera_set_current(SceneCameraOf(f), view->WindowHandle());
}

// Ends the overlay window of a paint on every path: no overlay may draw into a picture that has
// gone to the screen.
class OverlayScope {
public:
    explicit OverlayScope(QImage& image) : dc_(image) { OverlayDC = &dc_; }
    ~OverlayScope() { OverlayDC = nullptr; }
    OverlayScope(const OverlayScope&) = delete;
    OverlayScope& operator=(const OverlayScope&) = delete;

private:
    DeviceContext dc_;
};

} // namespace

double ViewportWidthTwips(int32_t index) {
    ViewportArea* area = CurrentViewportArea();
    if (!area || index < 0 || index > 3)
        return 0;
    return area->View(index)->width() * kTwipsPerPixel;
}

namespace {

// The viewport ready to be painted, or none.
picWindow* PaintableView(int16_t index) {
    if (gTerminatingOnError || !WorldIsLoaded())
        return nullptr;
    picWindow* view = View(index);
    return view && view->EnsureEngineSurface() ? view : nullptr;
}

// A flat view is an orbit camera of a degree's field of view a hundred world sizes away, which
// looks nearly parallel. Fog, thickening with the distance from the eye, would cover everything
// there in its colour: such views are drawn without it, while the perspective and camera views
// show it. The engine reads the fog as it takes a render in, so it is back before the next one.
class FoglessFlatView {
public:
    explicit FoglessFlatView(int32_t sceneCamera)
        : intensity_(QOR_engine_get_atmospheric_effect_intensity()),
          active_(intensity_ > 0 && QOR_camera_get_zoom(sceneCamera) <= kFlatZoom) {
        if (active_)
            QOR_engine_set_atmospheric_effect_intensity(0);
    }
    ~FoglessFlatView() {
        if (active_)
            QOR_engine_set_atmospheric_effect_intensity(intensity_);
    }
    FoglessFlatView(const FoglessFlatView&) = delete;
    FoglessFlatView& operator=(const FoglessFlatView&) = delete;

private:
    static constexpr double kFlatZoom = 1;
    double intensity_;
    bool active_;
};

// The viewport's camera current and the markers sized for it.
void PrepareForView(int16_t index, const picWindow& view) {
    QOR_camera_set_current(SceneCameraOf(index), view.WindowHandle());
    ScaleSceneCameras();
    ScaleSceneLights();
}

// The overlays of a paint into the rendered picture, in their order.
void DrawOverlays(int16_t index, int32_t dc) {
    uint8_t* bits = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    if (dc != 0 && QOR_engine_get_dc_image(dc, &bits, &w, &h, &stride) == 1 && bits) {
        QImage picture(bits, w, h, stride, QImage::Format_RGB32);
        const OverlayScope scope(picture);
        const Grid* grid = ViewportGrids.at(static_cast<size_t>(index)).get();
        if (grid)
            ViewportGrids[static_cast<size_t>(index)]->Draw(index, ToolMode == 0);
        DrawBDBoxOrWire(index);
        DrawGizmo(index);
        DrawPoints(index);
        DrawSelectedPts(index);
        DrawSelectedPols(index);
        DrawTrack(index);
        DrawSelectedTrackPts(index);
        DrawCustomTrk(index);
        if (ViewportHost* host = GetViewportHost())
            host->Plugin_Paint(index, dc);
    }
}

// What follows the overlays: the picture on the screen, the focused viewport's camera current.
void ShowPicture(picWindow& view) {
    MakeFocusedCameraCurrent();
    view.ShowPresentedPicture();
}

} // namespace

namespace {

// Viewports owed a repaint by RequestViewportRedraw, and whether the repaint is scheduled.
std::bitset<4> gStale;
bool gRedrawScheduled = false;

void NoLongerStale(uint32_t mask) {
    gStale &= ~std::bitset<4>(mask);
}

} // namespace

void picWindow_Paint(int16_t index) {
    if (index >= 0 && index < 4)
        NoLongerStale(1u << index);
    picWindow* view = PaintableView(index);
    if (!view)
        return;
    PrepareForView(index, *view);
    int32_t dc = 0;
    {
        const FoglessFlatView fogless(SceneCameraOf(index));
        dc = QOR_engine_render_on_dc(view->WindowHandle(), SceneCameraOf(index));
    }
    DrawOverlays(index, dc);
    QOR_engine_copy_image_from_dc_to_screen();
    ShowPicture(*view);
}

void UpdateCameras() {
    UpdateCamerasOf(0xF);
}

void UpdateCamerasOf(uint32_t mask) {
    NoLongerStale(mask);
    TraceFailuresOf(kForm, "UpdateCameras", [mask] {
        if (!WorldIsLoaded())
            return;
        // The viewports in painting order: the others, then the focused one.
        const int f = PicBoxFocused;
        std::vector<int> order;
        for (int i = 0; i < 4; ++i) {
            if (i == f || (mask & (1u << i)) == 0)
                continue;
            picWindow* view = View(i);
            if (!view)
                return;
            if (view->width() * kTwipsPerPixel > kCollapsedTwips &&
                view->height() * kTwipsPerPixel > kCollapsedTwips)
                order.push_back(i);
        }
        if ((mask & (1u << f)) != 0 && View(f))
            order.push_back(f);
        // Every viewport's render is queued with the markers sized for its camera, and the four
        // pictures are drawn together on the engine's threads; then each gets its overlays and
        // goes to the screen in the same order, its markers sized for it again. A failure ends
        // the pass after the viewports before it have been shown.
        struct Queued {
            int index;
            picWindow* view;
            int32_t dc;
        };
        std::vector<Queued> queued;
        std::exception_ptr failure;
        try {
            for (const int i : order) {
                const auto index = static_cast<int16_t>(i);
                QOR_camera_set_current(SceneCameraOf(i), View(i)->WindowHandle());
                picWindow* view = PaintableView(index);
                if (!view)
                    continue;
                PrepareForView(index, *view);
                const FoglessFlatView fogless(SceneCameraOf(i));
                queued.push_back(
                    {i, view, QOR_engine_queue_render_on_dc(view->WindowHandle(), SceneCameraOf(i))});
            }
        } catch (...) {
            failure = std::current_exception();
        }
        QOR_engine_finish_renders();
        for (const Queued& q : queued) {
            const auto index = static_cast<int16_t>(q.index);
            QOR_camera_set_current(SceneCameraOf(q.index), q.view->WindowHandle());
            PrepareForView(index, *q.view);
            DrawOverlays(index, q.dc);
            QOR_engine_copy_dc_to_screen(q.dc);
            ShowPicture(*q.view);
        }
        if (failure)
            std::rethrow_exception(failure);
    });
}

void UpdateCamerasSingle(int32_t index) {
    TraceFailuresOf(kForm, "UpdateCamerasSingle", [index] { picWindow_Paint(static_cast<int16_t>(index)); });
}

void RequestViewportRedraw(int32_t index) {
    if (index == -1)
        gStale.set();
    else if (index >= 0 && index < 4)
        gStale.set(static_cast<size_t>(index));
    else
        return;
    if (gRedrawScheduled || !QCoreApplication::instance())
        return;
    gRedrawScheduled = true;
    // A queued call runs after the input events already waiting have been handled.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            gRedrawScheduled = false;
            FlushViewportRedraws();
        },
        Qt::QueuedConnection);
}

bool ViewportRedrawPending(int32_t index) {
    return index >= 0 && index < 4 && gStale.test(static_cast<size_t>(index));
}

void FlushViewportRedraws() {
    const std::bitset<4> stale = gStale;
    if (stale.none())
        return;
    if (stale.count() == 1) {
        for (int32_t i = 0; i < 4; ++i)
            if (stale.test(static_cast<size_t>(i)))
                UpdateCamerasSingle(i);
        return;
    }
    UpdateCamerasOf(static_cast<uint32_t>(stale.to_ulong()));
}

void ScaleSceneCameras() {
    TraceFailuresOf(kForm, "ScaleSceneCameras", [] {
        if (!Doc().CameraMarkers)
            return;
        for (int32_t k = 1; k <= Doc().CameraMarkers->TotalCamGrps(); ++k) {
            if (QOR_camera_get_current() == Doc().CameraMarkers->GetCam_UsingIndex(k))
                continue;
            const int32_t g = Doc().CameraMarkers->GetCamGrp_UsingIndex(k);
            if (QOR_group_is_disable(g) == 0)
                ScaleSceneCam(Doc().CameraMarkers->GetCam_UsingIndex(k), g);
        }
    });
}

void ScaleSceneLights() {
    TraceFailuresOf(kForm, "ScaleSceneLights", [] {
        if (!Doc().LightMarkers)
            return;
        for (int32_t k = 1; k <= Doc().LightMarkers->TotalLightGrps(); ++k) {
            const int32_t g = Doc().LightMarkers->GetLightGrp_UsingIndex(k);
            if (QOR_group_is_disable(g) == 0)
                ScaleSceneLight(Doc().LightMarkers->GetLight_UsingIndex(k), g);
        }
    });
}

namespace {

// The factor that gives a marker at p the same apparent size from the current camera.
double MarkerScale(const Vector3D& p, int32_t markerGroup, double sizeFactor) {
    const int32_t v = QOR_camera_get_current();
    const double fov = QOR_camera_get_zoom(v);
    Vector3D eye{};
    QOR_camera_get_location1(v, eye.data());
    const double d = QOR_math_get_distance(p.data(), eye.data());
    // The preference is kept at 50 or less; a divisor of 0 would make every marker infinite.
    const double divisor = 51 - CamLightObjRelativeSize;
    if (divisor <= 0)
        return 0;
    const double target = d * std::tan(fov / 2 * kPi / 180) / divisor * sizeFactor;
    Vector3D dims{};
    QOR_group_get_dimensions(markerGroup, dims.data());
    // A flat marker has no third dimension to scale by.
    if (dims[2] == 0)
        return 0;
    return target / dims[2];
}

} // namespace

void ScaleSceneCam(int32_t cam, int32_t markerGroup) {
    TraceFailuresOf(kForm, "ScaleSceneCam", [&] {
        Vector3D p{};
        QOR_camera_get_location1(cam, p.data());
        const double k = MarkerScale(p, markerGroup, 1.0);
        if (k != 0 && std::nearbyint(k * 1000) / 1000 != 0)
            QOR_group_scale(markerGroup, 0, k, k, k);
    });
}

void ScaleSceneLight(int32_t light, int32_t markerGroup) {
    TraceFailuresOf(kForm, "ScaleSceneLight", [&] {
        Vector3D p{};
        QOR_light_get_location(light, p.data());
        const double k = MarkerScale(p, markerGroup, 0.8);
        if (k != 0)
            QOR_group_scale(markerGroup, 0, k, k, k);
    });
}

void DrawBDBoxOrWire(int16_t index) {
    TraceFailuresOf(kForm, "DrawBDBoxOrWire", [index] {
        DeviceContext* dc = OverlayDC;
        if (!dc)
            return;
        const QPen kept = dc->SelectPen(OverlayPens.empty() ? QPen(Qt::white, 1) : OverlayPens[0]);
        if (Sel().SelectedEntityType() == 1 && !IsGrpHidden(Sel().SelectedEntity())) {
            if (ShowBoundingBox) {
                if (const BoundingBox* box = Sel().SelBoundingBox())
                    box->Draw(index);
            } else if (ShowWireframe && OverlayWireframe) {
                OverlayWireframe->Draw(Sel().SelectedEntity(), index);
            }
        } else if (Sel().SelectedEntityType() == 6) {
            if (ShowBoundingBox)
                Sel().SelObjects().DrawGrpBndBoxes(index);
            else if (ShowWireframe)
                Sel().SelObjects().DrawGrpsWires(index);
        }
        dc->SelectPen(kept);
    });
}

void DrawGizmo(int16_t index) {
    TraceFailuresOf(kForm, "DrawGizmo", [index] {
        // Hidden cameras and lights are left out by the drawing itself.
        if (Sel().SelectedEntityType() == 1 && IsGrpHidden(Sel().SelectedEntity()))
            return;
        const ViewportHost* host = GetViewportHost();
        TransformGizmo* gizmo = host ? host->ViewportGizmo(index) : nullptr;
        if (gizmo)
            DrawTransformGizmo(*gizmo, Sel().SelectedEntity(), SceneCameraOf(index), index, false);
    });
}

void SetWindowFocus() {
    TraceFailuresOf(kForm, "SetWindowFocus", [] {
        if (ViewportArea* area = CurrentViewportArea())
            area->SetWindowFocus();
    });
}

void ToggleWindowMinMax() {
    TraceFailuresOf(kForm, "ToggleWindowMinMax", [] {
        if (ViewportArea* area = CurrentViewportArea())
            area->ToggleWindowMinMax(PicBoxFocused);
    });
}

bool IsViewportMaximised() {
    const ViewportArea* area = CurrentViewportArea();
    return area && area->Layout().ViewportMaximised;
}

void imgSplitterHV_ResetPos(float fx, float fy) {
    TraceFailuresOf(kForm, "imgSplitterHV_ResetPos", [fx, fy] {
        if (ViewportArea* area = CurrentViewportArea())
            area->ResetPos(fx, fy);
    });
}

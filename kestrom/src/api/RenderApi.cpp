// The "engine" family's rendering, presenting and projection calls, over the surfaces, the
// renderer and the picking tree.
#include "geometry/ClipSegment.h"
#include "kestrom/kestrom.h"
#include "picking/PickTree.h"
#include "picking/ViewTransform.h"
#include "render/Renderer.h"
#include "render/Stereo.h"
#include "render/SurfaceRegistry.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace kestrom;

namespace {

SurfaceRegistry& Surfaces() {
    return SurfaceRegistry::Get();
}

Camera* CameraOf(int32_t handle) {
    return World::Get().FindEntity(World::Get().cameras, Kind::Camera, handle);
}

// The current camera seen through its window, or nothing when either is missing.
std::optional<ViewTransform> CurrentView() {
    const Camera* c = CameraOf(static_cast<int32_t>(World::Get().currentCamera));
    Surface* s = Surfaces().ByWindow(Surfaces().currentWindow);
    if (!c || !s)
        return std::nullopt;
    return ViewTransform(*c, s->Width(), s->Height());
}

// Shared by the three render calls. It returns the surface's DC, or 0 with nothing drawn when the
// window has no surface or the handle names no camera. While stereo is on, a picture asked for
// later is drawn at once as well.
int32_t RenderInto(int64_t window, int32_t camera, bool later) {
    Surface* s = Surfaces().ByWindow(window);
    Camera* c = CameraOf(camera);
    if (!s || !c)
        return 0;
    // The camera remembers the window it was last rendered into, but the registry's current window
    // is left alone, so projections keep to the one given to QOR_camera_set_current.
    c->window = window;
    if (later && !StereoOn())
        Renderer::Get().Queue(*s, *c);
    else
        RenderPicture(*s, *c);
    return s->Dc();
}

bool Finite(const double* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

} // namespace

extern "C" {

int32_t QOR_engine_set_window_size(int64_t window, int32_t width, int32_t height) {
    Renderer::Get().Finish(); // queued pictures are drawn before their surfaces change
    return Surfaces().SetSize(window, width, height) ? 1 : 0;
}

int32_t QOR_engine_release_window(int64_t window) {
    // As with resizing, a queued picture must reach its surface before that surface is given up.
    Renderer::Get().Finish();
    return Surfaces().Release(window) ? 1 : 0;
}

int32_t QOR_engine_render_on_dc(int64_t window, int32_t camera) {
    const int32_t dc = RenderInto(window, camera, false);
    // Only a successful render here moves lastDc, which QOR_engine_copy_image_from_dc_to_screen
    // presents. After a failed one the earlier DC still stands.
    if (dc != 0)
        Surfaces().lastDc = dc;
    return dc;
}

void QOR_engine_copy_image_from_dc_to_screen(void) {
    Renderer::Get().Finish();
    if (Surface* s = Surfaces().ByDc(Surfaces().lastDc))
        s->Present();
}

int32_t QOR_engine_render_on_bitmap(int64_t window, int32_t camera) {
    return RenderInto(window, camera, false);
}

// The DC comes back at once, though its picture may not be drawn yet. The calls that present or
// read a surface finish the queue first.
int32_t QOR_engine_queue_render_on_dc(int64_t window, int32_t camera) {
    return RenderInto(window, camera, true);
}

int32_t QOR_engine_finish_renders(void) {
    return Renderer::Get().Finish();
}

int32_t QOR_engine_copy_dc_to_screen(int32_t dc) {
    Renderer::Get().Finish();
    Surface* s = Surfaces().ByDc(dc);
    if (!s)
        return 0;
    s->Present();
    return 1;
}

void QOR_engine_set_group_to_render(int32_t group) {
    Renderer::Get().groupToRender = group;
}

// The caller gets a pointer into the surface's own picture, not a copy, so writing through it
// changes that picture. Step from row to row by stride, which is in bytes and may be larger than a
// row's pixels.
int32_t QOR_engine_get_dc_image(int32_t dc, uint8_t** bits, int32_t* width, int32_t* height,
                                int32_t* stride) {
    Renderer::Get().Finish();
    Surface* s = Surfaces().ByDc(dc);
    if (!s || !bits || !width || !height || !stride)
        return 0;
    QImage& img = s->Picture();
    *bits = img.bits();
    *width = img.width();
    *height = img.height();
    *stride = static_cast<int32_t>(img.bytesPerLine());
    return 1;
}

int32_t QOR_engine_get_window_image(int64_t window, const uint8_t** bits, int32_t* width, int32_t* height,
                                    int32_t* stride) {
    Renderer::Get().Finish();
    Surface* s = Surfaces().ByWindow(window);
    if (!s || !bits || !width || !height || !stride)
        return 0;
    const QImage& img = s->Screen();
    *bits = img.constBits();
    *width = img.width();
    *height = img.height();
    *stride = static_cast<int32_t>(img.bytesPerLine());
    return 1;
}

int32_t QOR_engine_3D_point_to_2D(const double* point, int32_t* xy) {
    const auto view = CurrentView();
    if (!view || !point || !xy || !Finite(point, 3))
        return -1;
    const Vec3 c = view->ToCamera(Load3(point));
    // Camera x is the depth along the view. Written as a negated test so that NaN is refused along
    // with points level with or behind the eye.
    if (!(c.x > 0))
        return -1;
    double sx, sy;
    view->ToScreen(c, sx, sy);
    xy[0] = ViewTransform::PixelOf(sx);
    xy[1] = ViewTransform::PixelOf(sy);
    const bool inside = xy[0] >= 0 && xy[0] < view->Width() && xy[1] >= 0 && xy[1] < view->Height();
    // The pixel is written for result 2 too. In an 800 by 600 window, x = 799 can give 0, while x
    // = 800, or a point nearer than the near distance, gives 2.
    return inside && c.x >= view->Near() ? 0 : 2;
}

int32_t QOR_engine_3D_edge_to_2D(const double* a, const double* b, int32_t* a2, int32_t* b2) {
    const auto view = CurrentView();
    if (!view || !a || !b || !a2 || !b2 || !Finite(a, 3) || !Finite(b, 3))
        return -1;
    Vec3 ca = view->ToCamera(Load3(a)), cb = view->ToCamera(Load3(b));
    const double n = view->Near();
    if (ca.x < n && cb.x < n)
        return -1;
    // Slides the end that is too near along the edge to the near distance. With n = 1, ca.x = -1
    // and cb.x = 3 the factor is 2 / 4, so the cut lands at depth 1. The divisor can't be zero, as
    // just one end is below n.
    if (ca.x < n)
        ca = ca + (cb - ca) * ((n - ca.x) / (cb.x - ca.x));
    else if (cb.x < n)
        cb = cb + (ca - cb) * ((n - cb.x) / (ca.x - cb.x));
    double x0, y0, x1, y1;
    view->ToScreen(ca, x0, y0);
    view->ToScreen(cb, x1, y1);
    const double w = view->Width(), h = view->Height();
    // Copies are clipped here because this pass only asks whether the edge crosses the window; x0
    // to y1 must stay as projected.
    double vx0 = x0, vy0 = y0, vx1 = x1, vy1 = y1;
    if (!ClipSegment(vx0, vy0, vx1, vy1, 0, 0, w, h))
        return 1;
    // Keep the ends as projected unless they lie far out; then cut at a band around the window.
    if (!ClipSegment(x0, y0, x1, y1, -w, -h, 2 * w, 2 * h))
        return 1;
    a2[0] = ViewTransform::PixelOf(x0);
    a2[1] = ViewTransform::PixelOf(y0);
    b2[0] = ViewTransform::PixelOf(x1);
    b2[1] = ViewTransform::PixelOf(y1);
    return 0;
}

int32_t QOR_engine_2D_point_to_3D(int32_t x, int32_t y, double* point, int32_t* entity, int32_t* polygon) {
    // Both handles are cleared before any check, so they read 0 on every failure. The point is
    // written only on a hit.
    if (entity)
        *entity = 0;
    if (polygon)
        *polygon = 0;
    const auto view = CurrentView();
    if (!view || x < 0 || y < 0 || x >= view->Width() || y >= view->Height())
        return -1;
    World& w = World::Get();
    const PickTree::Hit hit = PickTree::Get().Pick(w, *view, x, y, Renderer::Get().groupToRender);
    if (hit.polygon == kNone)
        return -1;
    const Polygon& p = w.polygons[hit.polygon];
    if (point)
        Store3(hit.point, point);
    if (entity)
        *entity = static_cast<int32_t>(w.groups[p.group].handle);
    if (polygon)
        *polygon = static_cast<int32_t>(p.handle);
    return 1;
}

int32_t QOR_engine_2D_point_to_3D_point_on_plane(int32_t x, int32_t y, const double* plane, double* point) {
    const auto view = CurrentView();
    if (!view || !plane || !point || !Finite(plane, 4))
        return 0;
    Vec3 o, d;
    view->RayThrough(x, y, o, d);
    const Vec3 n = Load3(plane);
    const double den = Dot(n, d);
    // Scaling by both lengths makes this a test of the angle between ray and plane, whatever the
    // size of the normal.
    if (std::fabs(den) < 1e-12 * Length(n) * Length(d))
        return 0;
    // The plane is n.p + plane[3] = 0. For plane {0, 0, 1, -5}, an eye at z = 15 and d = (0, 0,
    // -1), den is -1 and t is 10, which lands on z = 5.
    const double t = -(Dot(n, o) + plane[3]) / den;
    // Refuses planes behind the eye. A zero normal passes the test above, since 0 < 0 is false,
    // and is caught here as an infinite or NaN t.
    if (!(t > 0) || !std::isfinite(t))
        return 0;
    Store3(o + d * t, point);
    return 1;
}

int32_t QOR_engine_set_number_of_render_threads(int32_t threads) {
    if (threads < 1 || threads > 256)
        return 0;
    Renderer::Get().SetThreads(threads);
    return 1;
}

int32_t QOR_engine_get_number_of_render_threads(void) {
    return Renderer::Get().Threads();
}

} // extern "C"

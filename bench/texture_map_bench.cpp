// Redraws of the texture-map editor's view: a 1024 by 1024 texture under the outlines of a group
// of 10,000 quads, fitted, zoomed in so that the image overflows the view, and panned half out.
#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SelectionState.h"
#include "textures/frmTextureMapping.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The benchmarks work on one world document for the whole run, as a main window would.
const bool kDocumentSet = [] {
    // Being static, the document outlives the lambda, so the pointer handed over here stays valid
    // for the whole run.
    static Document document;
    SetCurrentDocument(&document);
    return true;
}();

// Holds the folder of big.bmp for the whole run; QTemporaryDir deletes the folder when it is
// destroyed.
std::unique_ptr<QTemporaryDir> gDir;
bool gReady = false;

// Runs its body once per process, since the benchmark library may call each benchmark function
// several times; later calls return at the flag.
void BuildWorld() {
    if (gReady)
        return;
    gReady = true;
    QOR_engine_close();
    gDir = std::make_unique<QTemporaryDir>();
    QImage picture(1024, 1024, QImage::Format_Indexed8);
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i)
        palette.append(qRgb(i, 255 - i, (i * 7) & 255));
    // The colour table has to be set before the pixels: on an indexed image setPixel takes an
    // index and rejects one beyond the table.
    picture.setColorTable(palette);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x)
            picture.setPixel(x, y, static_cast<uint>((x ^ y) & 255));
    const QString path = QDir(gDir->path()).filePath(QStringLiteral("big.bmp"));
    picture.save(path, "BMP");
    const int32_t bitmap = QOR_bitmap_load(QFile::encodeName(path).constData(), -1);
    const int32_t group = QOR_group_create("quads");
    for (int32_t i = 0; i < 10000; ++i) {
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, group);
        // Lays the quads out 100 to a row in the unit square: i = 250 gives u = 0.50, v = 0.02.
        const double u = (i % 100) / 100.0, v = (i / 100) / 100.0;
        const double corners[4][2] = {{u, v}, {u + 0.01, v}, {u + 0.01, v + 0.01}, {u, v + 0.01}};
        for (const auto& c : corners) {
            const double rec[6] = {c[0], c[1], 0, 0, 0, 0};
            QOR_polygon_add_point(p, rec);
        }
        QOR_polygon_set_bitmap_fill(p, bitmap);
        int k = 0;
        // The corner positions serve again as bitmap coordinates, paired with the points in the
        // order the walk returns them; it ends at 0 or after four.
        for (int32_t pt = QOR_polygon_get_first_point(p); pt != 0 && k < 4; pt = QOR_point_get_next_point(pt))
            QOR_point_set_bitmap_xy(pt, p, corners[k++]);
    }
    Sel().Select(EntityGroup, group);
    frmTextureMapping::Instance().Open(nullptr);
    frmTextureMapping::Instance().Window()->resize(900, 800);
    QApplication::processEvents();
}

// Drags the view with the current tool from one point to another.
void Drag(QPoint from, QPoint to) {
    QWidget* view = frmTextureMapping::Instance().View();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), view->mapToGlobal(QPointF(from)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), view->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(to), view->mapToGlobal(QPointF(to)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &release);
}

// Only the loop is timed, so building the world on the first call doesn't count.
void Redraws(benchmark::State& state) {
    BuildWorld();
    frmTextureMapping& editor = frmTextureMapping::Instance();
    for (auto _ : state)
        editor.SetupWithNewZoom();
}

void BM_RedrawFitted(benchmark::State& state) {
    Redraws(state);
}

void BM_RedrawZoomedIn(benchmark::State& state) {
    BuildWorld();
    frmTextureMapping::Instance().SetToolMode(6);
    Drag(QPoint(10, 10), QPoint(10, 400)); // zoom 3.34
    Redraws(state);
    // Drags the same 390 pixels back, because all the benchmarks share one editor instance and
    // this function may run again.
    Drag(QPoint(10, 400), QPoint(10, 10));
}

void BM_RedrawPannedHalfOut(benchmark::State& state) {
    BuildWorld();
    frmTextureMapping::Instance().SetToolMode(4);
    // Moves the view 400 pixels right and 290 down.
    Drag(QPoint(10, 10), QPoint(410, 300));
    Redraws(state);
    Drag(QPoint(410, 300), QPoint(10, 10));
}

BENCHMARK(BM_RedrawFitted)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RedrawZoomedIn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RedrawPannedHalfOut)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform plug-in when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Unloads the editor while the application object still exists, as widgets need one.
    frmTextureMapping::Instance().Unload();
    QApplication::processEvents();
    return 0;
}

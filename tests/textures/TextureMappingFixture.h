/*
 * Puts a cube with a known four-colour picture under the texture-map editor, so tests can drive
 * the editor by mouse and keys and check the pixels it paints. Setup selects the cube and textures
 * its faces before a test calls OpenEditor, which goes through the workspace panel's button. After
 * that, input goes to the editor's view and colours are read from its buffer through its own
 * mapping. The editor is a single shared instance, so teardown unloads it before the main window's
 * fixture goes.
 */
#pragma once

// The texture-map editor on the real main window over the fixture's cube, every face mapped onto
// the whole of a texture of four coloured quarters.
#include "panels/WorkspacePanel.h"
#include "scene/Document.h"
#include "support/SelectionSetup.h"
#include "tests/viewport/ViewportWorldFixture.h"
#include "textures/frmTextureMapping.h"

#include <QFrame>
#include <QPushButton>
#include <QTemporaryDir>
#include <array>

class TextureMappingTest : public ViewportWorldFixture {
protected:
    void SetUp() override {
        ViewportWorldFixture::SetUp();
        form->SetWorldLoaded(true);
        // The selection is set in two halves, each call passing the other half on unchanged.
        SetTestSelection(1, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), world->cube);
        // Four texels, each its own colour: red, green / blue, yellow.
        red = LoadBitmap("quad", 16, 16,
                         {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)});
        for (int32_t face : world->faces) {
            QOR_polygon_set_bitmap_fill(face, red);
            const std::array<std::array<double, 2>, 4> corners = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
            size_t k = 0;
            // Ends at handle 0 or after four corners, so a face with more points cannot read past
            // the array.
            for (int32_t pt = QOR_polygon_get_first_point(face); pt != 0 && k < 4;
                 pt = QOR_point_get_next_point(pt))
                QOR_point_set_bitmap_xy(pt, face, corners[k++].data());
        }
    }
    void TearDown() override {
        frmTextureMapping::Instance().Unload();
        QApplication::processEvents();
        ViewportWorldFixture::TearDown();
    }
    int32_t LoadBitmap(const char* name, int w, int h, QList<QRgb> colours) {
        QImage image(w, h, QImage::Format_Indexed8);
        image.setColorTable(colours);
        // The pixel value is a colour table index, two quarters to a row: at 16 by 16, x=8, y=0
        // gives 1 (green) and x=0, y=8 gives 2 (blue). The modulo keeps it inside a shorter table.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, static_cast<uint>(((y * 2 / h) * 2 + x * 2 / w) % colours.size()));
        const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".bmp"));
        EXPECT_TRUE(image.save(path, "BMP"));
        const int32_t bitmap = QOR_bitmap_load(QFile::encodeName(path).constData(), -1);
        EXPECT_NE(0, bitmap);
        return bitmap;
    }
    static frmTextureMapping& Editor() { return frmTextureMapping::Instance(); }
    QPushButton* EditButton() const {
        return CurrentWorkspacePanel()->frmEditTexture->findChild<QPushButton*>(
            QStringLiteral("cmdEditTexture"));
    }
    void OpenEditor() {
        // A failed assertion here leaves only this helper, so the calling test must check for
        // fatal failures itself.
        ASSERT_NE(nullptr, EditButton());
        EditButton()->click();
        ASSERT_TRUE(Editor().Loaded);
        Editor().Window()->resize(500, 500);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Editor().Window()));
        QApplication::processEvents();
    }
    // Takes texture coordinates: (0.25, 0.25) is the middle of the red quarter. Integer arguments
    // pick the pixel overload instead. Both mask out alpha, so results compare with Back().
    QRgb At(double u, double v) const {
        const TextureMapView& m = Editor().Mapping();
        return Editor().Buffer().pixel(static_cast<int>(m.ToViewX(u)), static_cast<int>(m.ToViewY(v))) &
               0xffffff;
    }
    QRgb At(int x, int y) const { return Editor().Buffer().pixel(x, y) & 0xffffff; }
    static QRgb Back() { return QApplication::palette().color(QPalette::Button).rgb() & 0xffffff; }
    // Drags over the view with the left button, as the mouse does.
    void DragView(QPoint from, QPoint to) {
        QWidget* view = Editor().View();
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), view->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false) {
        QKeyEvent press(QEvent::KeyPress, key, mods, QString(), repeat);
        QCoreApplication::sendEvent(Editor().View(), &press);
    }
    void KeyUp(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent release(QEvent::KeyRelease, key, mods);
        QCoreApplication::sendEvent(Editor().View(), &release);
    }

    QTemporaryDir dir;
    // Handle of the whole four-colour picture, not of a red one.
    int32_t red = 0;
};

#pragma once

// The real main window on a new world, with its textures panel, pictures written as files and
// fills read back from the engine.
#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "support/SelectionSetup.h"
#include "tests/mainwindow/WorldDocumentFixture.h"
#include "textures/TexturesPanel.h"

#include <QTabWidget>
#include <QTreeWidget>
#include <string>

class TexturesTest : public WorldDocumentTest {
protected:
    void SetUp() override {
        WorldDocumentTest::SetUp();
        SetMsgBoxResponder([this](const MsgBoxRequest& r) {
            messages.push_back(r.prompt.toStdString());
            return vbOK;
        });
        form->tabWorkspace()->setCurrentIndex(TexturesPanel::kTab);
    }
    void TearDown() override {
        SetMsgBoxResponder(nullptr);
        SetTestSelection(0, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), 0);
        Sel().SetSelectedPolygons({});
        WorldDocumentTest::TearDown();
    }

    static TexturesPanel& Panel() { return *TexturesPanel::Instance(); }
    void Fill() { Panel().trwTextures_Populate(Path(QStringLiteral("bitmaps"))); }

    // A loaded picture file art/<name>.bmp of w by h pixels.
    int32_t Bitmap(const QString& name, int w = 4, int h = 4) const {
        QDir().mkpath(Path(QStringLiteral("art")));
        const QString file = Path(QStringLiteral("art/") + name + QStringLiteral(".bmp"));
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(file, "BMP"));
        return QOR_bitmap_load(QFile::encodeName(file).constData(), -1);
    }

    // The entry at position in the tree's folder (0 the pictures, 1 the animations), or null when
    // there is none: a test asserts it before it reads the node.
    static QTreeWidgetItem* Entry(int folder, int position) {
        const QTreeWidgetItem* node = Panel().trwTextures->topLevelItem(folder);
        return node ? node->child(position) : nullptr;
    }

    // The tree as text: each node's text with its children in brackets.
    static std::string Dump() {
        const QTreeWidget& tree = *Panel().trwTextures;
        std::string text;
        for (int i = 0; i < tree.topLevelItemCount(); ++i) {
            const QTreeWidgetItem* folder = tree.topLevelItem(i);
            text += (i ? " " : "") + folder->text(0).toStdString() + "[";
            for (int k = 0; k < folder->childCount(); ++k)
                text += (k ? ", " : "") + folder->child(k)->text(0).toStdString();
            text += "]";
        }
        return text;
    }

    // A group under the root group with a unit square polygon per x offset.
    static int32_t SquaresGroup(const char* name, int count) {
        const int32_t group = QOR_group_create(name);
        QOR_group_set_father_group(group, Doc().RootGroup);
        for (int i = 0; i < count; ++i) {
            const int32_t polygon = QOR_polygon_create();
            QOR_polygon_set_group(polygon, group);
            const double corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (const auto& c : corners) {
                const double rec[6] = {c[0] + 2 * i, c[1], 0, c[0], c[1], 0};
                QOR_polygon_add_point(polygon, rec);
            }
        }
        return group;
    }

    static std::vector<int32_t> Polygons(int32_t group) {
        std::vector<int32_t> result;
        for (int32_t p = QOR_group_get_first_polygon(group); p != 0; p = QOR_group_get_next_polygon(group, p))
            result.push_back(p);
        return result;
    }

    static void SelectGroup(int32_t group, std::vector<int32_t> polygons = {}) {
        SetTestSelection(EntityGroup, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), group);
        Sel().SetSelectedPolygons(polygons);
    }

    // The newest undoable entry, null when none.
    static const ActionUndoRedo* Newest() { return UndoRedoStack()->Retrive().get(); }

    std::vector<std::string> messages;
};

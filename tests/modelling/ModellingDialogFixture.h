#pragma once

// The real main window on a new world, for the modelling dialogs: groups built through the
// engine, bitmaps written into a temporary folder and chosen through the file dialog service.
#include "app/FileDialog.h"
#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/HiddenEntities.h"
#include "tests/entities/EntityFixture.h"

#include <QImage>
#include <QTemporaryDir>
#include <array>
#include <set>
#include <utility>

class ModellingTest : public EntityTest {
protected:
    void SetUp() override {
        EntityTest::SetUp();
        SetFileDialogResponder([this](const FileDialogRequest&) { return chosenFile; });
    }
    void TearDown() override {
        SetFileDialogResponder(nullptr);
        EntityTest::TearDown();
    }

    using Xyz = std::array<double, 3>;

    // A group under father with one four-point polygon through the corners given.
    static int32_t NewQuad(const char* name, int32_t father, const std::array<Xyz, 4>& corners) {
        const int32_t group = NewGroup(name, father);
        const int32_t polygon = QOR_polygon_create();
        QOR_polygon_set_group(polygon, group);
        for (const Xyz& c : corners) {
            const double rec[6] = {c[0], c[1], c[2], 0, 0, 100};
            QOR_polygon_add_point(polygon, rec);
        }
        return group;
    }
    // The unit square from (x, 0, 0) to (x + 1, 1, 0).
    static int32_t NewSquareGroup(const char* name, int32_t father, double x = 0) {
        return NewQuad(name, father, {{{x, 0, 0}, {x, 1, 0}, {x + 1, 1, 0}, {x + 1, 0, 0}}});
    }

    // The positions of every point of the group, in the engine's walk order.
    static std::vector<Xyz> Points(int32_t group) {
        std::vector<Xyz> points;
        for (int32_t pol = QOR_group_get_first_polygon(group); pol;
             pol = QOR_group_get_next_polygon(group, pol))
            for (int32_t pt = QOR_polygon_get_first_point(pol); pt; pt = QOR_point_get_next_point(pt)) {
                Xyz p{};
                QOR_point_get_xyz(pt, p.data());
                points.push_back(p);
            }
        return points;
    }
    // Hidden in the world, and its node shows the hidden picture.
    static bool HiddenAndMarked(int32_t group) {
        const QTreeWidgetItem* node = Groups().Node(Key("Group", group));
        return IsGrpHidden(group) && node && KeyedTree::ImageOf(node).endsWith(QLatin1String(" Invisible"));
    }
    // A replacing dialog closed on a hidden top-level source, committed (copy replaced it) or not:
    // the source is back under the root group, hidden and selected, at once or after Undo; Redo
    // brings the copy back shown.
    void ExpectHiddenSourceBack(int32_t source, int32_t copy, bool committed) const {
        if (committed) {
            ASSERT_TRUE(Newest() && Newest()->ActionType == ActionCode::ReplaceGrp);
            EXPECT_TRUE(In(copy, Doc().RootGroup));
            Undo();
            EXPECT_TRUE(Out(copy));
        }
        EXPECT_EQ(Doc().RootGroup, Father(source));
        EXPECT_TRUE(HiddenAndMarked(source));
        EXPECT_EQ(source, Sel().SelectedEntity());
        if (committed) {
            Redo();
            EXPECT_TRUE(In(copy, Doc().RootGroup));
            EXPECT_FALSE(HiddenAndMarked(copy));
            Undo();
            EXPECT_TRUE(HiddenAndMarked(source));
        }
    }
    static int32_t GroupCount() {
        int32_t n = 0;
        for (int32_t g = QOR_group_get_first_group(); g; g = QOR_group_get_next(g))
            ++n;
        return n;
    }
    static Xyz Minimum(int32_t group) {
        double box[6] = {};
        QOR_group_get_bounding_box(group, box);
        return {box[0], box[1], box[2]};
    }

    // A width x height bitmap, black but for the white pixels given as (column, row from the
    // top); written as a true-colour BMP and chosen as the next file.
    QString WriteBitmap(int width, int height, const std::set<std::pair<int, int>>& white, const char* name) {
        QImage image(width, height, QImage::Format_RGB888);
        image.fill(Qt::black);
        for (const auto& [c, r] : white)
            image.setPixelColor(c, r, Qt::white);
        const QString path = folder.filePath(QLatin1String(name) + QStringLiteral(".bmp"));
        EXPECT_TRUE(image.save(path, "BMP"));
        chosenFile = path;
        return path;
    }

    QTemporaryDir folder;
    QString chosenFile;
};

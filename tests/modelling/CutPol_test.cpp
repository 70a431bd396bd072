// The polygon-cut tool as a user works it: the Cut button pressed in polygon editing and a line
// dragged across a viewport of the real main window.
#include "app/InputBox.h"
#include "app/MsgBox.h"
#include "math/AppError.h"
#include "modelling/CutPol.h"
#include "panels/PolygonPanel.h"
#include "panels/WorkspacePanel.h"
#include "panels/trwGroupView.h"
#include "scene/Document.h"
#include "scene/EngineProjection.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/SceneHub.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionArrays.h"
#include "selection/PointSelection.h"
#include "support/GroupLayout.h"
#include "support/SelectionSetup.h"
#include "tests/modelling/ModellingFixture.h"
#include "undo/ActionCutPol.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "viewport/ViewportCursors.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A corner of a test polygon: position, bitmap coordinates and normal.
struct Corner {
    Vector3D xyz{};
    std::array<double, 2> uv{};
    Vector3D normal{};
};

class CutPolTest : public ModellingFixture {
protected:
    void SetUp() override {
        ModellingFixture::SetUp();
        SceneTreeNodes& nodes = RequireSceneTreeNodes();
        if (!nodes.HasNode(GroupKey()))
            nodes.AddNode(QString(), GroupKey(), QStringLiteral("cube"), QStringLiteral("Group"));
        form->tabWorkspace()->setCurrentIndex(1);
        Panel().ChooseEntry(*Panel().cmbObj, gStr[4]);
        Panel().ChooseEntry(*Panel().cmbObjEditGeom, gStr[10]);
        CutButton()->trigger();
        ASSERT_TRUE(CutButton()->isChecked());
        SetMsgBoxResponder([this](const MsgBoxRequest& r) {
            prompts.push_back(r.prompt);
            return static_cast<int>(vbOK);
        });
    }
    void TearDown() override {
        SetMsgBoxResponder(nullptr);
        ModellingFixture::TearDown();
    }

    QString GroupKey() const { return TreeNodeKey(EntityGroup, world->cube); }
    static QString PolKey(int32_t p) { return TreeNodeKey(EntityPolygon, p); }

    // A polygon of the cube's group with those corners, coloured.
    int32_t MakePolygon(const std::vector<Corner>& corners) const {
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, world->cube);
        for (const Corner& c : corners) {
            const double record[6] = {c.xyz[0], c.xyz[1], c.xyz[2], c.uv[0], c.uv[1], 100};
            const int32_t point = QOR_polygon_add_point(p, record);
            QOR_point_set_normal(point, c.normal.data());
        }
        QOR_polygon_set_color_fill(p, 10, 20, 30);
        QOR_engine_add_polygon(p);
        return p;
    }
    // The square from (x0, y0) to (x0 + 2, y0 + 2) at z = 0, bitmap (0, 0) to (1, 1).
    int32_t Square(double x0, double y0) const {
        const Vector3D up{0, 0, 1};
        return MakePolygon({{{x0, y0, 0}, {0, 0}, up},
                            {{x0 + 2, y0, 0}, {1, 0}, up},
                            {{x0 + 2, y0 + 2, 0}, {1, 1}, up},
                            {{x0, y0 + 2, 0}, {0, 1}, up}});
    }
    static void Select(const std::vector<int32_t>& pols) { Sel().SetSelectedPolygons(pols); }
    static std::vector<int32_t> Selection() {
        std::vector<int32_t> s;
        for (int32_t i = 1; i <= Sel().NumOfSelPols(); ++i)
            s.push_back(Sel().SelPolsArray()[static_cast<size_t>(i)]);
        return s;
    }
    static std::vector<Corner> CornersOf(int32_t polygon) {
        std::vector<Corner> corners;
        for (int32_t p = QOR_polygon_get_first_point(polygon); p != 0; p = QOR_point_get_next_point(p)) {
            Corner c;
            QOR_point_get_xyz(p, c.xyz.data());
            QOR_point_get_bitmap_xy(p, c.uv.data());
            QOR_point_get_normal(p, c.normal.data());
            corners.push_back(c);
        }
        return corners;
    }
    std::set<int32_t> GroupPolygons() const {
        std::set<int32_t> pols;
        for (int32_t p = QOR_group_get_first_polygon(world->cube); p != 0;
             p = QOR_group_get_next_polygon(world->cube, p))
            pols.insert(p);
        return pols;
    }
    // The Top view shows the viewport cursor of key.
    bool Shows(const QString& key) const {
        return View(0)->cursor().pixmap().toImage() == ViewportCursors::Cursor(key).pixmap().toImage();
    }
    const ActionUndoRedo* Newest() const { return UndoRedoStack()->Retrive().get(); }
    // A polygon taken out of its group by a fake delete.
    static bool TakenOut(int32_t p) {
        return QOR_polygon_get_group(p) == 0 && QOR_polygon_is_disabled(p) == 1;
    }
    bool InGroup(int32_t p) const {
        return QOR_polygon_get_group(p) == world->cube && QOR_polygon_is_disabled(p) == 0;
    }

    std::vector<QString> prompts;
};

// The square at the origin spans pixels x 100 to 140 and y 60 to 100 under the flat projection.
TEST_F(CutPolTest, TheLineCutsASquareOnlyWhereItCrossesTwoSeparatePlaces) {
    struct Case {
        const char* what;
        QPoint from, to;
        std::vector<size_t> pieceSizes; // empty: no cut
    };
    const Case cases[] = {
        {"across two opposite edges", {120, 110}, {120, 50}, {4, 4}},
        {"ending inside", {120, 110}, {120, 80}, {}},
        {"missing it", {200, 110}, {200, 50}, {}},
        {"without movement", {120, 80}, {120, 80}, {}},
        // Through a corner's pixel and out again: the corner is one crossing, not two.
        {"touching a corner only", {90, 90}, {110, 110}, {}},
        {"through two opposite corners", {90, 110}, {150, 50}, {3, 3}},
        // Along an edge: its two ends would leave a piece of two points.
        {"along an edge", {90, 100}, {150, 100}, {}},
    };
    UseFlatProjection();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t square = Square(0, 0);
        Select({square});
        const ActionUndoRedo* before = Newest();
        const std::set<int32_t> groupBefore = GroupPolygons();
        Cut(c.from, c.to);
        if (c.pieceSizes.empty()) {
            EXPECT_TRUE(InGroup(square));
            EXPECT_EQ(std::vector<int32_t>{square}, Selection());
            EXPECT_EQ(groupBefore, GroupPolygons());
            EXPECT_EQ(before, Newest());
            // The line goes and the tool stays ready.
            EXPECT_TRUE(Shows(QStringLiteral("CutPol2")));
            continue;
        }
        EXPECT_TRUE(TakenOut(square));
        const std::vector<int32_t> pieces = Selection();
        ASSERT_EQ(2u, pieces.size());
        std::vector<size_t> sizes;
        for (const int32_t p : pieces) {
            EXPECT_TRUE(InGroup(p));
            EXPECT_EQ(QStringLiteral("Cut_Poly"), GetEntityName(p));
            EXPECT_EQ(GroupKey(), RequireSceneTreeNodes().ParentKey(PolKey(p)));
            EXPECT_EQ(QStringLiteral("Cut_Poly"), RequireSceneTreeNodes().NodeText(PolKey(p)));
            sizes.push_back(CornersOf(p).size());
        }
        EXPECT_EQ(c.pieceSizes, sizes);
        ASSERT_NE(before, Newest());
        EXPECT_EQ(ActionCode::CutPols, Newest()->ActionType);
        // The pieces cover the square: the line meets its edges at the same points in both.
        double area = 0;
        for (const int32_t p : pieces) {
            const std::vector<Corner> k = CornersOf(p);
            for (size_t i = 0; i < k.size(); ++i) {
                const Corner& a = k[i];
                const Corner& b = k[(i + 1) % k.size()];
                area += a.xyz[0] * b.xyz[1] - b.xyz[0] * a.xyz[1];
            }
        }
        EXPECT_DOUBLE_EQ(8.0, std::abs(area));
        for (const int32_t p : pieces)
            QOR_polygon_set_group(p, 0);
    }
}

TEST_F(CutPolTest, OnlySelectedPolygonsTheLineCrossesAreCutAndOnlyThePiecesStaySelected) {
    UseFlatProjection();
    const int32_t crossed = Square(0, 0);
    const int32_t missed = Square(0, -3);
    const int32_t unselected = Square(3, 0);
    Select({crossed, missed});
    // A horizontal line at y = 1 over the first and the third square.
    Cut({90, 80}, {200, 80});
    EXPECT_TRUE(TakenOut(crossed));
    EXPECT_TRUE(InGroup(missed));
    EXPECT_TRUE(InGroup(unselected));
    EXPECT_EQ(4u, CornersOf(unselected).size());
    const std::vector<int32_t> pieces = Selection();
    ASSERT_EQ(2u, pieces.size());
    EXPECT_EQ(world->cube, Newest()->Record<ActionCutPol>()->Group());
    for (const int32_t p : pieces)
        EXPECT_TRUE(p != missed && p != unselected && InGroup(p));
    // The polygon panel and the status bar follow the new selection.
    EXPECT_EQ(QStringLiteral("2 ") + gStr[71], Panel().txtSelPolName->text());
}

TEST_F(CutPolTest, AConcavePolygonCrossedFourTimesIsCutAtItsFirstAndLastCrossing) {
    UseFlatProjection();
    // A U open at the top: the line at y = 2 crosses both arms.
    const Vector3D up{0, 0, 1};
    const int32_t u = MakePolygon({{{0, 0, 0}, {}, up},
                                   {{3, 0, 0}, {}, up},
                                   {{3, 3, 0}, {}, up},
                                   {{2, 3, 0}, {}, up},
                                   {{2, 1, 0}, {}, up},
                                   {{1, 1, 0}, {}, up},
                                   {{1, 3, 0}, {}, up},
                                   {{0, 3, 0}, {}, up}});
    Select({u});
    Cut({80, 60}, {180, 60});
    const std::vector<int32_t> pieces = Selection();
    ASSERT_EQ(2u, pieces.size());
    const std::vector<Vector3D> base = {{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {0, 2, 0}};
    std::vector<Vector3D> first;
    for (const Corner& c : CornersOf(pieces[0]))
        first.push_back(c.xyz);
    EXPECT_EQ(base, first);
    // The middle crossings stay on the arms' edges of the other piece.
    const std::vector<Vector3D> arms = {{3, 2, 0}, {3, 3, 0}, {2, 3, 0}, {2, 2, 0}, {2, 1, 0},
                                        {1, 1, 0}, {1, 2, 0}, {1, 3, 0}, {0, 3, 0}, {0, 2, 0}};
    std::vector<Vector3D> second;
    for (const Corner& c : CornersOf(pieces[1]))
        second.push_back(c.xyz);
    EXPECT_EQ(arms, second);
}

TEST_F(CutPolTest, PiecesTakeTheFillAndInterpolateBitmapCoordinatesAndNormalsAtTheCrossings) {
    UseFlatProjection();
    QTemporaryDir dir;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString path = dir.filePath(QStringLiteral("fill.bmp"));
    ASSERT_TRUE(image.save(path, "BMP"));
    const int32_t bitmap = QOR_bitmap_load(QFile::encodeName(path).constData(), -1);
    ASSERT_NE(0, bitmap);
    const double r = std::sqrt(0.5);
    for (const bool withBitmap : {false, true}) {
        SCOPED_TRACE(withBitmap);
        // The bottom edge runs from (0, 0) to (2, 0) with bitmap x 0 to 1 and its normal turns
        // from +z to +x; the vertical line at x = 1 crosses it at its screen midpoint.
        const int32_t p = MakePolygon({{{0, 0, 0}, {0, 0}, {0, 0, 1}},
                                       {{2, 0, 0}, {1, 0}, {1, 0, 0}},
                                       {{2, 2, 0}, {1, 1}, {1, 0, 0}},
                                       {{0, 2, 0}, {0, 1}, {0, 0, 1}}});
        if (withBitmap)
            QOR_polygon_set_bitmap_fill(p, bitmap);
        Select({p});
        Cut({120, 110}, {120, 50});
        const std::vector<int32_t> pieces = Selection();
        ASSERT_EQ(2u, pieces.size());
        for (const int32_t piece : pieces) {
            EXPECT_EQ(withBitmap ? bitmap : 0, QOR_polygon_get_bitmap_handle(piece));
            int32_t red = 0, green = 0, blue = 0;
            QOR_polygon_get_color(piece, &red, &green, &blue);
            if (!withBitmap) {
                EXPECT_EQ((std::array{10, 20, 30}), (std::array{red, green, blue}));
            }
        }
        // The first piece: its first corner, the crossing on the bottom edge, the one on the top
        // edge, its last corner.
        const std::vector<Corner> k = CornersOf(pieces[0]);
        ASSERT_EQ(4u, k.size());
        EXPECT_EQ((Vector3D{1, 0, 0}), k[1].xyz);
        EXPECT_EQ((std::array<double, 2>{0.5, 0}), k[1].uv);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR((Vector3D{r, 0, r})[i], k[1].normal[i], 1e-6) << i;
        EXPECT_EQ((Vector3D{1, 2, 0}), k[2].xyz);
        EXPECT_EQ((std::array<double, 2>{0.5, 1}), k[2].uv);
        for (const int32_t piece : pieces)
            QOR_polygon_set_group(piece, 0);
    }
}

TEST_F(CutPolTest, UndoPutsTheOriginalsBackRedoThePiecesAndANewEditDropsThePiecesForGood) {
    UseFlatProjection();
    const int32_t a = Square(0, 0);
    const int32_t b = Square(3, 0);
    Select({a, b});
    Cut({90, 80}, {200, 80});
    const std::vector<int32_t> pieces = Selection();
    ASSERT_EQ(4u, pieces.size());
    const std::set<int32_t> cutGroup = GroupPolygons();

    form->mnuUndo_Click();
    EXPECT_EQ((std::vector<int32_t>{a, b}), Selection());
    for (const int32_t p : {a, b})
        EXPECT_TRUE(InGroup(p)) << p;
    for (const int32_t p : pieces) {
        EXPECT_TRUE(TakenOut(p)) << p;
        EXPECT_FALSE(RequireSceneTreeNodes().HasNode(PolKey(p))) << p;
    }
    EXPECT_EQ(QStringLiteral("2 ") + gStr[71], Panel().txtSelPolName->text());

    form->mnuRedo_Click();
    EXPECT_EQ(pieces, Selection());
    EXPECT_EQ(cutGroup, GroupPolygons());
    for (const int32_t p : {a, b})
        EXPECT_TRUE(TakenOut(p)) << p;
    for (const int32_t p : pieces)
        EXPECT_EQ(GroupKey(), RequireSceneTreeNodes().ParentKey(PolKey(p))) << p;

    // Cutting a piece again and undoing brings the piece back with its node.
    Select({pieces[0]});
    Cut({110, 110}, {110, 50});
    ASSERT_EQ(2, Sel().NumOfSelPols());
    EXPECT_FALSE(RequireSceneTreeNodes().HasNode(PolKey(pieces[0])));
    form->mnuUndo_Click();
    EXPECT_EQ(QStringLiteral("Cut_Poly"), RequireSceneTreeNodes().NodeText(PolKey(pieces[0])));
    form->mnuUndo_Click();

    // A new edit after the Undo drops the undone cut: the pieces leave the engine, the
    // originals stay.
    Select({a});
    cmdFlipPol_Click();
    for (const int32_t p : pieces)
        EXPECT_EQ(0, QOR_polygon_is_polygon(p, nullptr)) << p;
    for (const int32_t p : {a, b})
        EXPECT_TRUE(InGroup(p)) << p;
}

// Squares of the edited group and of its sub-group of the same name, selected out of their order
// and cut by one line: Undo puts each square back into its own group at its own place, the
// sub-group where it stood; Redo cuts them again.
TEST_F(CutPolTest, UndoPutsEachCutPolygonBackInItsOwnGroupAtItsPlace) {
    UseFlatProjection();
    const int32_t sub = QOR_group_create(GetEntityName(world->cube).toLatin1().constData());
    QOR_group_set_father_group(sub, world->cube);
    std::vector<int32_t> squares;
    for (int i = 0; i < 5; ++i)
        squares.push_back(Square(3.0 * i, 0));
    for (const int i : {1, 2, 4})
        QOR_polygon_set_group(squares[static_cast<size_t>(i)], sub);
    const std::string start = GroupLayout(Doc().RootGroup);
    Select({squares[2], squares[0], squares[4], squares[1]});
    // A horizontal line at y = 1 over all five squares; the middle one is not selected.
    Cut({90, 80}, {400, 80});
    ASSERT_EQ(8, Sel().NumOfSelPols());
    const std::string cut = GroupLayout(Doc().RootGroup);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        form->mnuUndo_Click();
        EXPECT_EQ(start, GroupLayout(Doc().RootGroup));
        form->mnuRedo_Click();
        EXPECT_EQ(cut, GroupLayout(Doc().RootGroup));
    }
    EXPECT_EQ(0, reports);
}

// A piece cut again comes back with Undo at its place among the group's polygon nodes, as the
// engine has it in the group, in the document's tree and in the workspace's; Redo gives the cut's
// nodes again. The group's node lists the pieces in the engine's order.
TEST_F(CutPolTest, UndoAndRedoOfACutGiveTheGroupsNodesBackInTheirOrder) {
    UseFlatProjection();
    const auto listed = [this] {
        std::vector<std::string> keys;
        for (const QString& key : RequireSceneTreeNodes().ChildKeys(GroupKey()))
            keys.push_back(key.toStdString());
        return keys;
    };
    const auto shown = [this] {
        std::vector<std::string> keys;
        const QTreeWidgetItem* node = trwGroupView::Instance()->Node(GroupKey());
        for (int i = 0; i < node->childCount(); ++i)
            keys.push_back(KeyedTree::KeyOf(node->child(i)).toStdString());
        return keys;
    };
    Select({Square(0, 0)});
    Cut({90, 80}, {200, 80});
    const std::vector<int32_t> pieces = Selection();
    ASSERT_EQ(2u, pieces.size());
    const std::vector<std::string> before = listed();
    ASSERT_EQ((std::vector<std::string>{PolKey(pieces[0]).toStdString(), PolKey(pieces[1]).toStdString()}),
              before);
    Select({pieces[0]});
    Cut({110, 110}, {110, 50});
    ASSERT_EQ(2, Sel().NumOfSelPols());
    const std::vector<std::string> after = listed();
    ASSERT_EQ(3u, after.size());
    EXPECT_EQ(after, shown());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        form->mnuUndo_Click();
        EXPECT_EQ(before, listed());
        EXPECT_EQ(before, shown());
        form->mnuRedo_Click();
        EXPECT_EQ(after, listed());
        EXPECT_EQ(after, shown());
    }
    EXPECT_EQ(0, reports);
}

// The pieces' nodes go with the pieces when another command deletes them, come back with its
// Undo and go again with its Redo.
TEST_F(CutPolTest, PiecesDeletedAfterTheCutGetTheirNodesBackWithTheUndo) {
    UseFlatProjection();
    Select({Square(0, 0)});
    Cut({90, 80}, {200, 80});
    const std::vector<int32_t> pieces = Selection();
    ASSERT_EQ(2u, pieces.size());
    CutButton()->trigger();
    Panel().cmdDeletePol->click();
    ASSERT_TRUE(TakenOut(pieces[0]));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (const int32_t p : pieces)
            EXPECT_FALSE(RequireSceneTreeNodes().HasNode(PolKey(p))) << p;
        form->mnuUndo_Click();
        for (const int32_t p : pieces) {
            EXPECT_TRUE(InGroup(p)) << p;
            ASSERT_TRUE(RequireSceneTreeNodes().HasNode(PolKey(p))) << p;
            EXPECT_EQ(GroupKey(), RequireSceneTreeNodes().ParentKey(PolKey(p))) << p;
            EXPECT_EQ(QStringLiteral("Cut_Poly"), RequireSceneTreeNodes().NodeText(PolKey(p))) << p;
        }
        form->mnuRedo_Click();
    }
    EXPECT_EQ(0, reports);
}

// A record that moves groups (attach, detach from a group, a group's replacement) rebuilds their
// nodes: the pieces' nodes come back below the rebuilt node of their group.
TEST_F(CutPolTest, PiecesKeepTheirNodesWhenTheirGroupsNodeIsRebuilt) {
    UseFlatProjection();
    Select({Square(0, 0)});
    Cut({90, 80}, {200, 80});
    const std::vector<int32_t> pieces = Selection();
    ASSERT_EQ(2u, pieces.size());
    SceneTreeNodes& nodes = RequireSceneTreeNodes();
    nodes.RemoveNode(GroupKey());
    EXPECT_FALSE(nodes.HasNode(PolKey(pieces[0])));
    nodes.AddNode(QString(), GroupKey(), QStringLiteral("cube"), QStringLiteral("Group"));
    nodes.PopulateGroupsBelow(world->cube, QStringLiteral("cube"));
    for (const int32_t p : pieces) {
        ASSERT_TRUE(nodes.HasNode(PolKey(p))) << p;
        EXPECT_EQ(GroupKey(), nodes.ParentKey(PolKey(p))) << p;
        EXPECT_EQ(QStringLiteral("Cut_Poly"), nodes.NodeText(PolKey(p))) << p;
    }
    EXPECT_EQ(0, reports);
}

// Detached pieces take their nodes to the new group's node; its Undo brings them back below
// their group's node, its Redo takes them again.
TEST_F(CutPolTest, DetachedPiecesTakeTheirNodesAlong) {
    UseFlatProjection();
    Select({Square(0, 0)});
    Cut({90, 80}, {200, 80});
    const std::vector<int32_t> pieces = Selection();
    ASSERT_EQ(2u, pieces.size());
    CutButton()->trigger();
    SetInputBoxResponder([](const InputBoxRequest&) { return QStringLiteral("part"); });
    Panel().cmdDetachPols->click();
    SetInputBoxResponder(nullptr);
    const int32_t part = Sel().SelectedEntity();
    ASSERT_NE(world->cube, part);
    SceneTreeNodes& nodes = RequireSceneTreeNodes();
    const auto expectBelow = [&](int32_t group) {
        for (const int32_t p : pieces) {
            ASSERT_EQ(group, QOR_polygon_get_group(p));
            ASSERT_TRUE(nodes.HasNode(PolKey(p))) << p;
            EXPECT_EQ(TreeNodeKey(EntityGroup, group), nodes.ParentKey(PolKey(p))) << p;
        }
    };
    expectBelow(part);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        form->mnuUndo_Click();
        expectBelow(world->cube);
        form->mnuRedo_Click();
        expectBelow(part);
    }
    EXPECT_EQ(0, reports);
}

// Every way polygons leave the world and come back (a cut and its undo, a polygon delete and its
// undo, a point delete and its undo) tells the same: one "removed" for the polygons that leave and
// one "added" for those that come back, which the trees and the status bar follow. Each undo
// leaves the polygons, their groups, their order and their nodes as they were, and each redo as
// the edit left them.
TEST_F(CutPolTest, EveryPolygonRemovalAndItsUndoTellTheSameAndPutTheWorldBack) {
    UseFlatProjection();
    // The polygons' notices in order: the handles removed, added or moved, and counts told apart.
    std::vector<std::string> told;
    const auto note = [&told](const char* what) {
        return [&told, what](int32_t kind, std::span<const int32_t> handles) {
            if (kind != EntityPolygon)
                return;
            std::vector<int32_t> sorted(handles.begin(), handles.end());
            std::sort(sorted.begin(), sorted.end());
            std::string line = what;
            for (const int32_t h : sorted)
                line += " " + std::to_string(h);
            told.push_back(line);
        };
    };
    SceneHub& hub = GetSceneHub();
    std::vector<Connection> held;
    held.push_back(hub.EntitiesRemoved.Connect(note("removed")));
    held.push_back(hub.EntitiesAdded.Connect(note("added")));
    held.push_back(hub.EntitiesMoved.Connect(note("moved")));
    held.push_back(hub.PolygonCountsChanged.Connect([&told] { told.push_back("counts"); }));
    const auto line = [](const char* what, std::vector<int32_t> handles) {
        std::sort(handles.begin(), handles.end());
        std::string out = what;
        for (const int32_t h : handles)
            out += " " + std::to_string(h);
        return out;
    };
    // The world as the user sees it: the group's polygons in order, each shown or not, and the
    // nodes below the group's node with their texts.
    const auto shown = [this] {
        std::string out;
        for (int32_t p = QOR_group_get_first_polygon(world->cube); p != 0;
             p = QOR_group_get_next_polygon(world->cube, p))
            out += std::to_string(p) + (QOR_polygon_is_disabled(p) == 1 ? "- " : " ");
        out += "|";
        for (const QString& key : RequireSceneTreeNodes().ChildKeys(GroupKey()))
            out += " " + key.toStdString() + "=" + RequireSceneTreeNodes().NodeText(key).toStdString();
        return out;
    };
    const auto leaveCut = [this] {
        if (CutButton()->isChecked())
            CutButton()->trigger();
    };

    // A square cut earlier, so that the deletes below take polygons with nodes (its pieces) and
    // polygons without (squares of the group).
    Select({Square(0, 0)});
    Cut({90, 80}, {200, 80});
    const std::vector<int32_t> pieces = Selection();
    ASSERT_EQ(2u, pieces.size());
    leaveCut();
    const int32_t toCut = Square(6, 0), toDelete = Square(9, 0), ofPoint = Square(12, 0);

    struct Case {
        const char* what;
        // Makes the edit; returns the polygons that leave and those that come in.
        std::function<std::pair<std::vector<int32_t>, std::vector<int32_t>>()> edit;
    };
    const Case cases[] = {
        {"a cut",
         [&] {
             Select({toCut});
             if (!CutButton()->isChecked())
                 CutButton()->trigger();
             Cut({210, 80}, {290, 80});
             leaveCut();
             return std::make_pair(std::vector<int32_t>{toCut}, Selection());
         }},
        {"a polygon delete of a piece with its node and a square without",
         [&] {
             const std::vector<int32_t> gone{pieces[0], toDelete};
             Select(gone);
             Panel().cmdDeletePol->click();
             return std::make_pair(gone, std::vector<int32_t>{});
         }},
        {"a point delete",
         [&] {
             Sel().SetSelectedPoints(std::vector<int32_t>{QOR_polygon_get_first_point(ofPoint)});
             cmdEditPtDelete_Click();
             return std::make_pair(std::vector<int32_t>{ofPoint}, std::vector<int32_t>{});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        const std::string before = shown();
        const auto [gone, made] = c.edit();
        ASSERT_FALSE(gone.empty());
        const std::string after = shown();
        ASSERT_NE(before, after);
        std::vector<std::string> edit;
        if (!made.empty())
            edit.push_back(line("added", made));
        edit.push_back(line("removed", gone));
        std::vector<std::string> undo;
        if (!made.empty())
            undo.push_back(line("removed", made));
        undo.push_back(line("added", gone));
        EXPECT_EQ(edit, told) << "the edit";
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            told.clear();
            form->mnuUndo_Click();
            EXPECT_EQ(undo, told) << "its undo";
            EXPECT_EQ(before, shown());
            told.clear();
            form->mnuRedo_Click();
            EXPECT_EQ(edit, told) << "its redo";
            EXPECT_EQ(after, shown());
        }
    }
    EXPECT_EQ(0, reports);
}

TEST_F(CutPolTest, AFailurePartWayLeavesThePolygonsAndTheSelectionAsTheyWere) {
    UseFlatProjection();
    const int32_t a = Square(0, 0);
    const int32_t b = Square(3, 0);
    const std::set<int32_t> before = GroupPolygons();
    // The projection fails once the first pieces are in the group.
    EngineProjection::Replace(
        [this, n = before.size()](const Vector3D& p, const Vector3D& q, ScreenPoint& s1, ScreenPoint& s2) {
            if (GroupPolygons().size() > n)
                throw AppError(errInternal, QStringLiteral("projection failed"));
            s1 = FlatPixel(p);
            s2 = FlatPixel(q);
            return 0;
        },
        {});
    Select({a, b});
    const ActionUndoRedo* entry = Newest();
    Cut({90, 80}, {200, 80});
    EXPECT_EQ(1, reports);
    reports = 0;
    EXPECT_EQ(before, GroupPolygons());
    EXPECT_EQ((std::vector<int32_t>{a, b}), Selection());
    EXPECT_EQ(entry, Newest());
    // No node of a piece is left under the group.
    EXPECT_TRUE(RequireSceneTreeNodes().ChildKeys(GroupKey()).empty());
}

// The whole gesture through the engine's own projection of the Top view: the band shows while
// the button is held and stays off the engine's picture, the release cuts.
TEST_F(CutPolTest, ADragAcrossACubeFaceInTheTopViewShowsTheLineAndCutsTheFace) {
    const auto project = [this](const Vector3D& p) {
        QOR_camera_set_current(Cam(0).lngSceneCamera, View(0)->WindowHandle());
        int32_t xy[2] = {};
        EXPECT_EQ(0, QOR_engine_3D_point_to_2D(p.data(), xy));
        return QPoint(xy[0], xy[1]);
    };
    // The face that shows largest in the view.
    int32_t face = 0;
    QRect box;
    for (const int32_t f : world->faces) {
        QPolygon shape;
        for (const Corner& c : CornersOf(f))
            shape << project(c.xyz);
        const QRect r = shape.boundingRect();
        if (r.width() * r.height() > box.width() * box.height()) {
            box = r;
            face = f;
        }
    }
    ASSERT_GT(box.width(), 20);
    Select({face});
    const QPoint from(box.left() - 10, box.center().y());
    const QPoint to(box.right() + 10, box.center().y());
    Press(0, from);
    EXPECT_TRUE(Shows(QStringLiteral("CutPol1")));
    MoveTo(0, to);
    const QImage shown = View(0)->grab().toImage();
    int red = 0;
    for (int x = from.x() + 1; x < to.x(); ++x)
        red += shown.pixelColor(x, from.y()) == QColor(255, 0, 0) ? 1 : 0;
    EXPECT_GT(red, (to.x() - from.x()) / 2);
    Release(0, to);
    EXPECT_TRUE(TakenOut(face));
    ASSERT_EQ(2, Sel().NumOfSelPols());
    EXPECT_EQ(ActionCode::CutPols, Newest()->ActionType);
    form->mnuUndo_Click();
    EXPECT_TRUE(InGroup(face));
    EXPECT_EQ(std::vector<int32_t>{face}, Selection());
}

} // namespace

// The texture-map editor's point tools driven with the mouse and keys on the real windows:
// selecting with the band, dragging, mirroring and framing, and undoing and redoing each change
// from the editor and from the main window, open or closed.
#include "app/AsyncKeyState.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "scene/Document.h"
#include "scene/SelectionArrays.h"
#include "support/SelectionSetup.h"
#include "tests/textures/TextureMappingFixture.h"
#include "undo/ActionChngTextureCoords.h"
#include "undo/ActionSelectCoords.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "viewport/ViewportCursors.h"

#include <QAction>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

class TextureMapEditingTest : public TextureMappingTest {
protected:
    void SetUp() override {
        TextureMappingTest::SetUp();
        // Every change counts for the save prompt at the end: the world is not saved.
        SetMsgBoxResponder([this](const MsgBoxRequest& r) {
            messages.push_back(r.prompt.toStdString());
            return r.style & vbYesNoCancel ? static_cast<int>(vbNo) : static_cast<int>(vbOK);
        });
        // Face f is a small square of side 0.06 around (0.15 + 0.14 f, 0.5), apart from the others.
        const std::array<std::array<double, 2>, 4> corners = {
            {{-0.03, -0.03}, {0.03, -0.03}, {0.03, 0.03}, {-0.03, 0.03}}};
        for (size_t f = 0; f < std::size(world->faces); ++f) {
            size_t k = 0;
            for (int32_t pt : Points(world->faces[f])) {
                const std::array<double, 2> uv{0.15 + 0.14 * static_cast<double>(f) + corners[k][0],
                                               0.5 + corners[k][1]};
                QOR_point_set_bitmap_xy(pt, world->faces[f], uv.data());
                ++k;
            }
        }
        Sel().SetSelectedPolygons({});
    }
    void TearDown() override {
        Sel().SetSelectedPolygons({});
        TextureMappingTest::TearDown();
        SetMsgBoxResponder(nullptr);
    }

    static std::vector<int32_t> Points(int32_t polygon) {
        std::vector<int32_t> points;
        for (int32_t pt = QOR_polygon_get_first_point(polygon); pt != 0; pt = QOR_point_get_next_point(pt))
            points.push_back(pt);
        return points;
    }
    static TexCoord UV(int32_t point) {
        std::array<double, 2> uv{};
        QOR_point_get_bitmap_xy(point, uv.data());
        return {uv[0], uv[1]};
    }
    static std::vector<int32_t> Handles(const TexPointList& list) {
        return std::vector<int32_t>(list.points.begin() + 1, list.points.begin() + 1 + list.count);
    }
    static std::vector<int32_t> Owners(const TexPointList& list) {
        return std::vector<int32_t>(list.ownerPols.begin() + 1, list.ownerPols.begin() + 1 + list.count);
    }
    std::vector<int32_t> FacePoints(std::initializer_list<size_t> faces) const {
        std::vector<int32_t> all;
        for (size_t f : faces)
            for (int32_t pt : Points(world->faces[f]))
                all.push_back(pt);
        return all;
    }
    // The view pixel of a texture position, and the band corners around face f.
    static QPoint ViewAt(double u, double v) {
        const TextureMapView& m = Editor().Mapping();
        return {static_cast<int>(std::lround(m.ToViewX(u))), static_cast<int>(std::lround(m.ToViewY(v)))};
    }
    static QPoint ViewAt(TexCoord c) { return ViewAt(c.u, c.v); }
    static QPoint FaceTopLeft(size_t f) { return ViewAt(0.15 + 0.14 * static_cast<double>(f) - 0.05, 0.44); }
    static QPoint FaceBottomRight(size_t f) {
        return ViewAt(0.15 + 0.14 * static_cast<double>(f) + 0.05, 0.56);
    }

    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QWidget* view = Editor().View();
        QMouseEvent e(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &e);
    }
    void Hover(QPoint at) { Send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void Down(QPoint at) { Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void HeldAt(QPoint at) { Send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void Up(QPoint at) { Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    // A band drawn with the left button from one pixel to another.
    void Band(QPoint from, QPoint to) {
        Down(from);
        HeldAt(to);
        Up(to);
    }
    // Over a selected point, pressed, dragged by each step in turn and released.
    void Drag(QPoint from, std::initializer_list<QPoint> steps) {
        Hover(from);
        ASSERT_TRUE(Editor().MouseOverSelPt());
        Down(from);
        QPoint at = from;
        for (QPoint step : steps) {
            at += step;
            HeldAt(at);
        }
        Up(at);
    }
    void SelectFaces(std::initializer_list<size_t> faces) {
        std::vector<int32_t> points{0}, owners{0};
        for (size_t f : faces)
            for (int32_t pt : Points(world->faces[f])) {
                points.push_back(pt);
                owners.push_back(world->faces[f]);
            }
        Editor().SetSelPts_And_OwnerPols(points, owners, static_cast<int32_t>(points.size()) - 1);
        Editor().SetupWithNewZoom();
    }
    static void Hold(int32_t key) { AsyncKeyState::Instance().Press(key); }
    static void Let(int32_t key) { AsyncKeyState::Instance().Release(key); }
    // True when an entry was pushed since the previous call: the newest entry is another one.
    bool Pushed() {
        const ActionUndoRedo* now = UndoRedoStack()->Retrive().get();
        return std::exchange(newest_, now) != now;
    }
    const ActionUndoRedo* newest_ = nullptr;
    std::vector<std::string> messages;
    static const ActionUndoRedo& Newest() { return *UndoRedoStack()->Retrive(); }
    QAction* Menu(const char* name) const { return form->MenuItem(QString::fromLatin1(name)); }
    void CloseEditor() {
        Editor().Unload();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(Editor().Loaded);
    }
    // The editor's own Ctrl+Z and Ctrl+A.
    void EditorKey(Qt::Key key) {
        Key(Qt::Key_Control, Qt::ControlModifier);
        Key(key, Qt::ControlModifier);
        KeyUp(key, Qt::ControlModifier);
        KeyUp(Qt::Key_Control);
    }
};

constexpr int32_t kKeyX = 88, kKeyY = 89, kKey1 = 49, kKey2 = 50;

void ExpectUV(TexCoord expected, TexCoord actual, double tolerance = 1e-6) {
    EXPECT_NEAR(expected.u, actual.u, tolerance);
    EXPECT_NEAR(expected.v, actual.v, tolerance);
}

TEST_F(TextureMapEditingTest, BandsReplaceAddAndRemoveEachWithOneEntry) {
    OpenEditor();
    Pushed();
    Band(FaceTopLeft(0), FaceBottomRight(0));
    EXPECT_EQ(FacePoints({0}), Handles(Editor().SelPts()));
    EXPECT_EQ(std::vector<int32_t>(4, world->faces[0]), Owners(Editor().SelPts()));
    EXPECT_TRUE(Pushed());
    ASSERT_EQ(ActionCode::SelectCoords, Newest().ActionType);
    EXPECT_EQ(1, Newest().Record<ActionSelectCoords>()->NewSelPts().listSelector);
    EXPECT_EQ(4, Newest().Record<ActionSelectCoords>()->NewSelPts().points.Count());
    EXPECT_EQ(0, Newest().Record<ActionSelectCoords>()->OldSelPts().points.Count());

    // Drawn from the bottom-right corner, with Ctrl: adds face 1; the band shows green meanwhile.
    Hold(vkControl);
    Down(FaceBottomRight(1));
    HeldAt(FaceTopLeft(1));
    const QImage shown = Editor().View()->grab().toImage();
    int green = 0;
    for (int x = FaceTopLeft(1).x(); x <= FaceBottomRight(1).x(); ++x)
        for (int y = FaceTopLeft(1).y() - 1; y <= FaceTopLeft(1).y() + 1; ++y)
            green += (shown.pixel(x, y) & 0xffffff) == 0x00ff00;
    EXPECT_GT(green, 3) << "the band's top edge";
    Up(FaceTopLeft(1));
    Let(vkControl);
    EXPECT_EQ(FacePoints({0, 1}), Handles(Editor().SelPts()));
    EXPECT_TRUE(Pushed());

    // Ctrl again over the same points: nothing doubles, an entry all the same.
    Hold(vkControl);
    Band(FaceTopLeft(0), FaceBottomRight(1));
    EXPECT_EQ(FacePoints({0, 1}), Handles(Editor().SelPts()));
    EXPECT_TRUE(Pushed());
    // Ctrl and Shift together add.
    Hold(vkShift);
    Band(FaceTopLeft(2), FaceBottomRight(2));
    EXPECT_EQ(FacePoints({0, 1, 2}), Handles(Editor().SelPts()));
    Let(vkControl);
    // Shift removes.
    Band(FaceTopLeft(1), FaceBottomRight(1));
    EXPECT_EQ(FacePoints({0, 2}), Handles(Editor().SelPts()));
    // Shift over unselected points: no change, still an entry.
    Band(FaceTopLeft(4), FaceBottomRight(4));
    EXPECT_EQ(FacePoints({0, 2}), Handles(Editor().SelPts()));
    Let(vkShift);
    EXPECT_TRUE(Pushed());

    // A click on empty space replaces the selection with nothing, pushing an entry.
    const QPoint empty = ViewAt(0.5, 0.2);
    Band(empty, empty);
    EXPECT_EQ(0, Editor().SelPts().count);
    EXPECT_TRUE(Pushed());
    // A click on a point's own pixel takes the points there.
    const QPoint corner = ViewAt(UV(FacePoints({3})[0]));
    Band(corner, corner);
    EXPECT_GE(1, Editor().SelPts().count);
}

TEST_F(TextureMapEditingTest, SelectedOnlyBandsPickAmongTheSelectedPolygons) {
    Sel().SetSelectedPolygons(std::vector<int32_t>{world->faces[1]});
    OpenEditor();
    Editor().Button(QStringLiteral("Selected Only"))->trigger();
    Band(FaceTopLeft(0), FaceBottomRight(1));
    EXPECT_EQ(FacePoints({1}), Handles(Editor().SelPts()));
    EXPECT_EQ(FacePoints({1}), Handles(Editor().SelPtsPartOfSelPols()));
    EXPECT_EQ(0, Newest().Record<ActionSelectCoords>()->NewSelPts().listSelector)
        << "the list of the selected polygons";

    // Ctrl adds points of an unselected polygon to the general list only.
    Hold(vkControl);
    Band(FaceTopLeft(0), FaceBottomRight(0));
    Let(vkControl);
    EXPECT_EQ(FacePoints({1, 0}), Handles(Editor().SelPts()));
    EXPECT_EQ(FacePoints({1}), Handles(Editor().SelPtsPartOfSelPols()));

    // Undo right after restores the selected polygons' list only.
    Hold(vkShift);
    Band(FaceTopLeft(1), FaceBottomRight(1));
    Let(vkShift);
    EXPECT_EQ(FacePoints({0}), Handles(Editor().SelPts()));
    EXPECT_EQ(0, Editor().SelPtsPartOfSelPols().count);
    Menu("mnuUndo")->trigger();
    EXPECT_EQ(FacePoints({1}), Handles(Editor().SelPtsPartOfSelPols()));
    EXPECT_EQ(FacePoints({0}), Handles(Editor().SelPts()));

    // No polygon selected: a plain band empties the general list.
    Sel().SetSelectedPolygons({});
    Band(FaceTopLeft(0), FaceBottomRight(5));
    EXPECT_EQ(0, Editor().SelPts().count);
    EXPECT_EQ(0, Editor().SelPtsPartOfSelPols().count);
}

TEST_F(TextureMapEditingTest, MoveDragsTheSelectionOnTheFreeAxesInOneEntry) {
    OpenEditor();
    SelectFaces({0});
    const std::vector<int32_t> points = FacePoints({0});
    const int32_t other = FacePoints({1})[0];
    const TexCoord otherBefore = UV(other);
    std::vector<TexCoord> before;
    for (int32_t pt : points)
        before.push_back(UV(pt));
    const double w = Editor().Mapping().ImgDispWidth(), h = Editor().Mapping().ImgDispHeight();
    Editor().SetToolMode(1);
    const QPoint grab = ViewAt(before[2]) + QPoint(1, -1);
    Hover(grab);
    EXPECT_TRUE(Editor().MouseOverSelPt());
    EXPECT_EQ(ViewportCursors::Cursor(QStringLiteral("Move")).pixmap().cacheKey(),
              Editor().View()->cursor().pixmap().cacheKey());
    Pushed();
    Drag(grab, {QPoint(12, -4), QPoint(8, -6)});
    for (size_t i = 0; i < points.size(); ++i)
        ExpectUV({before[i].u + 20 / w, before[i].v - 10 / h}, UV(points[i]));
    ExpectUV(otherBefore, UV(other));
    ASSERT_TRUE(Pushed());
    ASSERT_EQ(ActionCode::ChngTextureCoords, Newest().ActionType);
    EXPECT_EQ(4u, Newest().Record<ActionChngTextureCoords>()->Points().size());

    // "X" held: only u; "2" held: only v.
    struct Case {
        int32_t key;
        double du, dv;
    };
    for (const Case c : {Case{kKeyX, 20 / w, 0}, Case{kKey2, 0, -10 / h}}) {
        SCOPED_TRACE(c.key);
        std::vector<TexCoord> was;
        for (int32_t pt : points)
            was.push_back(UV(pt));
        Hold(c.key);
        Drag(ViewAt(was[2]), {QPoint(20, -10)});
        Let(c.key);
        for (size_t i = 0; i < points.size(); ++i)
            ExpectUV({was[i].u + c.du, was[i].v + c.dv}, UV(points[i]));
        EXPECT_TRUE(Pushed());
    }

    // A click without moving: an entry whose before and after are equal.
    Drag(ViewAt(UV(points[0])), {});
    EXPECT_TRUE(Pushed());
    EXPECT_NEAR(Newest().Record<ActionChngTextureCoords>()->IniCoords()[0].u,
                Newest().Record<ActionChngTextureCoords>()->FnlCoords()[0].u, 0);
}

TEST_F(TextureMapEditingTest, RotateAndScaleTurnAndGrowAboutThePress) {
    struct Case {
        int32_t tool;
        QPoint step;
        // The expected offset from the pivot, given the offset before.
        TexCoord (*expected)(TexCoord);
    };
    const Case cases[] = {
        {2, QPoint(0, 90),
         [](TexCoord d) {
             return TexCoord{-d.v, d.u};
         }},
        {2, QPoint(70, 0), [](TexCoord d) { return d; }},
        {3, QPoint(0, 200),
         [](TexCoord d) {
             return TexCoord{2 * d.u, 2 * d.v};
         }},
        {3, QPoint(5, -300),
         [](TexCoord d) {
             return TexCoord{0.5 * d.u, 0.5 * d.v};
         }},
    };
    OpenEditor();
    SelectFaces({2});
    const std::vector<int32_t> points = FacePoints({2});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tool " << c.tool << " step " << c.step.x() << "," << c.step.y());
        Editor().SetToolMode(c.tool);
        const QPoint press = ViewAt(UV(points[0]));
        const TexCoord pivot{Editor().Mapping().ToU(press.x()), Editor().Mapping().ToV(press.y())};
        std::vector<TexCoord> was;
        for (int32_t pt : points)
            was.push_back(UV(pt));
        // Texture space is square here (a square texture), so turning in it turns on screen.
        Drag(press, {c.step});
        for (size_t i = 0; i < points.size(); ++i) {
            const TexCoord d = c.expected({was[i].u - pivot.u, was[i].v - pivot.v});
            ExpectUV({pivot.u + d.u, pivot.v + d.v}, UV(points[i]));
        }
        EXPECT_EQ(ActionCode::ChngTextureCoords, Newest().ActionType);
    }
}

TEST_F(TextureMapEditingTest, APressAwayFromThePointsDrawsABandInTheDragTools) {
    OpenEditor();
    SelectFaces({0});
    Editor().SetToolMode(3);
    Hover(ViewAt(0.5, 0.2));
    EXPECT_FALSE(Editor().MouseOverSelPt());
    Pushed();
    Band(FaceTopLeft(3), FaceBottomRight(4));
    EXPECT_EQ(FacePoints({3, 4}), Handles(Editor().SelPts()));
    EXPECT_TRUE(Pushed());
    EXPECT_EQ(ActionCode::SelectCoords, Newest().ActionType);
}

TEST_F(TextureMapEditingTest, AReleaseWhosePressOpenedNothingPushesNothing) {
    OpenEditor();
    SelectFaces({0});
    Editor().SetToolMode(1);
    const QPoint on = ViewAt(UV(FacePoints({0})[0]));
    Drag(on, {QPoint(10, 0)});
    Pushed();
    // Armed again, then a release without its press: the earlier entry is not pushed twice.
    Hover(on + QPoint(10, 0));
    ASSERT_TRUE(Editor().MouseOverSelPt());
    Up(on + QPoint(10, 0));
    EXPECT_FALSE(Pushed());
    // Another button pressed during a drag keeps the drag's own entry and its state before.
    const TexCoord start = UV(FacePoints({0})[0]);
    Down(on + QPoint(10, 0));
    HeldAt(on + QPoint(30, 0));
    Send(QEvent::MouseButtonPress, on + QPoint(30, 0), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    HeldAt(on + QPoint(40, 0));
    Up(on + QPoint(40, 0));
    EXPECT_TRUE(Pushed());
    EXPECT_DOUBLE_EQ(start.u, Newest().Record<ActionChngTextureCoords>()->IniCoords()[0].u);
}

TEST_F(TextureMapEditingTest, ChangingTheToolDisarmsADrag) {
    OpenEditor();
    SelectFaces({0});
    Editor().SetToolMode(1);
    Hover(ViewAt(UV(FacePoints({0})[0])));
    ASSERT_TRUE(Editor().MouseOverSelPt());
    // S chooses Select while the pointer still rests on the point: a band selects as ever.
    Key(Qt::Key_S);
    KeyUp(Qt::Key_S);
    ASSERT_EQ(0, Editor().ToolMode());
    EXPECT_FALSE(Editor().MouseOverSelPt());
    Pushed();
    Band(FaceTopLeft(0), FaceBottomRight(1));
    EXPECT_EQ(FacePoints({0, 1}), Handles(Editor().SelPts()));
    EXPECT_TRUE(Pushed());
    EXPECT_EQ(ActionCode::SelectCoords, Newest().ActionType);
}

TEST_F(TextureMapEditingTest, MirrorFlipsTheSelectionByTheKeysHeld) {
    const std::vector<int32_t> points = FacePoints({0});
    const std::array<TexCoord, 4> at = {{{0.2, 0.1}, {0.3, 0.7}, {0.9, 0.4}, {0.9, 0.4}}};
    for (size_t i = 0; i < 4; ++i) {
        const std::array<double, 2> uv{at[i].u, at[i].v};
        QOR_point_set_bitmap_xy(points[i], world->faces[0], uv.data());
    }
    OpenEditor();
    SelectFaces({0});
    QAction* mirror = Editor().Button(QStringLiteral("Mirror"));
    Pushed();
    {
        // No key: nothing changes, and the user is told which keys the button needs.
        ScopedMsgBoxAnswers answers;
        mirror->trigger();
        ASSERT_EQ(1u, answers.Requests().size());
        EXPECT_EQ(GetLocaleString(549), answers.Requests()[0].prompt);
    }
    EXPECT_FALSE(Pushed()) << "no key: nothing";
    ExpectUV(at[0], UV(points[0]));

    Hold(kKeyX);
    mirror->trigger();
    Let(kKeyX);
    const std::array<double, 4> flipped = {0.9, 0.8, 0.2, 0.2};
    for (size_t i = 0; i < 4; ++i)
        ExpectUV({flipped[i], at[i].v}, UV(points[i]));
    ASSERT_TRUE(Pushed());
    EXPECT_EQ(ActionCode::ChngTextureCoords, Newest().ActionType);

    Hold(kKey1);
    Hold(kKeyY);
    mirror->trigger();
    Let(kKey1);
    Let(kKeyY);
    for (size_t i = 0; i < 4; ++i)
        ExpectUV({at[i].u, 0.8 - at[i].v}, UV(points[i]));

    // Undo from the editor's keys takes back the second, then the first.
    EditorKey(Qt::Key_Z);
    for (size_t i = 0; i < 4; ++i)
        ExpectUV({flipped[i], at[i].v}, UV(points[i]));
    EditorKey(Qt::Key_Z);
    ExpectUV(at[1], UV(points[1]));
}

TEST_F(TextureMapEditingTest, ZoomExtentFramesTheSelectionOrTheWholeGroup) {
    OpenEditor();
    const TextureMapView& m = Editor().Mapping();
    const double w = m.Width(), h = m.Height();
    SelectFaces({4});
    Editor().Button(QStringLiteral("Zoom Extent"))->trigger();
    const double u0 = 0.15 + 0.14 * 4 - 0.03, u1 = u0 + 0.06;
    EXPECT_NEAR(w / 2, (m.ToViewX(u0) + m.ToViewX(u1)) / 2, 1.0);
    EXPECT_NEAR(h / 2, (m.ToViewY(0.47) + m.ToViewY(0.53)) / 2, 1.0);
    EXPECT_NEAR(0.9 * std::min(w, h), m.ToViewX(u1) - m.ToViewX(u0), 1.0);
    const double zoom = m.Zoom();
    // Again: the same view.
    Editor().Button(QStringLiteral("Zoom Extent"))->trigger();
    EXPECT_DOUBLE_EQ(zoom, m.Zoom());

    // Ctrl+Shift+Z frames every point of the group: faces 0 to 5 span u 0.12 to 0.88.
    Key(Qt::Key_Control, Qt::ControlModifier);
    Key(Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    KeyUp(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    KeyUp(Qt::Key_Shift, Qt::ControlModifier);
    KeyUp(Qt::Key_Control);
    EXPECT_NEAR(w / 2, (m.ToViewX(0.12) + m.ToViewX(0.88)) / 2, 1.0);
    EXPECT_NEAR(0.9 * w, m.ToViewX(0.88) - m.ToViewX(0.12), 1.0) << "wider than tall: by width";
}

TEST_F(TextureMapEditingTest, ZoomExtentLeavesEmptyAndFlatSetsAndCapsTinyOnes) {
    OpenEditor();
    const TextureMapView& m = Editor().Mapping();
    const auto view = [&] { return std::array<double, 3>{m.Zoom(), m.PanX(), m.PanY()}; };
    const auto before = view();
    QAction* extent = Editor().Button(QStringLiteral("Zoom Extent"));

    // "Selected Only" without a selected polygon.
    Editor().Button(QStringLiteral("Selected Only"))->trigger();
    extent->trigger();
    EXPECT_EQ(before, view());
    Editor().Button(QStringLiteral("Selected Only"))->trigger();

    // A group without polygons: nothing to ask the engine about.
    const int32_t empty = QOR_group_create("empty");
    SetTestSelection(Sel().SelectedEntityType(), empty);
    extent->trigger();
    EXPECT_EQ(before, view());
    SetTestSelection(Sel().SelectedEntityType(), world->cube);

    // One point.
    SelectFaces({});
    const std::vector<int32_t> one{0, FacePoints({0})[0]}, owner{0, world->faces[0]};
    Editor().SetSelPts_And_OwnerPols(one, owner, 1);
    extent->trigger();
    EXPECT_EQ(before, view());

    // Bounds a few ten-millionths across (the engine keeps coordinates in single precision):
    // as deep as the pixel count allows, no overflow reported.
    const std::vector<int32_t> points = FacePoints({0});
    for (size_t i = 0; i < points.size(); ++i) {
        const std::array<double, 2> uv{0.4 + 2e-7 * static_cast<double>(i % 2),
                                       0.6 + 2e-7 * static_cast<double>(i / 2)};
        QOR_point_set_bitmap_xy(points[i], world->faces[0], uv.data());
    }
    SelectFaces({0});
    extent->trigger();
    EXPECT_GT(m.ImgDispWidth(), 100000000);
    EXPECT_NEAR(m.Width() / 2.0, (m.ToViewX(UV(points[0]).u) + m.ToViewX(UV(points[1]).u)) / 2, 2.0);
    EXPECT_EQ(0, reports);
}

// Each kind of change, undone and redone with the editor's keys and with the Edit menu, the
// menu also after the editor has closed.
TEST_F(TextureMapEditingTest, EveryChangeUndoesAndRedoesFromTheEditorAndTheMenuOpenOrClosed) {
    struct Kind {
        const char* name;
        std::function<void()> change;
        std::function<std::vector<double>()> state;
    };
    const auto coords = [this] {
        std::vector<double> s;
        for (int32_t pt : FacePoints({0, 1})) {
            s.push_back(UV(pt).u);
            s.push_back(UV(pt).v);
        }
        return s;
    };
    const Kind kinds[] = {
        {"band", [this] { Band(FaceTopLeft(1), FaceBottomRight(1)); },
         [] {
             const TexPointList& l = Editor().SelPts();
             return std::vector<double>(l.points.begin() + 1, l.points.begin() + 1 + l.count);
         }},
        {"move",
         [this] {
             Editor().SetToolMode(1);
             Drag(ViewAt(UV(FacePoints({0})[0])), {QPoint(15, 25)});
             Editor().SetToolMode(0);
         },
         coords},
        {"mirror",
         [] {
             Hold(kKeyY);
             Editor().Button(QStringLiteral("Mirror"))->trigger();
             Let(kKeyY);
         },
         coords},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        OpenEditor();
        SelectFaces({0});
        const std::vector<double> before = k.state();
        k.change();
        const std::vector<double> after = k.state();
        ASSERT_NE(before, after);

        EditorKey(Qt::Key_Z);
        EXPECT_EQ(before, k.state());
        EditorKey(Qt::Key_A);
        EXPECT_EQ(after, k.state());
        Menu("mnuUndo")->trigger();
        EXPECT_EQ(before, k.state());
        Menu("mnuRedo")->trigger();
        EXPECT_EQ(after, k.state());

        CloseEditor();
        Menu("mnuUndo")->trigger();
        EXPECT_EQ(before, k.state());
        Menu("mnuRedo")->trigger();
        EXPECT_EQ(after, k.state());
        Menu("mnuUndo")->trigger();
        EXPECT_EQ(before, k.state());
    }
    EXPECT_EQ(0, reports);
}

} // namespace

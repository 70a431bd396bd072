#include "app/UpDownCounter.h"
#include "scene/EntityHelpers.h"
#include "tests/textures/TexturesFixture.h"
#include "textures/FrameTag.h"
#include "textures/formAnimation.h"
#include "textures/formTrnsClrPcr.h"
#include "textures/formTrnsClrPcrWindow.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "undo/LoadedTextures.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// The animation editor over the real main window and engine; its file dialog, messages and
// error window answered by the test.
class AnimationEditorTest : public TexturesTest {
protected:
    void TearDown() override {
        editor.reset();
        formAnimation::SetModalRunner(nullptr);
        TexturesTest::TearDown();
    }

    formAnimation& Open(int32_t mode, int32_t anim = 0) {
        editor = std::make_unique<formAnimation>(form.get());
        editor->CurrMode = mode;
        editor->Anim = anim;
        editor->Form_Load();
        return *editor;
    }

    // A palette picture art/<name>.bmp of four pixels: red, green, blue and white.
    QString PalettePicture(const QString& name) const {
        QDir().mkpath(Path(QStringLiteral("art")));
        QImage image(4, 1, QImage::Format_Indexed8);
        image.setColorTable({kRed, kGreen, kBlue, kWhite});
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, 0, static_cast<uint>(x));
        const QString file = Path(QStringLiteral("art/") + name + QStringLiteral(".bmp"));
        EXPECT_TRUE(image.save(file, "BMP"));
        return file;
    }
    static int32_t Load(const QString& file, int32_t index = -1) {
        return QOR_bitmap_load(QFile::encodeName(file).constData(), index);
    }

    // The editor's tree as text: each direction's key with its frames' texts.
    std::string Frames() const {
        std::string text;
        for (int d = 1; d <= formAnimation::kDirections; ++d) {
            const QTreeWidgetItem* root = editor->Root(d);
            text += (d > 1 ? " " : "") + formAnimation::KeyOf(root).toStdString() + "[";
            for (int k = 0; root && k < root->childCount(); ++k)
                text += (k ? ", " : "") + root->child(k)->text(0).toStdString();
            text += "]";
        }
        return text;
    }
    // The frame at position in a direction of an editor, or null when there is none (the editor's
    // calls take null; a test asserts it before it reads the node itself).
    static QTreeWidgetItem* FrameOf(const formAnimation& e, int direction, int position) {
        const QTreeWidgetItem* root = e.Root(direction);
        return root ? root->child(position) : nullptr;
    }
    QTreeWidgetItem* FrameNode(int direction, int position) const {
        return FrameOf(*editor, direction, position);
    }
    static void SetColour(QTreeWidgetItem* node, int32_t colour) {
        ASSERT_NE(nullptr, node);
        node->setData(0, Qt::UserRole + 1,
                      FrameTag::SetFrmTrnsIndxClr(QString::number(colour), formAnimation::TagOf(node)));
    }
    // Selects a node as a click does.
    void Click(QTreeWidgetItem* node) const {
        editor->trwAnim_MouseDown(node);
        editor->trwAnim_NodeClick(node);
    }
    // The frames of an engine animation: per direction, its bitmaps.
    static std::vector<std::vector<int32_t>> EngineFrames(int32_t anim) {
        std::vector<std::vector<int32_t>> all(formAnimation::kDirections);
        const int32_t n = QOR_animation_get_number_of_frames(anim);
        for (int d = 1; d <= formAnimation::kDirections; ++d)
            for (int32_t j = 0; j < n; ++j)
                if (const int32_t b = QOR_animation_get_bitmap(anim, d, j); b != 0)
                    all[static_cast<size_t>(d - 1)].push_back(b);
        return all;
    }
    static std::vector<int32_t> EngineTimes(int32_t anim) {
        std::vector<int32_t> times;
        for (int32_t j = 0; j < QOR_animation_get_number_of_frames(anim); ++j)
            times.push_back(QOR_animation_get_frame_time(anim, j));
        return times;
    }
    static std::set<int32_t> LoadedBitmaps() {
        std::set<int32_t> all;
        for (int32_t b = QOR_bitmap_get_first_bitmap(); b != 0; b = QOR_bitmap_get_next(b))
            all.insert(b);
        return all;
    }
    // Files art/<name>.bmp for each name, one path per line as the dialog gives them.
    QString Files(std::initializer_list<const char*> names) const {
        QStringList paths;
        for (const char* name : names)
            paths << MakePicture(QString::fromLatin1(name), Qt::gray);
        return paths.join(QLatin1Char('\n'));
    }

    std::unique_ptr<formAnimation> editor;
};

TEST_F(AnimationEditorTest, TheProposedNameIsTheFirstFreeNumber) {
    struct Case {
        std::vector<const char*> existing;
        const char* want;
    } const cases[] = {
        {{}, "Animation01"}, {{"Animation01", "Grass"}, "Animation02"}, {{"Door", "Grass"}, "Animation01"}};
    for (const Case& c : cases) {
        std::vector<int32_t> made;
        for (const char* name : c.existing)
            made.push_back(QOR_animation_create(name));
        EXPECT_EQ(QString::fromLatin1(c.want), formAnimation::GetNewAnimName());
        for (const int32_t a : made)
            QOR_animation_delete(a);
    }
    // Every two-digit name taken: the number goes on.
    for (int n = 1; n <= 99; ++n)
        QOR_animation_create(
            QStringLiteral("Animation%1").arg(n, 2, 10, QLatin1Char('0')).toLatin1().constData());
    EXPECT_EQ(QStringLiteral("Animation100"), formAnimation::GetNewAnimName());
    EXPECT_EQ(QStringLiteral("Animation100"), Open(0).txtAnimName->text());
}

// Each direction's row holds the whole ink of its name, the dots of the German "RÜCKSEITIG"
// included, which some fonts draw above their line: the row clips what lies outside it, and the
// text is centred in it.
TEST_F(AnimationEditorTest, EveryDirectionsRowHoldsTheAccentsOfItsName) {
    ASSERT_NO_FATAL_FAILURE(InstallGerman());
    for (const int32_t language : {407, 409}) {
        SCOPED_TRACE(language);
        SetAppLCID(language);
        formAnimation& e = Open(0);
        e.show();
        for (int d = 1; d <= formAnimation::kDirections; ++d) {
            const QTreeWidgetItem* root = e.Root(d);
            const QString name = root->text(0);
            const QFontMetrics metrics(e.trwAnim->font());
            const QRect ink = metrics.tightBoundingRect(name);
            const int above = std::max(0, -ink.top() - metrics.ascent());
            const int below = std::max(0, ink.bottom() + 1 - metrics.descent());
            EXPECT_GE(e.trwAnim->visualItemRect(root).height(), metrics.height() + 2 * std::max(above, below))
                << name.toStdString();
        }
        if (language == 407) {
            EXPECT_EQ(QStringLiteral("RÜCKSEITIG"), e.Root(4)->text(0));
        }
    }
}

TEST_F(AnimationEditorTest, AnExistingAnimationOpensWithItsFramesTimesAndColours) {
    const QString file = PalettePicture(QStringLiteral("see"));
    const int32_t a = Bitmap(QStringLiteral("a")), b = Bitmap(QStringLiteral("b")),
                  c = Bitmap(QStringLiteral("c"));
    const int32_t side = Load(file, 2); // blue is transparent
    const int32_t anim = QOR_animation_create("walk");
    QOR_animation_add_bitmap(anim, 1, a, 0);
    QOR_animation_add_bitmap(anim, 1, b, 1);
    QOR_animation_add_bitmap(anim, 1, c, 2);
    QOR_animation_add_bitmap(anim, 3, side, 0);
    QOR_animation_set_frame_time(anim, 0, 40);
    QOR_animation_set_frame_time(anim, 1, 20);
    Fill();
    formAnimation& e = Open(1, anim);
    EXPECT_EQ(QStringLiteral("walk"), e.txtAnimName->text());
    EXPECT_EQ("FRONT[a, b, c] FRONT SIDED[] SIDE[see] BACK SIDED[] BACK[]", Frames());
    EXPECT_EQ(QStringLiteral("Map") + QString::number(side), formAnimation::KeyOf(FrameNode(3, 0)));
    // Position 0 has one time for both directions; no transparency reads as the button face.
    const QString front = formAnimation::TagOf(FrameNode(1, 0));
    EXPECT_EQ(40, FrameTag::ExtractTime(front));
    EXPECT_EQ(FrameTag::kButtonFace, FrameTag::ExtractTrnsIndxClr(front));
    const QString seen = formAnimation::TagOf(FrameNode(3, 0));
    EXPECT_EQ(40, FrameTag::ExtractTime(seen));
    EXPECT_EQ(0xFF0000, FrameTag::ExtractTrnsIndxClr(seen)); // blue, as red + 256 green + 65536 blue
    EXPECT_EQ(20, FrameTag::ExtractTime(formAnimation::TagOf(FrameNode(1, 1))));
    // The window opens on "FRONT": both groups off.
    EXPECT_EQ(e.Root(1), e.CurrNode());
    EXPECT_FALSE(e.txtFrmTime->isEnabled());
    EXPECT_FALSE(e.chkTransparent->isEnabled());
    // Showing the side frame ticks the box and shows its colour.
    Click(FrameNode(3, 0));
    EXPECT_TRUE(e.chkTransparent->isChecked());
    EXPECT_TRUE(e.cmdColor->isEnabled());
    EXPECT_EQ(0xFF0000, e.ButtonColour());
    EXPECT_EQ(QStringLiteral("40"), e.txtFrmTime->text());
}

TEST_F(AnimationEditorTest, InsertPutsFilesAtTheEndOfADirectionOrBehindAFrame) {
    formAnimation& e = Open(0);
    // Cancelled: nothing.
    AnswerDialogs({QString()});
    e.cmdInsert_Click();
    EXPECT_EQ("FRONT[] FRONT SIDED[] SIDE[] BACK SIDED[] BACK[]", Frames());

    Click(e.Root(3));
    AnswerDialogs({Files({"s1", "s2", "s3"})});
    e.cmdInsert_Click();
    EXPECT_EQ("FRONT[] FRONT SIDED[] SIDE[s1.bmp, s2.bmp, s3.bmp] BACK SIDED[] BACK[]", Frames());
    // Behind a selected frame: in reverse order, since the selection stays.
    Click(FrameNode(3, 0));
    AnswerDialogs({Files({"t1", "t2", "t3"})});
    e.cmdInsert_Click();
    EXPECT_EQ(
        "FRONT[] FRONT SIDED[] SIDE[s1.bmp, t3.bmp, t2.bmp, t1.bmp, s2.bmp, s3.bmp] BACK SIDED[] BACK[]",
        Frames());
    // A new frame's record: the path, 10 and no colour.
    const QString path = Path(QStringLiteral("art/t1.bmp"));
    EXPECT_EQ(FrameTag::Make(path, QStringLiteral("10"), QStringLiteral("-1")),
              formAnimation::TagOf(FrameNode(3, 3)));
    EXPECT_EQ(QStringLiteral("Map") + QString::number(Load(path)), formAnimation::KeyOf(FrameNode(3, 3)));
    EXPECT_TRUE(messages.empty());
}

TEST_F(AnimationEditorTest, ABitmapAlreadyAFrameOrOneTheEngineCannotLoadIsRefused) {
    formAnimation& e = Open(0);
    const QString a = Files({"a"});
    const QString junk = Path(QStringLiteral("art/junk.bmp"));
    Write(junk, "not a picture");
    AnswerDialogs({a + QLatin1Char('\n') + junk + QLatin1Char('\n') + Files({"b"})});
    e.cmdInsert_Click();
    // The unsupported file gets its message, naming it and why; the files after it still come in.
    EXPECT_EQ("FRONT[a.bmp, b.bmp] FRONT SIDED[] SIDE[] BACK SIDED[] BACK[]", Frames());
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("The picture cannot be loaded:\n" + QDir::toNativeSeparators(junk).toStdString() +
                  "\nThe file is not a BMP or JPEG picture.",
              messages[0]);

    // The same bitmap again, in another direction: refused with a message, nothing added.
    Click(e.Root(5));
    AnswerDialogs({Path(QStringLiteral("art/a.bmp"))});
    e.cmdInsert_Click();
    EXPECT_EQ("FRONT[a.bmp, b.bmp] FRONT SIDED[] SIDE[] BACK SIDED[] BACK[]", Frames());
    ASSERT_EQ(2u, messages.size());
    EXPECT_NE(std::string::npos, messages[1].find("a.bmp"));
}

TEST_F(AnimationEditorTest, RemoveTakesAFrameAndLeavesRootsAlone) {
    formAnimation& e = Open(0);
    AnswerDialogs({Files({"a", "b", "c"})});
    e.cmdInsert_Click();
    Click(e.Root(1));
    e.cmdRemove_Click();
    EXPECT_EQ("FRONT[a.bmp, b.bmp, c.bmp] FRONT SIDED[] SIDE[] BACK SIDED[] BACK[]", Frames());
    Click(FrameNode(1, 1));
    e.cmdRemove_Click();
    EXPECT_EQ("FRONT[a.bmp, c.bmp] FRONT SIDED[] SIDE[] BACK SIDED[] BACK[]", Frames());
    EXPECT_EQ(nullptr, e.CurrNode());
    // The removed node was the drag source: a drop now moves nothing.
    e.trwAnim_DragDrop(e.Root(2));
    EXPECT_EQ("FRONT[a.bmp, c.bmp] FRONT SIDED[] SIDE[] BACK SIDED[] BACK[]", Frames());
}

TEST_F(AnimationEditorTest, AfterARemoveTheFieldsShowTheFrameThatTakesTheEditsNotTheRemovedOne) {
    formAnimation& e = Open(0);
    AnswerDialogs({Files({"a", "b", "c"})});
    e.cmdInsert_Click();
    for (int k = 0; k < 3; ++k) {
        QTreeWidgetItem* node = FrameNode(1, k);
        ASSERT_NE(nullptr, node);
        node->setData(0, Qt::UserRole + 1,
                      FrameTag::SetFrmTime(QString::number(10 * (k + 1)), formAnimation::TagOf(node)));
    }
    Click(FrameNode(1, 1));
    ASSERT_EQ(QStringLiteral("20"), e.txtFrmTime->text());
    e.cmdRemove_Click();
    // The tree moves on to the next frame: its time is shown, and a typed time goes to it alone.
    ASSERT_EQ(FrameNode(1, 1), e.trwAnim->currentItem());
    EXPECT_EQ(QStringLiteral("30"), e.txtFrmTime->text());
    e.txtFrmTime->setText(QStringLiteral("55"));
    EXPECT_EQ(55, FrameTag::ExtractTime(formAnimation::TagOf(FrameNode(1, 1))));
    EXPECT_EQ(10, FrameTag::ExtractTime(formAnimation::TagOf(FrameNode(1, 0))));
    // With the direction's last frame gone there is no frame to show or edit.
    while (FrameNode(1, 0)) {
        Click(FrameNode(1, 0));
        e.cmdRemove_Click();
    }
    EXPECT_FALSE(e.txtFrmTime->isEnabled());
    EXPECT_TRUE(e.lblDim->text().isEmpty());
}

TEST_F(AnimationEditorTest, DragAndDropMovesFramesWithinAndAcrossDirections) {
    struct Case {
        const char* what;
        int fromDirection, fromPosition;
        int toDirection, toPosition; // toPosition -1: the root; toDirection 0: empty space
        const char* want;
    } const cases[] = {
        {"onto a frame of another direction", 1, 0, 5, 0,
         "FRONT[b.bmp] FRONT SIDED[] SIDE[] BACK SIDED[] BACK[c.bmp, a.bmp, d.bmp]"},
        {"onto a root", 1, 0, 5, -1,
         "FRONT[b.bmp] FRONT SIDED[] SIDE[] BACK SIDED[] BACK[c.bmp, d.bmp, a.bmp]"},
        {"within its direction", 1, 0, 1, 0 + 1,
         "FRONT[b.bmp, a.bmp] FRONT SIDED[] SIDE[] BACK SIDED[] BACK[c.bmp, d.bmp]"},
        {"onto empty space", 1, 0, 0, 0,
         "FRONT[a.bmp, b.bmp] FRONT SIDED[] SIDE[] BACK SIDED[] BACK[c.bmp, d.bmp]"},
        {"a root dragged", 1, -1, 5, 0,
         "FRONT[a.bmp, b.bmp] FRONT SIDED[] SIDE[] BACK SIDED[] BACK[c.bmp, d.bmp]"},
        {"onto itself", 1, 0, 1, 0,
         "FRONT[a.bmp, b.bmp] FRONT SIDED[] SIDE[] BACK SIDED[] BACK[c.bmp, d.bmp]"},
    };
    for (const Case& c : cases) {
        formAnimation& e = Open(0);
        AnswerDialogs({Files({"a", "b"})});
        e.cmdInsert_Click();
        Click(e.Root(5));
        AnswerDialogs({Files({"c", "d"})});
        e.cmdInsert_Click();
        QTreeWidgetItem* from =
            c.fromPosition < 0 ? e.Root(c.fromDirection) : FrameNode(c.fromDirection, c.fromPosition);
        const QString tag = formAnimation::TagOf(from);
        e.trwAnim_MouseDown(from);
        QTreeWidgetItem* to = c.toDirection == 0 ? nullptr
                              : c.toPosition < 0 ? e.Root(c.toDirection)
                                                 : FrameNode(c.toDirection, c.toPosition);
        e.trwAnim_DragDrop(to);
        EXPECT_EQ(c.want, Frames()) << c.what;
        // The moved frame keeps its record.
        bool found = false;
        for (int d = 1; d <= 5; ++d)
            for (int k = 0; FrameNode(d, k); ++k)
                found = found || formAnimation::TagOf(FrameNode(d, k)) == tag;
        EXPECT_EQ(c.fromPosition >= 0, found) << c.what;
        editor.reset();
    }
}

TEST_F(AnimationEditorTest, TheFrameTimeStaysWithinOneAndTheLargest32BitNumber) {
    formAnimation& e = Open(0);
    AnswerDialogs({Files({"a"})});
    e.cmdInsert_Click();
    Click(FrameNode(1, 0));
    EXPECT_EQ(QStringLiteral("10"), e.txtFrmTime->text());
    EXPECT_TRUE(e.txtFrmTime->isEnabled());
    struct Case {
        const char* typed;
        const char* shown;
        int32_t stored;
    } const cases[] = {
        {"0", "1", 1}, {"3000000000", "2147483647", 2147483647}, {"25", "25", 25}, {"abc", "abc", 25}};
    for (const Case& c : cases) {
        e.txtFrmTime->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(QString::fromLatin1(c.shown), e.txtFrmTime->text()) << c.typed;
        EXPECT_EQ(c.stored, FrameTag::ExtractTime(formAnimation::TagOf(FrameNode(1, 0)))) << c.typed;
    }
    // Leaving the box shows the last accepted time again.
    e.txtFrmTime_LostFocus();
    EXPECT_EQ(QStringLiteral("25"), e.txtFrmTime->text());
    EXPECT_EQ(25, e.updwnFrmTime->Value());
    // The up-down stops at its top.
    e.updwnFrmTime->SetValue(2147483647);
    e.updwnFrmTime->UpButton()->click();
    EXPECT_EQ(QStringLiteral("2147483647"), e.txtFrmTime->text());
    // A stored time below 1 is rewritten to 1 when shown.
    QTreeWidgetItem* first = FrameNode(1, 0);
    ASSERT_NE(nullptr, first);
    first->setData(0, Qt::UserRole + 1,
                   FrameTag::SetFrmTime(QStringLiteral("0"), formAnimation::TagOf(first)));
    Click(e.Root(1));
    Click(FrameNode(1, 0));
    EXPECT_EQ(1, FrameTag::ExtractTime(formAnimation::TagOf(FrameNode(1, 0))));
}

TEST_F(AnimationEditorTest, MovingThroughTheTreeWithTheKeysShowsEachFrame) {
    formAnimation& e = Open(0);
    AnswerDialogs({Files({"a", "b"})});
    e.cmdInsert_Click();
    Click(FrameNode(1, 0));
    e.txtFrmTime->setText(QStringLiteral("40"));
    e.trwAnim->setFocus();
    QTest::keyClick(e.trwAnim, Qt::Key_Down);
    ASSERT_EQ(FrameNode(1, 1), e.trwAnim->currentItem());
    EXPECT_EQ(FrameNode(1, 1), e.CurrNode());
    EXPECT_EQ(QStringLiteral("10"), e.txtFrmTime->text());
    // A time typed now goes to the frame on show.
    e.txtFrmTime->setText(QStringLiteral("60"));
    EXPECT_EQ(40, FrameTag::ExtractTime(formAnimation::TagOf(FrameNode(1, 0))));
    EXPECT_EQ(60, FrameTag::ExtractTime(formAnimation::TagOf(FrameNode(1, 1))));
}

TEST_F(AnimationEditorTest, ApplyToAllCopiesTheTimeAndTheColourToEveryFrame) {
    formAnimation& e = Open(0);
    AnswerDialogs({Files({"a", "b"})});
    e.cmdInsert_Click();
    Click(e.Root(4));
    AnswerDialogs({Files({"c"})});
    e.cmdInsert_Click();
    SetColour(FrameNode(4, 0), 0x00FF00);
    Click(FrameNode(4, 0));
    e.txtFrmTime->setText(QStringLiteral("33"));
    e.cmdApplyFrmTimeAll_Click();
    e.cmdApplyTransClrToAll_Click();
    for (QTreeWidgetItem* node : {FrameNode(1, 0), FrameNode(1, 1), FrameNode(4, 0)}) {
        EXPECT_EQ(33, FrameTag::ExtractTime(formAnimation::TagOf(node)));
        EXPECT_EQ(0x00FF00, FrameTag::ExtractTrnsIndxClr(formAnimation::TagOf(node)));
    }
}

TEST_F(AnimationEditorTest, OkAddsEveryFrameAtItsPlaceWithItsTimeAndListsTheAnimation) {
    Fill();
    formAnimation& e = Open(0);
    AnswerDialogs({Files({"A", "B"})});
    e.cmdInsert_Click();
    Click(e.Root(5));
    AnswerDialogs({Files({"C", "D", "E"})});
    e.cmdInsert_Click();
    const int times[2][3] = {{11, 12, 0}, {21, 22, 23}};
    for (int k = 0; k < 2; ++k) {
        Click(FrameNode(1, k));
        e.txtFrmTime->setText(QString::number(times[0][k]));
    }
    for (int k = 0; k < 3; ++k) {
        Click(FrameNode(5, k));
        e.txtFrmTime->setText(QString::number(times[1][k]));
    }
    UndoRedoStack()->SetSaveMarker();
    const std::set<int32_t> before = LoadedBitmaps();
    ASSERT_TRUE(e.cmdOk_Click());
    const int32_t anim = e.Anim;
    ASSERT_NE(0, anim);
    EXPECT_EQ(QStringLiteral("Animation01"), GetEntityName(anim));
    const auto bitmap = [&](const char* name) { return Load(Path(QStringLiteral("art/%1.bmp").arg(name))); };
    const std::vector<std::vector<int32_t>> want = {
        {bitmap("A"), bitmap("B")}, {}, {}, {}, {bitmap("C"), bitmap("D"), bitmap("E")}};
    EXPECT_EQ(want, EngineFrames(anim));
    // Times go by position, the directions in order: BACK's come last and stay.
    EXPECT_EQ((std::vector<int32_t>{21, 22, 23}), EngineTimes(anim));
    EXPECT_EQ(1, QOR_animation_get_save_flag(anim));
    // Listed, selected and shown in the panel; the world asks to be saved.
    EXPECT_EQ("MAP[] ANIMATION[Animation01]", Dump());
    EXPECT_EQ(QStringLiteral("Animation") + QString::number(anim), Panel().SelectedKey());
    EXPECT_TRUE(UndoRedoStack()->SaveRequired());
    EXPECT_EQ(before, LoadedBitmaps());
    EXPECT_TRUE(messages.empty());
}

TEST_F(AnimationEditorTest, OkGivesEachFrameItsTransparentIndexAndAnUntickedFrameNone) {
    const QString file = PalettePicture(QStringLiteral("pal"));
    const QString other = PalettePicture(QStringLiteral("pal2"));
    formAnimation& e = Open(0);
    AnswerDialogs({file + QLatin1Char('\n') + other});
    e.cmdInsert_Click();
    // A new frame is opaque even though its palette holds white.
    Click(FrameNode(1, 0));
    EXPECT_FALSE(e.chkTransparent->isChecked());
    // The picker opens on the frame's bitmap with the button's colour, and its colour is kept.
    formTrnsClrPcr& picker = formTrnsClrPcr::Instance();
    picker.Color = 0x123456;
    e.chkTransparent->click();
    EXPECT_TRUE(e.cmdColor->isEnabled());
    formTrnsClrPcr::SetResponder([](formTrnsClrPcrWindow& window) { window.cmdCancel_Click(); });
    e.cmdColor_Click();
    formTrnsClrPcr::SetResponder(nullptr);
    EXPECT_EQ(1, picker.CurrMode);
    EXPECT_EQ(file, picker.FrameMapName);
    EXPECT_EQ(FrameTag::kButtonFace, picker.Color);
    // Green for both frames, then the second unticked.
    SetColour(FrameNode(1, 0), 0x00FF00);
    Click(FrameNode(1, 0));
    e.cmdApplyTransClrToAll_Click();
    Click(FrameNode(1, 1));
    EXPECT_TRUE(e.chkTransparent->isChecked());
    e.chkTransparent->click();
    EXPECT_FALSE(e.cmdColor->isEnabled());
    ASSERT_TRUE(e.cmdOk_Click());
    EXPECT_EQ(1, QOR_animation_get_frame_transparent_index(e.Anim, 1, 0));
    EXPECT_EQ(-1, QOR_animation_get_frame_transparent_index(e.Anim, 1, 1));
}

TEST_F(AnimationEditorTest, EditingRebuildsTheAnimationAndRenamesItsNode) {
    const int32_t a = Bitmap(QStringLiteral("a")), b = Bitmap(QStringLiteral("b"));
    const int32_t anim = QOR_animation_create("walk");
    QOR_animation_add_bitmap(anim, 1, a, 0);
    QOR_animation_add_bitmap(anim, 2, b, 0);
    QOR_animation_set_frame_time(anim, 0, 30);
    Fill();
    Panel().ClickNode(QStringLiteral("Animation") + QString::number(anim));
    // Edit opens the editor on the animation, the preview paused meanwhile and started after.
    formAnimation::SetModalRunner([&](formAnimation& opened) {
        EXPECT_EQ(1, opened.CurrMode);
        EXPECT_EQ(anim, opened.Anim);
        EXPECT_FALSE(Panel().tmrAnimPreview->isActive());
        opened.txtAnimName->setText(QStringLiteral("run"));
        opened.trwAnim_MouseDown(FrameOf(opened, 2, 0));
        opened.trwAnim_DragDrop(FrameOf(opened, 1, 0));
        EXPECT_TRUE(opened.cmdOk_Click());
    });
    Panel().mnuTextureEdit_Click();
    EXPECT_TRUE(Panel().tmrAnimPreview->isActive());
    EXPECT_EQ((std::vector<std::vector<int32_t>>{{a, b}, {}, {}, {}, {}}), EngineFrames(anim));
    EXPECT_EQ((std::vector<int32_t>{30, 30}), EngineTimes(anim));
    EXPECT_EQ("MAP[] ANIMATION[run]", Dump());
    EXPECT_EQ(0, reports);
}

TEST_F(AnimationEditorTest, CancelLeavesTheAnimationAndTheBitmapsAsTheyWere) {
    const QString file = PalettePicture(QStringLiteral("pal"));
    const int32_t a = Load(file, 2);
    const int32_t anim = QOR_animation_create("walk");
    QOR_animation_add_bitmap(anim, 1, a, 0);
    Fill();
    const std::set<int32_t> before = LoadedBitmaps();
    for (const bool byCloseBox : {false, true}) {
        formAnimation::SetModalRunner([&](formAnimation& e) {
            // Showing the frame loads its bitmap without transparency; insert loads more.
            e.trwAnim_NodeClick(FrameOf(e, 1, 0));
            AnswerDialogs({Files({"x", "y"})});
            e.cmdInsert_Click();
            e.trwAnim_NodeClick(FrameOf(e, 1, 0));
            e.cmdRemove_Click();
            if (byCloseBox)
                e.close();
            else
                e.cmdCancel_Click();
        });
        Panel().ClickNode(QStringLiteral("Animation") + QString::number(anim));
        Panel().mnuTextureEdit_Click();
        EXPECT_EQ((std::vector<std::vector<int32_t>>{{a}, {}, {}, {}, {}}), EngineFrames(anim));
        EXPECT_EQ(before, LoadedBitmaps());
    }
    EXPECT_EQ("MAP[] ANIMATION[walk]", Dump());
}

// A picture an Undo took out of the world is still loaded under its handle, for the Redo; to the
// editor it is a picture like any other that the world does not hold.
TEST_F(AnimationEditorTest, APictureAnUndoTookOutStaysOutOnCancelAndComesInWithOk) {
    const QString file = MakePicture(QStringLiteral("undone"), Qt::gray);
    const int32_t undone = Load(file);
    LoadedTextures undoneLoad;
    undoneLoad.AddBitmap(undone);
    undoneLoad.TakeOut();
    ASSERT_EQ(0, QOR_bitmap_get_save_flag(undone));
    Fill();
    const LoadedTextures::Census before = LoadedTextures::InWorldNow();
    Panel().ClickNode(QStringLiteral("ANIMATION"));
    for (const bool byCloseBox : {false, true}) {
        formAnimation::SetModalRunner([&](formAnimation& e) {
            AnswerDialogs({file});
            e.cmdInsert_Click();
            e.trwAnim_NodeClick(FrameOf(e, 1, 0));
            if (byCloseBox)
                e.close();
            else
                e.cmdCancel_Click();
        });
        Panel().mnuTextureNew_Click();
        EXPECT_EQ(before.bitmaps, LoadedTextures::InWorldNow().bitmaps) << byCloseBox;
        EXPECT_EQ(0, QOR_bitmap_get_save_flag(undone)) << byCloseBox;
        // Still there for the Redo.
        EXPECT_EQ(1, QOR_bitmap_is_bitmap(undone, nullptr)) << byCloseBox;
    }
    EXPECT_EQ("MAP[] ANIMATION[]", Dump());
    // Made a frame by OK, it is the world's again.
    formAnimation::SetModalRunner([&](formAnimation& e) {
        AnswerDialogs({file});
        e.cmdInsert_Click();
        e.cmdOk_Click();
    });
    Panel().ClickNode(QStringLiteral("ANIMATION"));
    Panel().mnuTextureNew_Click();
    const int32_t anim = QOR_animation_get_handle("Animation01");
    ASSERT_NE(0, anim);
    EXPECT_EQ((std::vector<std::vector<int32_t>>{{undone}, {}, {}, {}, {}}), EngineFrames(anim));
    EXPECT_EQ(1, QOR_bitmap_get_save_flag(undone));
    EXPECT_TRUE(messages.empty());
}

TEST_F(AnimationEditorTest, OkRefusesAnEmptyOrTakenNameAndABadRecordBeforeTouchingTheEngine) {
    QOR_animation_create("Grass");
    const int32_t a = Bitmap(QStringLiteral("a"));
    const int32_t anim = QOR_animation_create("walk");
    QOR_animation_add_bitmap(anim, 1, a, 0);
    Fill();
    formAnimation& e = Open(1, anim);
    for (const char* name : {"", "  ", "Grass"}) {
        messages.clear();
        e.txtAnimName->setText(QString::fromLatin1(name));
        EXPECT_FALSE(e.cmdOk_Click()) << name;
        EXPECT_EQ(1u, messages.size()) << name;
    }
    // Its own name is no clash.
    e.txtAnimName->setText(QStringLiteral("walk"));
    // A frame whose record does not read: refused, the animation keeps its frames.
    QTreeWidgetItem* unread = FrameNode(1, 0);
    ASSERT_NE(nullptr, unread);
    unread->setData(0, Qt::UserRole + 1,
                    FrameTag::Make(GetEntityName(a), QStringLiteral("x"), QStringLiteral("-1")));
    EXPECT_THROW(e.cmdOk_Click(), AppError);
    EXPECT_EQ((std::vector<std::vector<int32_t>>{{a}, {}, {}, {}, {}}), EngineFrames(anim));
    // A new animation may not take another's name either.
    editor.reset();
    formAnimation& fresh = Open(0);
    fresh.txtAnimName->setText(QStringLiteral("walk"));
    messages.clear();
    EXPECT_FALSE(fresh.cmdOk_Click());
    EXPECT_EQ(1u, messages.size());
    EXPECT_EQ(0, QOR_animation_get_handle("Animation01"));
}

} // namespace

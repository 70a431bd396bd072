/*
 * Tests the tree widget that finds its nodes by string key, first alone and then within the scene
 * trees. The first group of tests builds small trees and checks keys, highlighting and label
 * editing, with a subclass whose edit handler is steered by the test. The last test renames six
 * kinds of entity through their labels and follows each name through Undo and Redo in node, engine
 * and notification. Failures are compared by error number, and the error window is replaced by a
 * counter where an edit handler throws.
 */
#include "math/AppError.h"
#include "panels/KeyedTree.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SceneHub.h"
#include "scene/SceneTreeNodes.h"
#include "tests/panels/SceneTreeFixture.h"
#include "undo/ActionRenameEntity.h"

#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Turns a thrown AppError into its number so it can be compared in one line; 0 means that f
// returned normally. Other exceptions pass through and fail the test.
int32_t FailureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const AppError& e) {
        return e.Number();
    }
    return 0;
}

// A keyed tree that writes down the label edits it is handed and answers them as told.
class EditingTree : public KeyedTree {
public:
    EditingTree() : KeyedTree(QStringLiteral("trwTest")) {}
    // May veto the edit through the first argument or rewrite the text through the second. Unset,
    // it accepts the text as typed.
    std::function<void(bool&, QString&)> answer;
    std::vector<std::string> edits;

protected:
    // Logs the text before the answer can change it, so edits holds what was handed in.
    void AfterLabelEdit(QTreeWidgetItem*, bool& cancel, QString& newString) override {
        edits.push_back(newString.toStdString());
        if (answer)
            answer(cancel, newString);
    }
};

TEST(KeyedTreeTest, KeysAreUniqueParentsMustExistAndARemovedSubtreeFreesItsKeys) {
    EditingTree tree;
    tree.AddNode(QString(), QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("Folder"));
    tree.AddNode(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("Group"));
    tree.AddNode(QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("c"), QStringLiteral("Pol"));
    // C already sits two levels down, under B, and still blocks an add at the top: keys are unique
    // across the whole tree, not among siblings.
    EXPECT_EQ(errTreeKeyNotUnique, FailureOf([&] {
                  tree.AddNode(QString(), QStringLiteral("C"), QString(), QStringLiteral("Group"));
              }));
    EXPECT_EQ(errTreeKeyNotFound, FailureOf([&] {
                  tree.AddNode(QStringLiteral("Z"), QStringLiteral("D"), QString(), QStringLiteral("Group"));
              }));
    // An unknown image name fails with the same error number as an unknown parent.
    EXPECT_EQ(errTreeKeyNotFound, FailureOf([&] {
                  tree.AddNode(QString(), QStringLiteral("D"), QString(), QStringLiteral("Teapot"));
              }));
    // Failed adds leave no key behind.
    EXPECT_EQ(3, tree.NodeCount());
    EXPECT_EQ("Pol", KeyedTree::ImageOf(tree.Node(QStringLiteral("C"))).toStdString());

    // C goes with its parent B, so of the three nodes only A is left.
    tree.RemoveNode(QStringLiteral("B"));
    EXPECT_FALSE(tree.HasNode(QStringLiteral("C")));
    EXPECT_EQ(1, tree.NodeCount());
    EXPECT_EQ(errTreeKeyNotFound, FailureOf([&] { tree.Node(QStringLiteral("B")); }));
    // Adding C again succeeds only if removing B also released the keys below it.
    tree.AddNode(QString(), QStringLiteral("C"), QStringLiteral("c again"), QStringLiteral("Group"));
    tree.RemoveAllNodes();
    EXPECT_EQ(0, tree.NodeCount());
    EXPECT_EQ(0, tree.topLevelItemCount());
}

TEST(KeyedTreeTest, TheMarkMakesTheNodeSelectedBoldAndVisibleAndTheUnmarkFoldsItUp) {
    EditingTree tree;
    tree.AddNode(QString(), QStringLiteral("top"), QString(), QStringLiteral("Group"));
    tree.AddNode(QStringLiteral("top"), QStringLiteral("mid"), QString(), QStringLiteral("Group"));
    tree.AddNode(QStringLiteral("mid"), QStringLiteral("leaf"), QString(), QStringLiteral("Group"));
    tree.HighlightNode(QStringLiteral("leaf"));
    EXPECT_EQ(tree.Node(QStringLiteral("leaf")), tree.SelectedNode());
    EXPECT_TRUE(tree.Node(QStringLiteral("leaf"))->font(0).bold());
    EXPECT_TRUE(tree.Node(QStringLiteral("top"))->isExpanded());
    EXPECT_TRUE(tree.Node(QStringLiteral("mid"))->isExpanded());
    // Unmarking mid folds that node, although the mark itself was on the leaf.
    tree.DeHighlightNode(QStringLiteral("mid"));
    EXPECT_FALSE(tree.Node(QStringLiteral("mid"))->isExpanded());
    tree.DeHighlightNode(QStringLiteral("leaf"));
    EXPECT_FALSE(tree.Node(QStringLiteral("leaf"))->font(0).bold());
    EXPECT_EQ(errTreeKeyNotFound, FailureOf([&] { tree.HighlightNode(QStringLiteral("gone")); }));
}

TEST(KeyedTreeTest, TheLabelKeepsWhatTheEditHandlerLeavesUnlessItCancelsOrFails) {
    int reports = 0;
    // Counts the reports instead of opening a window, which would wait for someone to close it.
    SetErrorWindowRunner([&] { ++reports; });
    EditingTree tree;
    QTreeWidgetItem* node =
        tree.AddNode(QString(), QStringLiteral("n"), QStringLiteral("old"), QStringLiteral("Cam"));
    struct Case {
        const char* what;
        std::function<void(bool&, QString&)> answer;
        const char* label;
        int reports;
    };
    // The cases share one node and build on each other: the second leaves "changed" on it, and the
    // cancelled and failed edits must keep exactly that. Changing the order changes the expected
    // labels.
    const Case cases[] = {
        {"taken as typed", nullptr, "typed", 0},
        {"changed by the handler", [](bool&, QString& s) { s = QStringLiteral("changed"); }, "changed", 0},
        {"cancelled", [](bool& cancel, QString&) { cancel = true; }, "changed", 0},
        {"failed",
         [](bool&, QString& s) {
             // Alters the text before throwing, so the test would notice a half-finished edit
             // reaching the label.
             s = QStringLiteral("half");
             throw AppError(errInternal, QStringLiteral("no"));
         },
         "changed", 1},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        reports = 0;
        tree.answer = t.answer;
        tree.CommitLabelEdit(node, QStringLiteral("typed"));
        EXPECT_EQ(t.label, node->text(0).toStdString());
        EXPECT_EQ(t.reports, reports);
    }
    // The runner refers to the local counter, so it must be gone before the function returns.
    SetErrorWindowRunner(nullptr);
}

TEST(KeyedTreeTest, ALabelIsEditedOnlyWhenTheProgramAsksAndEscDropsTheEdit) {
    EditingTree tree;
    // The tree has to be on screen for the item to have a rectangle to click in and for the editor
    // to open.
    tree.show();
    QTreeWidgetItem* node =
        tree.AddNode(QString(), QStringLiteral("n"), QStringLiteral("old"), QStringLiteral("Cam"));
    tree.setCurrentItem(node);
    // F2 and a double click on their own open no editor.
    QTest::keyClick(&tree, Qt::Key_F2);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, tree.visualItemRect(node).center());
    EXPECT_EQ(nullptr, tree.viewport()->findChild<QLineEdit*>());
    tree.StartLabelEdit();
    auto* editor = tree.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, editor);
    editor->setText(QStringLiteral("new"));
    QTest::keyClick(editor, Qt::Key_Escape);
    // Lets pending events run, so that an edit committed late would still be seen by the checks
    // below.
    QApplication::processEvents();
    EXPECT_TRUE(tree.edits.empty());
    EXPECT_EQ("old", node->text(0).toStdString());
}

// Renaming each kind of entity by its label, then Undo and Redo through the Edit menu: the node,
// the engine and the name boxes' notification follow each step.
class TreeRenames : public SceneTreeTest {};

TEST_F(TreeRenames, UndoAndRedoPutEachKindsNameBackInTheNodeAndTheEngine) {
    const int32_t group = NewGroup("shed", Doc().RootGroup);
    const int32_t polygon = QOR_polygon_create();
    QOR_polygon_set_group(polygon, group);
    QOR_polygon_set_name(polygon, "floor");
    const int32_t camera = NewCamera("eye");
    const int32_t track = NewTrack("path");
    const int32_t background = NewBackground("sky");
    const int32_t light = NewLight("lamp");
    trwCamTrackBK_Populate();
    trwGroupView_Populate();
    trwLight_Populate();
    // The polygon's node is added by hand under its group's node, so that Rename finds it by key.
    RequireSceneTreeNodes().AddNode(Key("Group", group), Key("Pol", polygon), QStringLiteral("floor"),
                                    QStringLiteral("Pol"));

    std::vector<int32_t> renamed;
    const Connection listening =
        GetSceneHub().EntityRenamed.Connect([&](int32_t h) { renamed.push_back(h); });
    struct Case {
        // A reference, because the cases share the real trees and a Qt widget cannot be copied.
        KeyedTree& tree;
        QString key;
        int32_t handle;
        const char* before;
        const char* typed;
        const char* after;
    };
    // Some typed names have spaces around them, and the stored name is trimmed: "  lens  " becomes
    // "lens".
    const Case cases[] = {
        {Groups(), Key("Group", group), group, "shed", " barn", "barn"},
        {Groups(), Key("Pol", polygon), polygon, "floor", "roof ", "roof"},
        {Cams(), Key("Camera", camera), camera, "eye", "  lens  ", "lens"},
        {Cams(), Key("Track", track), track, "path", "road", "road"},
        {Cams(), Key("Background", background), background, "sky", "dusk", "dusk"},
        {Lights(), Key("Light", light), light, "lamp", "sun", "sun"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.key.toStdString());
        renamed.clear();
        Rename(t.tree, t.key, QString::fromLatin1(t.typed));
        EXPECT_EQ(t.after, Name(t.handle));
        form->mnuUndo_Click();
        EXPECT_EQ(t.before, t.tree.Node(t.key)->text(0).toStdString());
        EXPECT_EQ(t.before, Name(t.handle));
        form->mnuRedo_Click();
        EXPECT_EQ(t.after, t.tree.Node(t.key)->text(0).toStdString());
        EXPECT_EQ(t.after, Name(t.handle));
        // The rename, its Undo and its Redo each announce the entity once, which makes three equal
        // handles.
        EXPECT_EQ(std::vector<int32_t>(3, t.handle), renamed);
    }
    EXPECT_TRUE(Unsaved());
}

} // namespace

#pragma once

// The real main window on a new world with its three scene trees, worlds built through the
// engine, and the user's gestures on the trees: clicks, right-button releases, F2 and typing.
#include "engine/Qor.h"
#include "panels/KeyedTree.h"
#include "panels/trwCamTrackBK.h"
#include "panels/trwGroupView.h"
#include "panels/trwLight.h"
#include "scene/Document.h"
#include "scene/SelectionState.h"
#include "support/SelectionSetup.h"
#include "tests/mainwindow/WorldDocumentFixture.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <string>

class SceneTreeTest : public WorldDocumentTest {
protected:
    void TearDown() override {
        SetTestSelection(0, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), 0);
        SetTestPrevSelection(0, Sel().PrevSelectedEntity());
        SetTestPrevSelection(Sel().PrevSelectedEntityType(), 0);
        WorldDocumentTest::TearDown();
    }

    static trwGroupView& Groups() { return *trwGroupView::Instance(); }
    static trwCamTrackBK& Cams() { return *trwCamTrackBK::Instance(); }
    static trwLight& Lights() { return *trwLight::Instance(); }

    static int32_t NewGroup(const char* name, int32_t father) {
        const int32_t g = QOR_group_create(name);
        QOR_group_set_father_group(g, father);
        return g;
    }
    static int32_t NewCamera(const char* name, int32_t saveFlag = 1) {
        const int32_t c = QOR_camera_create(name);
        QOR_camera_set_save_flag(c, saveFlag);
        return c;
    }
    static int32_t NewTrack(const char* name, int32_t saveFlag = 1) {
        const double points[9] = {0, 0, 0, 10, 0, 0, 10, 10, 0};
        const int32_t t = QOR_track_create(name, 0, points, 3);
        QOR_track_set_save_flag(t, saveFlag);
        return t;
    }
    static int32_t NewBackground(const char* name, int32_t saveFlag = 1) {
        const int32_t b = QOR_background_create(name, 0);
        QOR_background_set_save_flag(b, saveFlag);
        return b;
    }
    static int32_t NewLight(const char* name, int32_t saveFlag = 1) {
        const double at[3] = {1, 2, 3};
        const int32_t l = QOR_light_create(name, at);
        QOR_light_set_save_flag(l, saveFlag);
        return l;
    }

    // The tree as text: each node's text ('' when empty), "*" when it shows a hidden picture,
    // its children in brackets; siblings separated by ", ".
    static std::string Dump(const KeyedTree& tree) {
        std::string text;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            text += (i ? ", " : "") + Dump(tree.topLevelItem(i));
        return text;
    }
    static std::string Dump(const QTreeWidgetItem* node) {
        const QString label = node->text(0).isEmpty() ? QStringLiteral("''") : node->text(0);
        std::string text = label.toStdString();
        if (KeyedTree::ImageOf(node).endsWith(QLatin1String(" Invisible")))
            text += "*";
        if (node->childCount() > 0) {
            text += "[";
            for (int i = 0; i < node->childCount(); ++i)
                text += (i ? ", " : "") + Dump(node->child(i));
            text += "]";
        }
        return text;
    }

    // A right-button click over the node; returns the name of the menu that popped up ("" for
    // none) after closing it unchosen. With items, also the menu's visible items as it showed
    // them, without access-key marks, separated by ", ".
    std::string RightClick(KeyedTree& tree, const QString& key, std::string* items = nullptr) const {
        return RightClickAt(tree, At(tree, key), items);
    }
    std::string RightClickAt(KeyedTree& tree, const QPoint& at, std::string* items = nullptr) const {
        std::string shown;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                shown = menu->objectName().toStdString();
                if (items) {
                    items->clear();
                    for (QAction* item : menu->actions())
                        if (item->isVisible())
                            *items += (items->empty() ? "" : ", ") +
                                      item->text().remove(QLatin1Char('&')).toStdString();
                }
                menu->close();
            }
        });
        closer.start(10);
        QTest::mouseClick(tree.viewport(), Qt::RightButton, Qt::NoModifier, at);
        QApplication::processEvents();
        return shown;
    }

    // The group tree as shown is the one a fresh fill from the world makes.
    static void ExpectAsFilled(const char* when) {
        const std::string shown = Dump(Groups());
        trwGroupView_Populate();
        EXPECT_EQ(Dump(Groups()), shown) << when;
    }

    // The newest undoable entry, null when there is none.
    static std::shared_ptr<ActionUndoRedo> Newest() { return UndoRedoStack()->Retrive(); }

    static std::string Name(int32_t handle) { return WorldDocumentTest::Name(handle); }
};

#pragma once

// The real main window on a new world, with the group name prompt and the message boxes
// answered by the test, and selections made the way the viewports make them.
#include "app/InputBox.h"
#include "app/MsgBox.h"
#include "scene/Document.h"
#include "scene/MultipleSelection.h"
#include "scene/SelectionState.h"
#include "selection/SelectionDispatcher.h"
#include "support/SelectionSetup.h"
#include "tests/panels/SceneTreeFixture.h"

#include <QAction>
#include <vector>

class EntityTest : public SceneTreeTest {
protected:
    void SetUp() override {
        SceneTreeTest::SetUp();
        SetInputBoxResponder([this](const InputBoxRequest& request) {
            prompts.push_back(request.prompt.toStdString());
            return groupName;
        });
        SetMsgBoxResponder([this](const MsgBoxRequest& request) {
            messages.push_back(request.prompt.toStdString());
            return answer;
        });
    }
    void TearDown() override {
        SetInputBoxResponder(nullptr);
        SetMsgBoxResponder(nullptr);
        SceneTreeTest::TearDown();
    }

    // The tree rebuilt from the engine, as after a load.
    static void Refill() { trwGroupView_Populate(); }

    static void SelectGroup(int32_t group) { Sel().Select(EntityGroup, group); }
    static void SelectGroups(const std::vector<int32_t>& groups) {
        MultipleSelection members;
        for (const int32_t g : groups)
            members.AddGrpHandles(g);
        Sel().Select(EntityMultiple, Sel().SelectedEntity(), &members);
    }
    static std::vector<int32_t> SelectedGroups() {
        std::vector<int32_t> groups;
        for (int32_t k = 1; k <= Sel().SelObjects().NumOfGrps(); ++k)
            groups.push_back(Sel().SelObjects().GetGrp(k));
        return groups;
    }

    void Choose(const char* item) const { form->MenuItem(QLatin1String(item))->trigger(); }
    void Undo() const { form->mnuUndo_Click(); }
    void Redo() const { form->mnuRedo_Click(); }
    static int32_t Father(int32_t group) { return QOR_group_get_father_group(group); }
    static bool HasGroupNode(int32_t group) { return Groups().HasNode(Key("Group", group)); }
    // Out of the world: no father, not drawn, no node.
    static bool Out(int32_t group) {
        return Father(group) == 0 && QOR_group_is_disable(group) == 1 && !HasGroupNode(group);
    }
    static bool In(int32_t group, int32_t father) {
        return Father(group) == father && QOR_group_is_disable(group) == 0 && HasGroupNode(group);
    }
    // A unit square polygon of the group in the plane z = 0, from x to x + 1.
    static int32_t NewSquare(int32_t group, double x) {
        const int32_t polygon = QOR_polygon_create();
        QOR_polygon_set_group(polygon, group);
        const double corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (const auto& c : corners) {
            const double rec[6] = {x + c[0], c[1], 0, c[0], c[1], 0};
            QOR_polygon_add_point(polygon, rec);
        }
        return polygon;
    }

    QString groupName;
    int answer = vbYes;
    std::vector<std::string> prompts;
    std::vector<std::string> messages;
};

// The tool bar sample's own record of its deletes, against a host that refuses an undelete once:
// the editor keeps an action whose Undo failed on its stack, so the sample must keep it too and
// undo the same entity when asked again.
#include "plgfrk/PlgFrk.h"

#include <QAction>
#include <QLibrary>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A host with one selected group and a reversible delete that can be told to refuse.
class DeletingHost final : public IZULtoPlgFrk {
public:
    static constexpr int32_t kGroup = 77;
    bool refuseUndelete = false, refuseDelete = false;
    std::vector<int32_t> deleted, undeleted;
    int actions = 0;

    PlgFrkStatus IZULtoPlgFrk_GetSelectedEntity(int32_t& kind, int32_t& handle) override {
        kind = 1;
        handle = kGroup;
        return PlgFrkStatus::Ok();
    }
    PlgFrkStatus IZULtoPlgFrk_QORgroupgetfathergroup(int32_t, int32_t* result) override {
        *result = 3;
        return PlgFrkStatus::Ok();
    }
    PlgFrkStatus IZULtoPlgFrk_FakeDeleteGroup(int32_t handle, int32_t* errorFlag) override {
        *errorFlag = refuseDelete ? -1 : 0;
        if (!refuseDelete)
            deleted.push_back(handle);
        return PlgFrkStatus::Ok();
    }
    PlgFrkStatus IZULtoPlgFrk_UnDeleteGroup(int32_t handle, int32_t, int32_t* errorFlag) override {
        *errorFlag = refuseUndelete ? -1 : 0;
        if (!refuseUndelete)
            undeleted.push_back(handle);
        return PlgFrkStatus::Ok();
    }
    PlgFrkStatus IZULtoPlgFrk_AddPluginAction(int32_t) override {
        ++actions;
        return PlgFrkStatus::Ok();
    }
};

std::unique_ptr<IPlgFrktoZUL> CreateSample() {
    QLibrary library(QStringLiteral(ORVANE_SAMPLE_PLUGIN));
    const auto create = reinterpret_cast<PlgFrkCreatePluginFn>(library.resolve(kPlgFrkCreatePluginSymbol));
    return std::unique_ptr<IPlgFrktoZUL>(create ? create() : nullptr);
}

QAction* Button(IPlgFrktoZUL& plugin, const QString& text) {
    QWidget* frame = nullptr;
    plugin.ToolbarFrame(&frame);
    auto* bar = qobject_cast<QToolBar*>(frame);
    for (QAction* a : bar ? bar->actions() : QList<QAction*>())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

TEST(ToolbarMark, AnUndoOrRedoThatFailedIsDoneForTheSameEntityWhenAskedAgain) {
    std::unique_ptr<IPlgFrktoZUL> plugin = CreateSample();
    ASSERT_NE(plugin, nullptr);
    DeletingHost host;
    ASSERT_TRUE(plugin->SetHost(&host).Succeeded());
    QAction* remove = Button(*plugin, QStringLiteral("Delete"));
    ASSERT_NE(remove, nullptr);
    remove->trigger();
    ASSERT_EQ(host.deleted, std::vector<int32_t>{DeletingHost::kGroup});
    ASSERT_EQ(host.actions, 1);

    host.refuseUndelete = true;
    EXPECT_TRUE(plugin->Undo().Failed());
    host.refuseUndelete = false;
    EXPECT_TRUE(plugin->Undo().Succeeded());
    EXPECT_EQ(host.undeleted, std::vector<int32_t>{DeletingHost::kGroup});
    // The redo likewise.
    host.refuseDelete = true;
    EXPECT_TRUE(plugin->Redo().Failed());
    host.refuseDelete = false;
    EXPECT_TRUE(plugin->Redo().Succeeded());
    EXPECT_EQ(host.deleted, (std::vector<int32_t>{DeletingHost::kGroup, DeletingHost::kGroup}));
}

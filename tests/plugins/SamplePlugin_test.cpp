#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/SettingsStore.h"
#include "engine/Qor.h"
#include "entities/CreateEntities.h"
#include "mainwindow/Form1.h"
#include "scene/RootGroup.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionState.h"
#include "selection/SelectionDispatcher.h"
#include "support/TestEnvironment.h"
#include "viewport/ViewportServices.h"
#include "viewport/picWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// The sample tool bar plug-in in the program folder's plugins folder, loaded by the real main
// window.
class SamplePlugin : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnvironment::ResetSettings();
        SaveSetting(QStringLiteral("Prefrences"), QStringLiteral("Show Tips at Startup"),
                    QStringLiteral("0"));
        SetAppLCID(409);
        SetErrorWindowRunner([this] { ++reports; });
        QDir(TestEnvironment::ProgramFolder()).mkpath(QStringLiteral("plugins"));
        installed_ =
            QDir(TestEnvironment::ProgramFolder()).filePath(QStringLiteral("plugins/ToolbarMark.so"));
        QFile::remove(installed_);
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_SAMPLE_PLUGIN), installed_));
        form = std::make_unique<Form1>();
        form->SetCommandLine(QString());
        form->resize(1200, 800);
        form->Show();
        ASSERT_TRUE(form->WorldLoaded());
    }
    void TearDown() override {
        form->close();
        form.reset();
        QFile::remove(installed_);
        SetErrorWindowRunner(nullptr);
        EXPECT_EQ(0, reports);
    }

    // The sample's button with that text.
    QAction* Button(const QString& text) const {
        auto* bar = form->findChild<QToolBar*>(QStringLiteral("ToolbarMark"));
        for (QAction* a : bar ? bar->actions() : QList<QAction*>())
            if (a->text() == text)
                return a;
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    // Closing a changed world asks to save: the tests answer No.
    ScopedMsgBoxAnswers boxes{{vbNo}};
    std::unique_ptr<Form1> form;
    int reports = 0;

private:
    QString installed_;
};

TEST_F(SamplePlugin, ItsBandAndMenuEntryComeAndTheEntryHidesTheBand) {
    auto* holder = form->findChild<QFrame*>(QStringLiteral("frmTlbrPlug_1"));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->property("Tag").toString(), QStringLiteral("Toolbar Mark"));
    auto* band = form->findChild<QToolBar*>(QStringLiteral("tlbrPlug_1"));
    ASSERT_NE(band, nullptr);
    EXPECT_TRUE(band->isVisibleTo(form.get()));
    QAction* entry = form->MenuItem(QStringLiteral("mnuToolbarBands_8"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("&Mark"));
    EXPECT_TRUE(entry->isChecked());
    entry->trigger();
    EXPECT_FALSE(entry->isChecked());
    EXPECT_FALSE(band->isVisibleTo(form.get()));
    entry->trigger();
    EXPECT_TRUE(band->isVisibleTo(form.get()));
}

TEST_F(SamplePlugin, TheMarkShowsAtTheClickedPixel) {
    auto* mark = form->findChild<QToolBar*>(QStringLiteral("ToolbarMark"));
    ASSERT_NE(mark, nullptr);
    mark->actions().first()->trigger();
    auto* view = static_cast<picWindow*>(form->picWindow(0));
    const QPoint at(60, 50);
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    ::UpdateCameras();
    QApplication::processEvents();
    const uint8_t* bits = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    ASSERT_EQ(1, QOR_engine_get_window_image(view->WindowHandle(), &bits, &w, &h, &stride));
    const auto pixel = [&](int x, int y) {
        return reinterpret_cast<const uint32_t*>(bits + static_cast<ptrdiff_t>(y) * stride)[x] & 0xffffffu;
    };
    // The mark's arm to the right of the clicked pixel is red.
    const uint32_t arm = pixel(at.x() + 6, at.y());
    EXPECT_GT((arm >> 16) & 0xff, 200u) << std::hex << arm;
    EXPECT_LT(arm & 0xff, 100u) << std::hex << arm;
}

// The sample's delete, taken back and done again by the editor's Edit > Undo and Redo.
TEST_F(SamplePlugin, ItsDeleteIsUndoneAndRedoneWithEditUndoAndRedo) {
    const int32_t group = QOR_group_create("SampleBox");
    QOR_group_set_father_group(group, RootGroup);
    const QString groupKey = TreeNodeKey(1, group);
    RequireSceneTreeNodes().AddNode(QString(), groupKey, QStringLiteral("SampleBox"),
                                    QStringLiteral("Group"));
    CreateNewCam();
    const int32_t camera = SelectedEntity;
    const QString cameraKey = TreeNodeKey(2, camera);

    QAction* remove = Button(QStringLiteral("Delete"));
    ASSERT_NE(remove, nullptr);
    remove->trigger();
    EXPECT_FALSE(RequireSceneTreeNodes().HasNode(cameraKey));
    EXPECT_EQ(0, QOR_camera_get_save_flag(camera));
    EXPECT_EQ(0, SelectedEntityType);
    ChangeSelection([&] {
        SelectedEntityType = 1;
        SelectedEntity = group;
    });
    remove->trigger();
    EXPECT_FALSE(RequireSceneTreeNodes().HasNode(groupKey));
    EXPECT_EQ(0, QOR_group_get_father_group(group));

    QAction* undo = form->MenuItem(QStringLiteral("mnuUndo"));
    QAction* redo = form->MenuItem(QStringLiteral("mnuRedo"));
    ASSERT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_TRUE(RequireSceneTreeNodes().HasNode(groupKey));
    EXPECT_EQ(RootGroup, QOR_group_get_father_group(group));
    EXPECT_EQ(0, QOR_group_is_disable(group));
    EXPECT_FALSE(RequireSceneTreeNodes().HasNode(cameraKey));
    undo->trigger(); // the selection of the group
    undo->trigger();
    EXPECT_TRUE(RequireSceneTreeNodes().HasNode(cameraKey));
    EXPECT_EQ(1, QOR_camera_get_save_flag(camera));
    ASSERT_TRUE(redo->isEnabled());
    redo->trigger();
    EXPECT_FALSE(RequireSceneTreeNodes().HasNode(cameraKey));
    EXPECT_EQ(0, QOR_camera_get_save_flag(camera));
}

TEST_F(SamplePlugin, ItsDeleteWithNothingSelectedOnlySaysSo) {
    ChangeSelection([] { SelectedEntityType = 0; });
    form->MenuItem(QStringLiteral("mnuUndo"))->setEnabled(false);
    Button(QStringLiteral("Delete"))->trigger();
    EXPECT_TRUE(form->StatusPanel(6)->text().contains(QStringLiteral("select a group")));
    EXPECT_FALSE(form->MenuItem(QStringLiteral("mnuUndo"))->isEnabled());
}

TEST_F(SamplePlugin, ItsLongJobRunsUnderTheBusyStateWithTheProgressBarAndEndsBoth) {
    Button(QStringLiteral("Long job"))->trigger();
    QProgressBar* bar = form->ProgressBar1();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), bar->value());
    EXPECT_GT(bar->maximum(), 1);
    EXPECT_FALSE(form->IsBusy());
    EXPECT_EQ(QStringLiteral("Toolbar Mark: the long job is done."), form->StatusPanel(6)->text());
}

} // namespace

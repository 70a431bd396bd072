#pragma once

#include "app/AppWideValues.h"
#include "app/AsyncKeyState.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/SettingsStore.h"
#include "engine/Qor.h"
#include "mainwindow/Form1.h"
#include "mainwindow/WorldDocument.h"
#include "scene/Document.h"
#include "scene/SelectionState.h"
#include "support/CubeWorld.h"
#include "support/SelectionSetup.h"
#include "support/TestEnvironment.h"
#include "viewport/ScreenCursor.h"
#include "viewport/ViewportArea.h"
#include "viewport/ViewportServices.h"
#include "viewport/camera.h"
#include "viewport/picWindow.h"

#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The real main window over a cube of edge 2 at the origin, seen through the four reset views
// (0 Top, 1 Front, 2 Perspective, 3 Right), with the cube's parent as the root group. The screen
// cursor is the test's: mouse events sent through Press, MoveTo and Release put it where they
// happen, and the cursor can also move between events, as a hand would.
class ViewportWorldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnvironment::ResetForMainWindow();
        SetErrorWindowRunner([this] { ++reports; });
        AsyncKeyState::Instance().Clear();
        ScreenCursor::Replace({[this] { return cursor; }, [this](const QPoint& p) { cursor = p; },
                               [] { return QRect(0, 0, 4000, 3000); }});
        form = std::make_unique<Form1>();
        form->SetCommandLine(QString());
        form->resize(1100, 800);
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        world = std::make_unique<CubeWorld>();
        const char* names[] = {"camera0", "camera3", "camera1", "camera2"};
        for (size_t i = 0; i < 4; ++i)
            ViewportCameras[i]->lngSceneCamera = QOR_camera_create(names[i]);
        savedRoot = Doc().RootGroup;
        Doc().RootGroup = world->parent;
        Doc().WorldSize = 10;
        NavigationSpeed = 1;
        ToolMode = 0;
        SetTestSelection(0, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), 0);
        ResetCameras();
        UpdateCameras();
    }
    void TearDown() override {
        for (auto& cam : ViewportCameras)
            if (cam)
                cam->StopAutoRevolve();
        form->close();
        form.reset();
        world.reset();
        Doc().RootGroup = savedRoot;
        ToolMode = 0;
        SetTestSelection(0, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), 0);
        ScreenCursor::Replace({});
        AsyncKeyState::Instance().Clear();
        SetErrorWindowRunner(nullptr);
        EXPECT_EQ(0, reports);
    }

    ViewportArea& Area() const { return *CurrentViewportArea(); }
    picWindow* View(int i) const { return Area().View(i); }
    camera& Cam(int i) const { return *ViewportCameras[static_cast<size_t>(i)]; }

    void Press(int view, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        cursor = View(view)->mapToGlobal(at);
        QTest::mousePress(View(view), button, Qt::NoModifier, at);
        held |= button;
    }
    void MoveTo(int view, QPoint at) {
        cursor = View(view)->mapToGlobal(at);
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(cursor), Qt::NoButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(View(view), &move);
    }
    void Release(int view, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseRelease(View(view), button, Qt::NoModifier, at);
        held &= ~Qt::MouseButtons(button);
    }
    // A press, moves in steps of delta, and a release at the last point.
    void Drag(int view, QPoint from, QPoint delta, int steps, Qt::MouseButton button = Qt::LeftButton) {
        Press(view, from, button);
        QPoint at = from;
        for (int k = 0; k < steps; ++k) {
            at += delta;
            MoveTo(view, at);
        }
        Release(view, at, button);
    }

    std::unique_ptr<Form1> form;
    std::unique_ptr<CubeWorld> world;
    QPoint cursor;
    Qt::MouseButtons held;
    int32_t savedRoot = 0;
    int reports = 0;
};

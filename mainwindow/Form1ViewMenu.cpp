// The View menu's state and commands: redrawing and resetting the views, and the display modes
// (tool bar, bands, status bar, workspace, full screen, expert), and hiding and showing groups,
// cameras and lights. Viewer Mode is the world document's.
#include "app/AppWideValues.h"
#include "app/ErrLog.h"
#include "app/Globals.h"
#include "app/mdlSubMain.h"
#include "entities/HideCommands.h"
#include "mainwindow/Form1.h"
#include "mainwindow/ToolbarLayout.h"
#include "plgfrk/PlgFrk.h"
#include "plgfrk/PlgFrkUtil.h"
#include "plugins/PluginCall.h"
#include "plugins/mdlPlugins.h"
#include "viewport/ViewportServices.h"

#include <QAction>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

void Form1::ConnectViewMenu() {
    for (int i = 0; i < 8; ++i) {
        QAction* a = MenuItem(Indexed("mnuToolbarBands", i));
        // The handler owns the check mark: undo the toolkit's own toggle first.
        connect(a, &QAction::triggered, this, [a] { a->setChecked(!a->isChecked()); });
        // This handler flips the mark itself, so it relies on the lambda connected above it having
        // run. For a band that is shown, the toolkit clears the mark, the lambda sets it again,
        // and the handler clears it as the new state.
        OnMenuCommand(a, "mnuToolbarBands_Click",
                      [this, i] { mnuToolbarBands_Click(static_cast<int16_t>(i)); });
    }
    OnMenuCommand(MenuItem(QStringLiteral("mnuToolbar")), "mnuToolbar_Click", [this] { mnuToolbar_Click(); });
    OnMenuCommand(MenuItem(QStringLiteral("mnuStatusBar")), "mnuStatusBar_Click",
                  [this] { mnuStatusBar_Click(); });
    OnMenuCommand(MenuItem(QStringLiteral("mnuWorkspace")), "mnuWorkspace_Click",
                  [this] { mnuWorkspace_Click(); });
    OnMenuCommand(MenuItem(QStringLiteral("mnuFullScreenMode")), "mnuFullScreenMode_Click",
                  [this] { mnuFullScreenMode_Click(); });
    QAction* expert = MenuItem(QStringLiteral("mnuExpertMode"));
    // Expert mode needs the same undo because its handler also flips the mark. The tool bar,
    // status bar and workspace entries do without it: their handlers set the mark outright from
    // the new visibility.
    connect(expert, &QAction::triggered, this, [expert] { expert->setChecked(!expert->isChecked()); });
    OnMenuCommand(expert, "mnuExpertMode_Click", [this] { mnuExpertMode_Click(); });
    OnMenuCommand(MenuItem(QStringLiteral("mnuRedrawAllViews")), "mnuRedrawAllViews_Click",
                  [this] { mnuRedrawAllViews_Click(); });
    OnMenuCommand(MenuItem(QStringLiteral("mnuResetViews")), "mnuResetViews_Click",
                  [this] { mnuResetViews_Click(); });
    // Hiding and showing, each command followed by the repaint that closes it.
    OnMenuCommand(MenuItem(QStringLiteral("mnuHideSelected")), "mnuHideSelected_Click", [] {
        HideSelected();
        ::UpdateCameras();
    });
    OnMenuCommand(MenuItem(QStringLiteral("mnuHideUnSelected")), "mnuHideUnSelected_Click", [] {
        HideUnselected();
        ::UpdateCameras();
    });
    OnMenuCommand(MenuItem(QStringLiteral("mnuUnhideAll")), "mnuUnhideAll_Click", [] {
        UnhideAll();
        ::UpdateCameras();
    });
}

void Form1::mnuView_Update() {
    // mnuResetViews is not in this list because its handler also works with no world open: it
    // resets the splitters and skips the cameras.
    for (const char* n :
         {"mnuHideSelected", "mnuHideUnSelected", "mnuUnhideAll", "mnuRedrawAllViews", "mnuViewerMode"})
        MenuItem(QString::fromLatin1(n))->setEnabled(worldLoaded_);
}

void Form1::mnuRedrawAllViews_Click() {
    if (worldLoaded_)
        ::UpdateCameras();
}

void Form1::mnuResetViews_Click() {
    // While the flag is down the layout changes repaint nothing.
    const bool wasLoaded = worldLoaded_;
    worldLoaded_ = false;
    imgSplitterHV_ResetPos(0.49f, 0.465f);
    // The call is a toggle, so it may run only while a viewport is maximised; otherwise it would
    // maximise one.
    if (IsViewportMaximised())
        ToggleWindowMinMax();
    // The saved value is put back rather than true, so with no world open the camera reset below
    // is still skipped.
    worldLoaded_ = wasLoaded;
    if (worldLoaded_) {
        ResetCameras();
        ::UpdateCameras();
    }
}

// ---------------------------------------------------------------------------------------------
// Display modes

void Form1::mnuStatusBar_Click() {
    // isVisibleTo asks whether the bar would show if the main window did, so the toggle is right
    // even while the window itself is hidden, when isVisible would answer false.
    const bool show = !statusBar1_->isVisibleTo(this);
    statusBar1_->setVisible(show);
    MenuItem(QStringLiteral("mnuStatusBar"))->setChecked(show);
    MDIForm_Resize();
}

void Form1::mnuToolbar_Click() {
    const bool show = !coolBar1_->isVisibleTo(this);
    coolBar1_->setVisible(show);
    MenuItem(QStringLiteral("mnuToolbar"))->setChecked(show);
    MDIForm_Resize();
}

void Form1::mnuWorkspace_Click() {
    const bool show = !picture1_->isVisibleTo(this);
    picture1_->setVisible(show);
    MenuItem(QStringLiteral("mnuWorkspace"))->setChecked(show);
    MDIForm_Resize();
}

void Form1::mnuFullScreenMode_Click() {
    // The flag flips first, so the test below reads the mode being entered, not the one being
    // left.
    FullScreenOn = !FullScreenOn;
    QAction* workspace = MenuItem(QStringLiteral("mnuWorkspace"));
    QAction* toolbar = MenuItem(QStringLiteral("mnuToolbar"));
    if (FullScreenOn) {
        // The menu mark is remembered before anything is hidden, so leaving full screen brings
        // back only what entering it took away. With the workspace shown and the tool bar already
        // off, entering hides just the workspace and leaving shows just the workspace.
        WorkspaceWasShown = workspace->isChecked();
        if (WorkspaceWasShown) {
            picture1_->hide();
            workspace->setChecked(false);
        }
        ToolbarWasShown = toolbar->isChecked();
        if (ToolbarWasShown) {
            coolBar1_->hide();
            toolbar->setChecked(false);
        }
    } else {
        if (WorkspaceWasShown) {
            picture1_->show();
            workspace->setChecked(true);
        }
        if (ToolbarWasShown) {
            coolBar1_->show();
            toolbar->setChecked(true);
        }
    }
    MDIForm_Resize();
}

void Form1::mnuExpertMode_Click() {
    // Before the first click nothing has been recorded, so all four count as shown. If that click
    // turns the mode on, both bands and both buttons are therefore made visible.
    if (!ExpertStateInitialised) {
        ExpertStateInitialised = true;
        AtmosphereBandWasShown = MiscBandWasShown = MoveCameraWasShown = RollCameraWasShown = true;
    }
    QAction* expert = MenuItem(QStringLiteral("mnuExpertMode"));
    // From here on isChecked() gives the new mode: the first branch below leaves expert mode, the
    // second enters it.
    expert->setChecked(!expert->isChecked());
    QAction* atmosphere = MenuItem(Indexed("mnuToolbarBands", 3));
    QAction* misc = MenuItem(Indexed("mnuToolbarBands", 7));
    QAction* moveCamera = Toolbar1(2)->findChild<QAction*>(QStringLiteral("Move Camera"));
    QAction* rollCamera = Toolbar1(2)->findChild<QAction*>(QStringLiteral("Roll Camera"));
    // These are page positions in tabWorkspace_, so adding or reordering its pages means changing
    // them too. Hiding a page does not shift the others' positions, so the order in this list does
    // not matter.
    const int advancedTabs[] = {5, 3, 2};
    if (!expert->isChecked()) {
        // The mark is saved before the call, because mnuToolbarBands_Click flips it. That call is
        // a toggle, so it is made only for a band that is shown; on a hidden one it would show the
        // band instead.
        AtmosphereBandWasShown = atmosphere->isChecked();
        if (AtmosphereBandWasShown)
            mnuToolbarBands_Click(3);
        MiscBandWasShown = misc->isChecked();
        if (MiscBandWasShown)
            mnuToolbarBands_Click(7);
        MoveCameraWasShown = moveCamera->isVisible();
        moveCamera->setVisible(false);
        RollCameraWasShown = rollCamera->isVisible();
        rollCamera->setVisible(false);
        for (const int tab : advancedTabs)
            tabWorkspace_->setTabVisible(tab, false);
    } else {
        // Both tests are needed. The first leaves a band hidden if it was hidden when expert mode
        // ended; the second covers a band that was shown by its own menu entry since then, which
        // another toggle would hide.
        if (AtmosphereBandWasShown && !atmosphere->isChecked())
            mnuToolbarBands_Click(3);
        if (MiscBandWasShown && !misc->isChecked())
            mnuToolbarBands_Click(7);
        if (MoveCameraWasShown)
            moveCamera->setVisible(true);
        if (RollCameraWasShown)
            rollCamera->setVisible(true);
        for (const int tab : advancedTabs)
            tabWorkspace_->setTabVisible(tab, true);
    }
    // This comes last because the width depends on which buttons are visible, and both branches
    // may have changed the two camera buttons.
    SetToolbarBandWidth();
}

void Form1::SetToolbarBandWidth() {
    // The Placement band fits the buttons now shown.
    QToolBar* bar = Toolbar1(2);
    // Without the plug-in framework's helper object the tool bar's own size hint serves as the
    // width.
    const int w = gPlgFrkUtil ? gPlgFrkUtil->BandSize(*bar).width() : bar->sizeHint().width();
    coolBar1_->SetBandMinWidth(GetToolbarBandIndex(*this, bar), w);
}

void Form1::mnuToolbarBands_Click(int16_t index) {
    QAction* entry = MenuItem(Indexed("mnuToolbarBands", index));
    // The mark is flipped first and then serves as the wanted state, which the last line of the
    // method applies to the band.
    entry->setChecked(!entry->isChecked());
    // A plug-in's entry finds its band through the plug-in, which keeps the band's index.
    int32_t band = 0;
    // Indexes below NumOfToolbars are the window's own tool bars. From there on the entry belongs
    // to a plug-in, whose number is stored as text in the action's data.
    if (index < NumOfToolbars) {
        band = GetToolbarBandIndex(*this, Toolbar1(index));
    } else {
        // A plug-in that cannot tell is reported by name; its band stays as it is.
        const int32_t k = entry->data().toString().toInt();
        GuardPluginStep(
            k, QStringLiteral("ToolbarBandIndex"),
            [&] {
                CallPlugin(k, QStringLiteral("ToolbarBandIndex"),
                           [&] { return PluginTable(k).ToolbarBandIndex(&band); });
            },
            false);
    }
    // Zero means that no band was found, whether the lookup gave 0 or the plug-in failed before
    // filling in band.
    if (band == 0) {
        if (gErrLog)
            gErrLog->LogEvent(QStringLiteral("mnuToolbarBands_Click: tlbrBandIndx=0"),
                              ErrLog::vbLogEventTypeWarning);
        // No band changed, so the mark goes back to what the band shows.
        entry->setChecked(!entry->isChecked());
        return;
    }
    coolBar1_->SetBandVisible(band, entry->isChecked());
}

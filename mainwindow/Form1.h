#pragma once

#include "app/MainWindowHost.h"
#include "app/Notifier.h"
#include "app/PreferencesHost.h"
#include "entities/TrackHost.h"
#include "mainwindow/CoolBar.h"
#include "plgfrk/PlgFrkArray.h"
#include "plgfrk/PlgFrkStatus.h"
#include "plugins/PluginWindowHost.h"
#include "selection/SelectionHost.h"
#include "transform/TransformHost.h"
#include "undo/HierarchyHost.h"
#include "undo/UndoHost.h"
#include "viewport/ViewportHost.h"

#include <QCursor>
#include <QMainWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ActionUndoRedo;
class CreateBox;
class CreateCone;
class CreateCylinder;
class CreatePlane;
class CreateSphere;
class CreateTorus;
class Document;
class ModelGallery;
class MostRecentUsedFiles;
class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QStatusBar;
class QTabWidget;
class QToolBar;
class ToolbarMouseUpRelay;
class TransformGizmo;
class ViewportEvents;
class ViewportKeys;

// The main window: the shell that lives from the program's start to its end. It places
// itself where the user left it, loads the editor's shared objects in a fixed order, carries
// the menus, the status bar and the display modes, asks before closing and releases
// everything in an order the undo records and the engine rely on. Its members are defined by
// concern: Form1.cpp (set-up, placement, status bar), Form1LoadUnload.cpp, Form1Menus.cpp (the
// menus' items) and one Form1<Menu>Menu.cpp per menu, and one file per host interface.
class Form1 : public QMainWindow,
              public MainWindowHost,
              public PreferencesHost,
              public ViewportHost,
              public UndoHost,
              public SelectionHost,
              public TrackHost,
              public HierarchyHost,
              public TransformHost,
              public PluginWindowHost {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // MainWindowHost
    void Show() override;
    bool WorldLoaded() const override { return worldLoaded_; }
    bool Terminate() const override { return terminate_; }
    void ScrollCheck() override;

    // ViewportHost (with WorldLoaded, Terminate, MainWindow, picWindow, Menu and the keys)
    TransformGizmo* ViewportGizmo(int index) const override;
    int32_t SceneCameraCount() const override;
    QString DraggedGalleryModel() const override;
    void EndGalleryModelDrag() override;
    void OpenDroppedWorld(const QString& file) override;
    int32_t AddDroppedModel(const QString& file, const Vector3D& location) override;
    void Plugin_Paint(int16_t viewport, int32_t dc) override;
    bool Plugin_MouseMove(int16_t& viewport, int16_t& button, int16_t& shift, float& x, float& y) override;
    bool Plugin_MouseUp(int16_t& viewport, int16_t& button, int16_t& shift, float& x, float& y) override;

    // PreferencesHost
    QWidget* MainWindow() override;
    void LanguageChanging() override;
    void LanguageChanged() override;
    int32_t UndoStackSize() const override;
    int32_t GridLineDensity() const override;
    void SetGridLineDensity(int32_t density) override;
    void SaveToolbars() override;
    void RestoreToolbars() override;
    void ResetToolbar() override;

    // UndoHost (Form1UndoHost.cpp)
    void PluginUndo(int32_t index) override;
    void PluginRedo(int32_t index) override;

    // SelectionHost (Form1SelectionHost.cpp)
    bool CameraPanelShowing() const override;
    void AimFocusedViewportAtGroup(int32_t group) override;
    bool IsHidden(int32_t kind, int32_t handle) const override;
    void LookThroughCamera(int32_t index, int32_t camera, const QString& name) override;
    QWidget* DialogOwner() override { return this; }

    // TrackHost (Form1TrackHost.cpp; with MainWindow)
    void SetViewportCursor(const QString& name) override;
    void SelectToolMode(int toolMode) override;
    Vector3D SnapOnFocusedGrid(int32_t x, int32_t y) override;

    // HierarchyHost (Form1EntityHost.cpp)
    void DeleteGroupPermanently(int32_t group) override;

    // TransformHost (Form1TransformHost.cpp; with DialogOwner,
    // SetViewportCursor and the group deletes)
    WorkspaceEditMode EditMode() const override;
    int32_t FocusedViewport() const override;
    // Drag steps' repaints wait for the input already queued: one picture for a burst of moves.
    void RequestRedraw(int32_t index) override;
    QPoint ViewportScreenOrigin(int32_t index) const override;
    QPoint CursorPos() const override;
    void SetCursorPos(const QPoint& p) override;
    QRect ScreenGeometry() const override;
    bool AlignButtonPressed() const override;
    void ReleaseAlignButton() override;
    void PickEntityAt(int32_t x, int32_t y, int32_t& kind, int32_t& handle) override;

    // PluginWindowHost (Form1PluginWindowHost.cpp)
    void AddImportEntry(const QString& caption, int32_t plugin) override;
    void AddExportEntry(const QString& caption, int32_t plugin) override;
    PluginToolbarPlace PlacePluginToolbar(QWidget& frame, const QString& pluginName) override;
    void AddToolbarBandsEntry(int32_t frameIndex, const QString& caption, int32_t plugin) override;
    // (with SetMousePtrToHourGlass and IsBusy)
    int64_t FocusedViewportWindow() const override;

    void SetWorldLoaded(bool loaded) { worldLoaded_ = loaded; }
    // The document of the open world; the window always holds one, empty while no world is open.
    Document& WorldDocumentOf() { return *document_; }
    // The closed world's document goes, with its selection, markers and undo stack; a new empty one
    // takes its place.
    void RenewDocument();
    bool IsLoaded() const { return loaded_; }
    // Form_Load is running: the window is not shown yet, the plug-ins and the first world may still come.
    bool IsLoading() const { return loading_; }
    // The File menu's recent files; null before the load and after the unload.
    MostRecentUsedFiles* RecentFilesList() const { return RecentFiles.get(); }

    // The command line the load opens; by default the program's arguments.
    void SetCommandLine(const QString& commandLine) { commandLine_ = commandLine; }
    // The world path named on a command line: trimmed, one leading and then one trailing
    // double quote removed.
    static QString ParseCommand(const QString& commandLine);

    // Placement from the "Settings" section, in twips.
    void RepositionMeAccordingToLastUsedPos();
    void MDIForm_Activate();
    void MDIForm_Resize();
    // A non-zero cancel keeps the window open.
    void Form_QueryUnload(int16_t& cancel);
    void MDIForm_Unload(int16_t& cancel);

    // Menu states and commands, one file per menu: each Form1<Menu>Menu.cpp wires its items in
    // Connect<Menu>Menu and holds its state and its handlers. The items themselves, and the
    // pop-up menus, are built in Form1Menus.cpp.
    void mnu_Update();

    // File (Form1FileMenu.cpp); New, Open, Add World, Save and Save As are the world document's.
    void mnuFile_Update();
    void mnuCloseFile_Click();
    void mnuExit_Click();
    void mnuImport_Click(int16_t index);
    void mnuExport_Click(int16_t index);

    // Edit (Form1EditMenu.cpp); Hold and Fetch are the world document's. Undo and Redo replay
    // the newest undoable or the last undone entry; the texture-map editor calls them too.
    void mnuEdit_Update();
    void mnuUndo_Click();
    void mnuRedo_Click();
    void mnuDelete_Click();
    void mnuPreference_Click();

    // View (Form1ViewMenu.cpp): views and display modes; Viewer Mode is the world document's.
    void mnuView_Update();
    void mnuRedrawAllViews_Click();
    void mnuResetViews_Click();
    void mnuStatusBar_Click();
    void mnuToolbar_Click();
    void mnuWorkspace_Click();
    void mnuFullScreenMode_Click();
    void mnuExpertMode_Click();
    void mnuToolbarBands_Click(int16_t index);

    // Group (Form1GroupMenu.cpp). Group, Ungroup, Ungroup All and Detach are the entity
    // commands'; Attach opens the selection window on the groups, Properties the group's dialog.
    void mnuGrp_Update();
    // The Group menu's items for the selection, as the selection dispatcher followed it.
    void mnuGroup_ShowOnlyRelavant();
    void mnuAttach_Click();
    void mnuGrpDelete_Click();
    void mnuProperties_Click();
    // The selection window on groups, cameras and lights for a multiple choice; then the
    // dispatcher. Nothing while no world is loaded.
    void ShowSelectionWindow();

    // Create (Form1CreateMenu.cpp).
    void mnuCreate_Update();
    void mnuStdGroup_Click(int16_t index);
    // Builds one primitive of kind (its fixed name, or its text in the interface language) with
    // the New Object frame's values; an unknown kind builds nothing.
    void CreateNewObject(const QString& kind);
    void mnuCamera_Click();
    void mnuOmnidirectional_Click();
    void mnuDirectional_Click();
    void mnuCircular_Click();
    void mnuCustom_Click();
    void mnuLightMaps_Click();

    // Help (Form1HelpMenu.cpp).
    void mnuHelpSubMnu_Click(int16_t index);

    // Pop-up menus (Form1PopupMenus.cpp).
    // New on a folder of the camera tree: a camera, track or background by the selected folder,
    // then the selection's panels brought in line; New on the light tree: an omnidirectional
    // light.
    void mnuCamTrkBkMenuNew_Click();
    void mnuLightMenuNew_Click();
    // Copies the focused viewport's view into the scene camera of the camera tree's selected node.
    void mnuCamTrkBkMenuSaveCurrent_Click();
    // Show only the items that apply, as each menu opens: the group menu by the selected group
    // (or, with another kind selected, the group tree's selected node), the light and camera menus
    // by their tree's selected node (or, with none, the selected light or camera).
    void mnuGroupMenu_HideObsoleteItems();
    void ConnectTextureMenu();
    void mnuLightMenu_HideObsoleteItems();
    void mnuCamTrkBkMenu_HideObsoleteItems();

    // Keys in a viewport, forwarded by the viewport boxes: keyCode a virtual-key code, shift the
    // event's modifier mask. Neither is changed.
    void Form_KeyDown(int16_t& keyCode, int16_t& shift) override;
    void Form_KeyUp(int16_t& keyCode, int16_t& shift) override;
    bool IsViewportShortcut(int16_t keyCode, int16_t shift) const override;
    ViewportKeys& Keys() const { return *keys_; }

    // The main tool bars: a button clicked, and a mouse released over tool bar index at (x, y)
    // in its coordinates (button 1 left, 2 right, 4 middle).
    void Toolbar1_ButtonClick(int16_t index, QAction* button);
    void Toolbar1_MouseUp(int16_t index, int16_t button, int16_t shift, float x, float y);

    // Shows the world and its unsaved mark in the caption.
    void UpdateCaption();
    // Status bar and busy state. False makes the window busy, true normal again; the busy
    // state is a flag, so the first restoring call ends it.
    void UpdateStatusBar();
    void SetMousePtrToHourGlass(bool restore) override;
    bool IsBusy() const override { return busy_; }

    // Controls, found by their names.
    QAction* MenuItem(const QString& name) const;
    QMenu* Menu(const QString& name) const override;
    QToolBar* Toolbar1(int index) const;
    QLabel* StatusPanel(int number) const;
    QStatusBar* StatusBar1() const { return statusBar1_; }
    // The status bar's progress bar, shown only in progress mode.
    QProgressBar* ProgressBar1() const { return progressBar1_; }
    CoolBar* CoolBar1() const { return coolBar1_; }
    QWidget* Picture1() const { return picture1_; }
    QWidget* Picture2() const { return picture2_; }
    QTabWidget* tabWorkspace() const { return tabWorkspace_; }
    QWidget* picWindow(int index) const override { return picWindow_.at(static_cast<size_t>(index)); }
    // The model gallery on the workspace panel's gallery tab.
    ModelGallery* Gallery() const { return gallery_; }

    // 3D-animation editing for plug-ins (Form1Animation3D.cpp): public operations of the main
    // window, not of the host interface, which plug-ins call by name (plgfrk/PlgFrkMainWindow.h).
    // Each calls its engine function once with the arguments in order and hands back the engine's
    // result through the last parameter, unchecked; the window's own state is never touched. A
    // text goes as an 8-bit copy. xyz, xyzuv and BmpUv are the caller's arrays, of at least 3, 5
    // and 2 elements from element 0, which the engine reads or writes: any other array fails the
    // call with error 9 before the engine is called. The names are the interface's convention.
    Q_INVOKABLE PlgFrkStatus IZULtoPlgFrk_Qor3DAnimationCreateForEditing(const QString& Name,
                                                                         int NumberOfTriangles,
                                                                         int NumberOfFrames, int* result);
    Q_INVOKABLE PlgFrkStatus IZULtoPlgFrk_Qor3DAnimationFinishedEditing(int Anim3dHandle, int* result);
    Q_INVOKABLE PlgFrkStatus IZULtoPlgFrk_Qor3DAnimationGetFrameName(int Anim3dHandle, int FrameNumber,
                                                                     QString* result);
    Q_INVOKABLE PlgFrkStatus IZULtoPlgFrk_Qor3DAnimationSetFrameName(int Anim3dHandle, int FrameNumber,
                                                                     const QString& Name);
    Q_INVOKABLE PlgFrkStatus IZULtoPlgFrk_Qor3DAnimationGetNumberOfTriangles(int Anim3dHandle, int* result);
    Q_INVOKABLE PlgFrkStatus IZULtoPlgFrk_Qor3DAnimationGetNumberOfFrames(int Anim3dHandle, int* result);
    Q_INVOKABLE PlgFrkStatus IZULtoPlgFrk_Qor3DAnimationGetTrianglePoint(int Anim3dHandle, int TriangleNumber,
                                                                         int TrianglePoint, int FrameNumber,
                                                                         const PlgFrkDoubleArray& xyzuv,
                                                                         int* result);
    Q_INVOKABLE PlgFrkStatus IZULtoPlgFrk_Qor3DAnimationGetTriangleXyz(int Anim3dHandle, int TriangleNumber,
                                                                       int TrianglePoint, int FrameNumber,
                                                                       const PlgFrkDoubleArray& xyz,
                                                                       int* result);
    Q_INVOKABLE PlgFrkStatus IZULtoPlgFrk_Qor3DAnimationSetTriangleXyz(int Anim3dHandle, int TriangleNumber,
                                                                       int TrianglePoint,
                                                                       const PlgFrkDoubleArray& xyz,
                                                                       int* result);
    Q_INVOKABLE PlgFrkStatus IZULtoPlgFrk_Qor3DAnimationSetTriangleBmpUv(int Anim3dHandle, int TriangleNumber,
                                                                         int TrianglePoint, int FrameNumber,
                                                                         const PlgFrkDoubleArray& BmpUv,
                                                                         int* result);
    Q_INVOKABLE PlgFrkStatus IZULtoPlgFrk_Qor3DAnimationSave(int Anim3dHandle, const QString& Anim3dFileName,
                                                             int* result);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The name the window's failures are traced under.
    static const QString kForm;

    void BuildWindow();
    void BuildMenus();
    void BuildToolbars();
    void BuildStatusBar();
    // The status bar shows what the program's status line tells.
    void ListenToStatusLine();
    // Gives the message panel room for its whole text where the window is narrower than the
    // panels' widths: the other panels give up theirs, down to what their own texts need.
    void FitStatusPanels();
    // Wires the menus' commands: each menu's own, then the world document's.
    void ConnectMenus();
    void ConnectFileMenu();
    void ConnectEditMenu();
    void ConnectViewMenu();
    void ConnectGroupMenu();
    void ConnectCreateMenu();
    void ConnectHelpMenu();
    void ConnectPopupMenus();
    // The menu items, caption and status bar that follow the scene hub's notices
    // (Form1HubListeners.cpp).
    void ListenToSceneHub();
    // The Undo or Redo command: the entry's record under the busy cursor, then the repaint and
    // the caption.
    void ReplayUndoEntry(bool undo, const char* handler);
    // A plug-in's entry: the stack moves over it only when the plug-in's Undo or Redo succeeded.
    void ReplayPluginAction(bool undo, const std::shared_ptr<ActionUndoRedo>& entry);
    // Runs command when item is chosen; its failures are reported under the handler's name.
    void OnMenuCommand(QAction* item, const char* handler, std::function<void()> command);
    void Form_Load();
    void SetUpEngine();
    void SaveLastUsedPos();
    void SetSpinnersDecimalAccuracy();
    void SetControlsTabOrder();
    // The window's texts from the interface language: the caption table, then the tool bar
    // buttons and workspace tabs that show the tool tips it set.
    void ApplyCaptions();
    void SetToolbarBandWidth();

    bool loaded_ = false;
    // Form_Load is running.
    bool loading_ = false;
    // A close asked during the load, carried out when the load ends.
    bool closeAfterLoad_ = false;
    bool unloaded_ = false;
    bool activated_ = false;
    bool worldLoaded_ = false;
    bool terminate_ = false;
    QString commandLine_;
    // What the title and the viewport captions stood for before a change of language: the
    // title after the application's name, and each caption's index (ViewCaptionIndex).
    QString titleTail_;
    std::array<int32_t, 4> viewCaptions_ = {-1, -1, -1, -1};

    // Busy state.
    bool busy_ = false;
    bool screenBusy_ = false;
    std::optional<QCursor> savedViewportCursor_;

    // Display modes.
    bool FullScreenOn = false;
    bool WorkspaceWasShown = false;
    bool ToolbarWasShown = false;
    bool ExpertStateInitialised = false;
    bool AtmosphereBandWasShown = false;
    bool MiscBandWasShown = false;
    bool MoveCameraWasShown = false;
    bool RollCameraWasShown = false;

    // The open world's document, current while the window lives; the one current before it comes
    // back when the window goes.
    std::unique_ptr<Document> document_;
    Document* documentBefore_ = nullptr;
    // Makes the document's selection sets, box, markers and undo stack, as the load first did.
    void MakeDocumentObjects();

    // Objects of the window's own, created by the load and released by the unload.
    std::unique_ptr<MostRecentUsedFiles> RecentFiles;
    std::unique_ptr<CreateTorus> torus_;
    std::unique_ptr<CreateCone> cone_;
    std::unique_ptr<CreateSphere> sphere_;
    std::unique_ptr<CreateCylinder> cylinder_;
    std::unique_ptr<CreatePlane> plane_;
    std::unique_ptr<CreateBox> box_;
    std::array<std::unique_ptr<TransformGizmo>, 4> ViewportGizmos;
    std::unique_ptr<ViewportKeys> keys_;
    // The host interface the plug-ins receive, and the holders made for their tool bars so far.
    int32_t pluginToolbars_ = 0;
    // The viewports' event layer, owned through Qt's parent ownership.
    ViewportEvents* viewportEvents_ = nullptr;
    // The window's hold on the scene hub's notices, let go before its widgets.
    std::vector<Connection> hubListeners_;
    // The status bar's hold on the status line's notices, let go before its widgets.
    std::vector<Connection> statusLineListeners_;

    // Widgets, owned by the window through Qt's parent ownership.
    CoolBar* coolBar1_ = nullptr;
    ToolbarMouseUpRelay* toolbarMouseUp_ = nullptr;
    QWidget* picture1_ = nullptr;
    QWidget* picture2_ = nullptr;
    QTabWidget* tabWorkspace_ = nullptr;
    ModelGallery* gallery_ = nullptr;
    QStatusBar* statusBar1_ = nullptr;
    int statusBarOverhead_ = 0; // what the status bar spends beside its panels, in pixels
    QProgressBar* progressBar1_ = nullptr;
    QStatusBar* statusBar2_ = nullptr;
    std::array<QWidget*, 4> picWindow_ = {};
};

#include "mainwindow/WorldDocument.h"

#include "app/ErrorHandling.h"
#include "app/FileDialog.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/PictureRefusal.h"
#include "app/StatusLine.h"
#include "app/WorldLoadFailure.h"
#include "engine/EngineLogLine.h"
#include "engine/Qor.h"
#include "engine/QorWorldPictures.h"
#include "engine/WorldBitmapsFolder.h"
#include "entities/EntityCommands.h"
#include "mainwindow/BusyCursor.h"
#include "mainwindow/Form1.h"
#include "mainwindow/MostRecentUsedFiles.h"
#include "mainwindow/SaveFolder.h"
#include "mainwindow/formTemplate.h"
#include "panels/WorkspacePanel.h"
#include "panels/trwCamTrackBK.h"
#include "plugins/mdlPlugins.h"
#include "scene/BoundingBox.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityCensus.h"
#include "scene/EntityType.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"
#include "scene/PolygonHelpers.h"
#include "scene/SceneHub.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "textures/TexturesPanel.h"
#include "textures/frmTextureMapping.h"
#include "undo/ActionCreate.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "undo/UndoReplay.h"
#include "viewport/PointMarkers.h"
#include "viewport/ViewportCommands.h"
#include "viewport/ViewportDrop.h"
#include "viewport/ViewportServices.h"
#include "viewport/camera.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <algorithm>

namespace {

const QString kForm = QStringLiteral("Form1");
const QString kOpenWorldFilterTail =
    QStringLiteral("|*.wld;*.plomex;*.qor;*.x|*.wld|*.wld|*.plomex|*.plomex|*.qor|*.qor|*.kestrom|*.kestrom");
constexpr int32_t kLoadMode = 4;
constexpr int32_t kPicturesNotRead = 840;
constexpr int32_t kAndMore = 905;
// Pictures named one by one in that message; the rest are counted.
constexpr int32_t kPicturesListed = 20;

QByteArray EngineText(const QString& text) {
    return QFile::encodeName(text);
}

// Why the engine refused the world file, for the user in the interface language (no such file,
// access denied, empty, cut short, not a world of this engine, ...); the engine's own line, which
// names what exactly it refused, goes to the error log.
QString WhyNotLoaded(const QString& file) {
    LogEngineLineOfRefusal(LastEngineLogLine());
    return WorldNotLoadedLine(file, QOR_engine_get_load_failure());
}

// The pictures the engine could not read for the world it has just opened or added, in one
// message: the world is there without them, and nothing else would say why a texture is gone.
void ReportUnreadPictures() {
    const int32_t count = QOR_engine_get_number_of_unread_bitmaps();
    if (count <= 0)
        return;
    QString text = GetLocaleString(kPicturesNotRead);
    for (int32_t i = 0; i < std::min(count, kPicturesListed); ++i) {
        // A name may be a path as long as the system allows.
        char name[4096] = {};
        const int32_t failure = QOR_engine_get_unread_bitmap(i, name, static_cast<int32_t>(sizeof name));
        text +=
            QLatin1Char('\n') + QString::fromLocal8Bit(name) + QStringLiteral(": ") + PictureRefusal(failure);
    }
    if (count > kPicturesListed)
        text += QLatin1Char('\n') + GetLocaleString(kAndMore).arg(count - kPicturesListed);
    MsgBox(text, vbOKOnly | vbExclamation);
}

QAction* Card3DButton(Form1& form) {
    QToolBar* bar = form.Toolbar1(7);
    return bar ? bar->findChild<QAction*>(QStringLiteral("3D Card Toggle")) : nullptr;
}

void Release3DCardButton(Form1& form) {
    if (QAction* card = Card3DButton(form))
        card->setChecked(false);
}

void SetAddWorldEnabled(Form1& form, bool enabled) {
    if (QAction* add = form.MenuItem(QStringLiteral("mnuAddWorld")))
        add->setEnabled(enabled);
}

// The four viewport cameras of a world, created in this order for these viewports.
void CreateViewportEngineCameras() {
    static const std::pair<const char*, size_t> kCameras[] = {
        {"camera0", 0}, {"camera1", 2}, {"camera2", 3}, {"camera3", 1}};
    for (const auto& [name, index] : kCameras)
        if (ViewportCameras[index])
            ViewportCameras[index]->lngSceneCamera = QOR_camera_create(name);
}

void RootGroupHandleChanged() {
    InformPluginsOfChangeInRootGrpHandle();
}

void WorldChangedPostProcessing() {
    // Nothing is selected in the world now in place, nor was before; the handles stay as they
    // were and nothing follows.
    Sel().SelectQuietlyForgettingPrevious(EntityNone, Sel().PrevSelectedEntity());
    InformPluginsOfWorldChange();
    GetStatusLine().SetPanelText(6, QString());
}

// The scene trees, the markers and the viewport cameras of a world just put in place.
// The textures panel lists the engine's pictures; a world read from a file has its own folder
// of them.
void PopulateTextures() {
    if (TexturesPanel* textures = TexturesPanel::Instance())
        textures->trwTextures_Populate(Doc().CurrentWorldFile == kUntitledWorld
                                           ? QString()
                                           : WorldBitmapsFolder(Doc().CurrentWorldFile));
}

// The views of a world just put in place start from the standard cameras again; the viewport
// layout (the divider, a maximised view) stays where the user left it: only View > Reset Views
// puts it back.
void ResetViewsOfWorld(const Form1& form) {
    if (!form.WorldLoaded())
        return;
    ResetCameras();
    UpdateCameras();
}

void PopulateWorld(Form1& form) {
    if (QAction* card = Card3DButton(form); card && card->isChecked())
        Toggle3DCard();
    SceneTreeNodes& nodes = Doc().TreeNodes();
    nodes.PopulateCameras();
    nodes.PopulateGroups();
    nodes.PopulateLights();
    PopulateTextures();
    CreateViewportEngineCameras();
}

} // namespace

QString AbsoluteWorldPath(const QString& path) {
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool CurrentWorldHasWorldFile() {
    if (Doc().CurrentWorldFile == kUntitledWorld)
        return false;
    const QFileInfo file(Doc().CurrentWorldFile);
    if (!ViewportDrop::IsWorldExtension(file.suffix().toLower()))
        return false;
    // The engine reads a mesh under any name, so a mesh named like a world is told by its header.
    QFile f(Doc().CurrentWorldFile);
    return !f.open(QIODevice::ReadOnly) || f.read(4) != QByteArrayLiteral("xof ");
}

QString ProposedWorldFile() {
    if (Doc().CurrentWorldFile == kUntitledWorld || CurrentWorldHasWorldFile())
        return Doc().CurrentWorldFile;
    const QFileInfo file(Doc().CurrentWorldFile);
    return QDir(file.absolutePath()).filePath(file.completeBaseName() + QStringLiteral(".wld"));
}

bool AskToSaveChanges(Form1& form) {
    // After the error window's terminate answer the program ends without questions.
    if (gTerminatingOnError || !form.WorldLoaded() || !UndoRedoStack() || !UndoRedoStack()->SaveRequired())
        return true;
    switch (MsgBox(gStr[13], vbYesNoCancel | vbInformation)) {
    case vbYes:
        mnuSave_Click(form);
        // A save that did not happen (a cancelled Save As, a failure) keeps the world.
        return !UndoRedoStack()->SaveRequired();
    case vbNo:
        return true;
    default:
        return false;
    }
}

QString GetOpenedFile(Form1& form) {
    try {
        FileDialogRequest request;
        request.kind = FileDialogRequest::Kind::Open;
        request.filter = gStr[1] + kOpenWorldFilterTail;
        return ShowFileDialog(&form, request);
    } catch (...) {
        return QString();
    }
}

void LoadWorldWithOpenDialog(Form1& form) {
    const QString path = GetOpenedFile(form);
    // Only a world that opened goes into the recent files: not a failed one, and not the
    // open world again after a cancel, which may be an unsaved "Untitled.wld".
    if (LoadWorld(form, path))
        if (MostRecentUsedFiles* recent = form.RecentFilesList())
            recent->AddMRUItem(Doc().CurrentWorldFile);
}

bool LoadWorld(Form1& form, const QString& path) {
    if (path.isEmpty())
        return false;
    try {
        const QString file = AbsoluteWorldPath(path);
        {
            const BusyCursor busy(form);
            // What killed saves left beside the world is taken back first, so the world opens as
            // it was before such a save, whole, never with part of the save's files.
            const QStringList refused = SaveFolder::TakeBackKilledSaves(file);
            if (!refused.isEmpty())
                MsgBox(refused.join(QLatin1Char('\n')), vbOKOnly | vbExclamation);
            // The engine reads and checks the whole file before it replaces its world, so a file
            // it refuses leaves the open world as it was; the document is dropped only after.
            const int32_t result =
                QOR_engine_load_world(EngineText(file).constData(), "",
                                      EngineText(WorldBitmapsFolder(file)).constData(), kLoadMode);
            if (result == -1) {
                const QString reason = WhyNotLoaded(file);
                if (!form.WorldLoaded())
                    form.mnuCloseFile_Click();
                MsgBox(gStr[2] + QLatin1Char('\n') + reason, vbOKOnly | vbInformation);
                return false;
            }
            Release3DCardButton(form);
            UnloadWorld(form);
            ResetControls();
            QCoreApplication::processEvents();
            if (UndoRedoStack())
                UndoRedoStack()->SetSaveMarker();
            Doc().RootGroup = GetRootGroup();
            RootGroupHandleChanged();
            SetGroupPolOrientation(Doc().RootGroup);
            SetAllSaveFlags();
            Doc().WorldSize = GetWorldSize();
            Doc().CurrentWorldFile = file;
            form.setWindowTitle(gAppTitle + QStringLiteral(" [") + file + QStringLiteral("]"));
            PopulateWorld(form);
            form.SetWorldLoaded(true);
            form.UpdateStatusBar();
            ResetViewsOfWorld(form);
            form.mnu_Update();
            form.tabWorkspace()->setEnabled(true);
            SetAddWorldEnabled(form, true);
        }
        WorldChangedPostProcessing();
        ReportUnreadPictures();
        return true;
    } catch (...) {
        ReRaiseError(kForm, QStringLiteral("LoadWorld"));
    }
}

void NewWorld(Form1& form, bool SkipTemplates) {
    try {
        if (!AskToSaveChanges(form))
            return;
        // As with an open, the engine's refusal leaves the world that was there.
        if (QOR_engine_load_world(nullptr, nullptr, nullptr, kLoadMode) == -1) {
            MsgBox(gStr[7], vbOKOnly | vbInformation);
            return;
        }
        Release3DCardButton(form);
        UnloadWorld(form);
        ResetControls();
        Doc().RootGroup = QOR_group_create(EngineText(kRootGroupName).constData());
        RootGroupHandleChanged();
        if (UndoRedoStack())
            UndoRedoStack()->SetSaveMarker();
        Doc().CurrentWorldFile = kUntitledWorld;
        form.setWindowTitle(gAppTitle + QStringLiteral(" - ") + Doc().CurrentWorldFile);
        // A new world starts without fog; an opened one keeps the fog it was saved with.
        QOR_engine_set_atmospheric_effect_intensity(0.0);
        PopulateWorld(form);
        Doc().WorldSize = 1000;
        form.SetWorldLoaded(true);
        form.UpdateStatusBar();
        ResetViewsOfWorld(form);
        if (!SkipTemplates)
            formTemplate::ShowModal(form);
        form.mnu_Update();
        // A template that failed to load inside the dialog leaves no world: nothing to work on.
        form.tabWorkspace()->setEnabled(form.WorldLoaded());
        SetAddWorldEnabled(form, form.WorldLoaded());
        WorldChangedPostProcessing();
    } catch (...) {
        ReRaiseError(kForm, QStringLiteral("NewWorld"));
    }
}

void UnloadWorld(Form1& form) {
    if (!form.WorldLoaded())
        return;
    try {
        form.SetWorldLoaded(false);
        Sel().SetSelectedTrackPoints({});
        // Released records may delete what they hold from the engine for good.
        if (UndoRedoStack())
            UndoRedoStack()->Reset();
        form.tabWorkspace()->setEnabled(false);
        // The texture editor works on the world's groups: it closes with the world.
        if (frmTextureMapping::Instance().Loaded)
            frmTextureMapping::Instance().Unload();
        // Nothing selected, through the document, so the entity frames, trees and Group menu let
        // go of the closed world's selection as well.
        const MultipleSelection none;
        Sel().Select(EntityNone, 0, &none);
        form.setWindowTitle(gAppTitle);
        if (TexturesPanel* textures = TexturesPanel::Instance())
            textures->StopPreview();
        GetStatusLine().SetPanelText(1, QString());
        GetStatusLine().SetPanelText(2, QString());
        Sel().ClearSelectedParts(Selection::PartNotice::Quiet);
        SetAddWorldEnabled(form, false);
        if (Doc().CameraMarkers)
            Doc().CameraMarkers->RemoveAll();
        if (Doc().LightMarkers)
            Doc().LightMarkers->RemoveAll();
        // Nothing of this world limits what the engine draws in the next one.
        QOR_engine_set_group_to_render(0);
        // Whatever the closed world left in its document goes with it.
        form.RenewDocument();
        GetSceneHub().WorldChanged.Emit();
    } catch (...) {
        ReRaiseError(kForm, QStringLiteral("UnloadWorld"));
    }
}

int32_t GetRootGroup() {
    const QByteArray name = EngineText(kRootGroupName);
    int32_t root = QOR_group_get_using_name(name.constData());
    if (root == 0)
        root = QOR_group_create(name.constData());
    for (int32_t g = QOR_group_get_first_group(); g != 0;) {
        if (g != root && QOR_group_get_father_group(g) == 0)
            QOR_group_set_father_group(g, root);
        g = QOR_group_get_next(g);
        if (g == root)
            g = QOR_group_get_next(g);
    }
    return root;
}

void SetAllSaveFlags() {
    for (int32_t c = QOR_camera_get_first_camera(); c != 0; c = QOR_camera_get_next_camera(c))
        QOR_camera_set_save_flag(c, 1);
    for (int32_t t = QOR_track_get_first_track(); t != 0; t = QOR_track_get_next(t))
        QOR_track_set_save_flag(t, 1);
    for (int32_t b = QOR_background_get_first_background(); b != 0; b = QOR_background_get_next(b))
        QOR_background_set_save_flag(b, 1);
}

double GetWorldSize() {
    if (QOR_group_get_number_of_polygons(Doc().RootGroup) == 0)
        return 10000;
    double box[6] = {};
    QOR_group_get_bounding_box(Doc().RootGroup, box);
    double size = box[3] - box[0];
    if (box[4] - box[1] > size)
        size = box[4] - box[1];
    if (box[5] - box[2] > size)
        size = box[5] - box[2];
    return std::abs(size);
}

QString AddWorld(Form1& form, const QString& path, const Vector3D& location) {
    Doc().AddedWorldGrp = 0;
    if (path.isEmpty())
        return QString();
    try {
        const BusyCursor busy(form);
        const QString file = AbsoluteWorldPath(path);
        if (file == Doc().CurrentWorldFile) {
            MsgBox(gStr[9], vbOKOnly | vbInformation);
            return QString();
        }
        // Tracks and backgrounds that are out of the world now are deleted ones an undo record may
        // still bring back or delete for good: the fill must not put them back.
        const std::vector<int32_t> outOfWorld = trwCamTrackBK::TracksAndBackgroundsOutOfWorld();
        Doc().AddedWorldGrp =
            QOR_engine_add_world(EngineText(file).constData(), "",
                                 EngineText(WorldBitmapsFolder(file)).constData(), location.data());
        if (Doc().AddedWorldGrp == 0)
            return WhyNotLoaded(file);
        QOR_group_set_location(Doc().AddedWorldGrp, location.data());
        SetGroupPolOrientation(Doc().AddedWorldGrp);
        QOR_group_set_father_group(Doc().AddedWorldGrp, Doc().RootGroup);
        if (Doc().CameraMarkers)
            Doc().CameraMarkers->RemoveAll();
        if (Doc().LightMarkers)
            Doc().LightMarkers->RemoveAll();
        form.UpdateStatusBar();
        SceneTreeNodes& nodes = Doc().TreeNodes();
        nodes.PopulateCameras(outOfWorld);
        nodes.PopulateGroups();
        nodes.PopulateLights();
        PopulateTextures();
        Doc().WorldSize = GetWorldSize();
        form.mnu_Update();
        ReportUnreadPictures();
    } catch (...) {
        ReRaiseError(kForm, QStringLiteral("AddWorld"));
    }
    return QString();
}

void mnuNew_Click(Form1& form) {
    // The world of the entry being undone or redone must stay while it is replayed.
    if (RefuseWhileReplayingUndo(QStringLiteral("New")))
        return;
    ReportFailuresOf(kForm, "mnuNew_Click", [&] { NewWorld(form, false); });
}

void mnuOpenFile_Click(Form1& form) {
    if (RefuseWhileReplayingUndo(QStringLiteral("Open")))
        return;
    ReportFailuresOf(kForm, "mnuOpenFile_Click", [&] {
        if (AskToSaveChanges(form))
            LoadWorldWithOpenDialog(form);
    });
}

QString AddWorldAsCreation(Form1& form, const QString& path, const Vector3D& location, bool standOnLocation) {
    const EntityCensus before;
    const LoadedTextures::Census texturesBefore = LoadedTextures::InWorldNow();
    const QString refusal = AddWorld(form, path, location);
    const int32_t added = Doc().AddedWorldGrp;
    if (added == 0)
        return refusal;
    if (standOnLocation) {
        double size[3] = {};
        QOR_group_get_dimensions(added, size);
        const double lift[3] = {0, 0, size[2] / 2};
        QOR_group_move(added, lift, 0);
    }
    // Followed like any new entity: a panel left showing the former selection would apply its
    // fields to the added group.
    Sel().Select(EntityGroup, added);
    auto entry = NewUndoEntry(ActionCode::Create);
    entry->Record<ActionCreate>()->SetCreatedEntity(EntityGroup, added);
    // The file's cameras, lights, tracks and backgrounds go and come back with its group.
    entry->Record<ActionCreate>()->SetCreatedWith(before.AddedSince());
    // So do its bitmaps and 2D animations.
    LoadedTextures brought;
    brought.AddBroughtSince(texturesBefore);
    entry->Record<ActionCreate>()->SetLoadedTextures(std::move(brought));
    PushUndoEntry(std::move(entry));
    return QString();
}

void mnuAddWorld_Click(Form1& form) {
    ReportFailuresOf(kForm, "mnuAddWorld_Click", [&] {
        if (!form.WorldLoaded())
            return;
        const QString path = GetOpenedFile(form);
        if (path.isEmpty())
            return;
        const QString refusal = AddWorldAsCreation(form, path, Vector3D{0, 0, 0}, false);
        if (Doc().AddedWorldGrp == 0) {
            MsgBox(refusal.isEmpty() ? gStr[8] : gStr[8] + QLatin1Char('\n') + refusal,
                   vbOKOnly | vbInformation);
            return;
        }
        // The views show the world as it now is, the added one with its selection box.
        ::UpdateCameras();
    });
}

void mnuMRU_Click(Form1& form, int16_t index) {
    if (RefuseWhileReplayingUndo(QStringLiteral("Open")))
        return;
    ReportFailuresOf(kForm, "mnuMRU_Click", [&] {
        MostRecentUsedFiles* recent = form.RecentFilesList();
        if (!recent || !AskToSaveChanges(form))
            return;
        const QString path = recent->Path(index);
        if (LoadWorld(form, path))
            recent->ReorderMRUList(path, index);
        else
            recent->RemoveItem(index);
    });
}

void ConnectWorldDocumentCommands(Form1& form) {
    const auto connect = [&form](const char* name, void (*command)(Form1&)) {
        if (QAction* item = form.MenuItem(QString::fromLatin1(name)))
            QObject::connect(item, &QAction::triggered, &form, [&form, command] { command(form); });
    };
    connect("mnuNew", &mnuNew_Click);
    connect("mnuOpenFile", &mnuOpenFile_Click);
    connect("mnuAddWorld", &mnuAddWorld_Click);
    connect("mnuSave", &mnuSave_Click);
    connect("mnuSaveAs", &mnuSaveAs_Click);
    connect("mnuHold", &mnuHold_Click);
    connect("mnuFetch", &mnuFetch_Click);
    connect("mnuViewerMode", &mnuViewerMode_Click);
}

std::unique_ptr<MostRecentUsedFiles> CreateRecentFiles(Form1& form) {
    QMenu* file = form.Menu(QStringLiteral("mnuFile"));
    QAction* first = form.MenuItem(QStringLiteral("mnuMru_0"));
    if (!file || !first)
        return nullptr;
    return std::make_unique<MostRecentUsedFiles>(*file, *first,
                                                 [&form](int16_t index) { mnuMRU_Click(form, index); });
}

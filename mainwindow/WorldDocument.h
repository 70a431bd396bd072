#pragma once

#include "mainwindow/WorldSave.h"
#include "math/Maths.h"
#include "scene/Document.h"

#include <QString>
#include <cstdint>
#include <memory>

class Form1;
class MostRecentUsedFiles;

// The world document around the engine's world: which file it came from, its root group and
// size, the saved state of the undo stack and the viewport cameras. Paths are made absolute
// before use, so a bare file name finds its bitmaps beside it.


inline const QString kUntitledWorld = QStringLiteral("Untitled.wld");
inline const QString kRootGroupName = QStringLiteral("the_world");

// The world file dialog; "" when cancelled.
QString GetOpenedFile(Form1& form);
// Opens the chosen world; a world that opened goes to the top of the recent files.
void LoadWorldWithOpenDialog(Form1& form);
// Opens path as the current world. A load the engine refuses is reported and leaves the
// document, and the engine's world, as they were. Returns true when the world opened.
bool LoadWorld(Form1& form, const QString& path);
// Makes an empty world; SkipTemplates leaves out the template dialog.
void NewWorld(Form1& form, bool SkipTemplates);
// Drops the document; nothing happens while no world is loaded.
void UnloadWorld(Form1& form);
// Merges the world file at path into the open world at location; the outcome is
// AddedWorldGrp. Returns why the engine refused the file, in the interface language, or "".
QString AddWorld(Form1& form, const QString& path, const Vector3D& location);
// AddWorld as one creation, for File > Add World and a gallery model dropped on a view: the added
// group, lifted by half its height when standOnLocation so that it stands on the location,
// becomes the selection, followed like any new entity, and one undo entry takes it out again with
// the cameras, lights, tracks, backgrounds, bitmaps and 2D animations the file brought. The views
// are left to the caller to repaint.
QString AddWorldAsCreation(Form1& form, const QString& path, const Vector3D& location, bool standOnLocation);

// The largest extent of the root group's box; 10000 when it has no polygons.
double GetWorldSize();
// Finds or makes "the_world" and hangs every group without a father under it.
int32_t GetRootGroup();
// Every camera, track and background of the engine's world is saved again.
void SetAllSaveFlags();

// The one question before anything replaces or closes the world (open, recent file, drop, new,
// fetch, close, exit, the close box): "Save changes?" while the world has unsaved changes. Yes
// saves first; false means the command stops here (Cancel, or a save that did not happen).
bool AskToSaveChanges(Form1& form);

// The absolute form of a world path ("" stays "").
QString AbsoluteWorldPath(const QString& path);

// Whether Save may write over CurrentWorldFile: a file of a world extension that holds no DirectX
// mesh. A document opened from anything else has no world file yet, and its file must never be
// written over by a world.
bool CurrentWorldHasWorldFile();
// The name Save As starts with: the document's world file, "Untitled.wld", or for a document
// without one its file's folder and name with the world extension.
QString ProposedWorldFile();

// Menu commands.
void mnuNew_Click(Form1& form);
void mnuOpenFile_Click(Form1& form);
void mnuAddWorld_Click(Form1& form);
void mnuMRU_Click(Form1& form, int16_t index);

// Connects the File and Edit menu commands of the world document.
void ConnectWorldDocumentCommands(Form1& form);
// The recent-files list on the File menu, its entries opening their worlds.
std::unique_ptr<MostRecentUsedFiles> CreateRecentFiles(Form1& form);

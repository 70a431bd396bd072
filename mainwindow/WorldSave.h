#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>

class Form1;

// Writing the world document through the engine, and the File and Edit commands that save,
// hold, fetch or hand the world to the viewer.

// The engine's save flags of a world and of a gallery model.
inline constexpr int32_t WorldSaveFlags = 4611;
inline constexpr int32_t ModelSaveFlags = 579;

// Whether a save counts as saving the user's document: Hold and Viewer Mode write copies
// elsewhere, so the user's own file still has unsaved changes after them.
enum class SaveMarking { MarkSaved, KeepUnsaved };

// Writes Group and everything under it to File with its bitmaps in "bitmaps" beside it (or in the
// folder of that name in another letter case where only such a one is there, as the open looks
// there). Saves into one folder, from this editor, another one or any program on the engine, take
// turns: a save that finds another under way waits for it, telling the user in the status line,
// and fails with a message saying so when the user stops waiting. The engine writes into a fresh
// temporary folder beside the target (temporary folders that killed saves left there are taken
// back and removed first); the bitmaps and then the world file are moved into place only when
// everything was written, through a journal, so that a save killed part-way leaves the old world
// whole. Hidden groups are saved enabled and hidden again afterwards. Any failure is reported to
// the user in the interface language, leaves the unsaved mark and returns false; every file the
// save would have replaced is then the old one.
bool QorEngineSave(Form1& form, const QString& File, int32_t Group, int32_t Flags,
                   SaveMarking marking = SaveMarking::MarkSaved);

// The caption: title, " [", the file and "]", with "*]" while changes are unsaved.
void SetCaption(Form1& form);
// The save dialog, starting with the current file's name; "" when cancelled.
QString GetSaveAsFile(Form1& form);

// Hold's file, Viewer Mode's world and the viewer program, all in the program folder.
QString HoldFile();
QString ViewerWorldFile();
QString ViewerProgram();
inline const QString kViewerProgramName = QStringLiteral("orvane-viewer");

// Menu commands; each reports its own failures.
void mnuSave_Click(Form1& form);
void mnuSaveAs_Click(Form1& form);
void mnuHold_Click(Form1& form);
void mnuFetch_Click(Form1& form);
void mnuViewerMode_Click(Form1& form);
// After a failure the editor could not place: the world as it is now, saved to a file the user
// picks that does not exist yet; the open world's file and its unsaved mark stay as they were.
// Reports its own failures.
void SaveWorldToNewFile(Form1& form);

// Tests step into a save at these points to make it fail part-way, or to end it there as a kill
// would: before the engine writes, before the files move into place, once every file is handed
// over to the engine's save journal, and once the save stands. The journal's own steps are the
// engine's (its save journal's step hook).
enum class SaveStage { BeforeEngineSave, BeforeMovingIntoPlace, HandedOver, Committed };
void SetSaveStageHook(std::function<void(SaveStage stage, const QString& tempFolder)> hook);

// How long a save waits for another save into its folder before it asks the user whether to wait
// on (20 seconds; tests ask at once).
void SetSaveWaitPatience(std::chrono::milliseconds patience);

#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class Form1;

// The current world's file, "Untitled.wld" for a new one, and its root group.
extern QString CurrentWorldFile;
extern int32_t RootGroup;

// Stand-ins for opening, making, unloading and saving the world document: they only keep the
// window's world flag, the caption and the save marker.
bool LoadWorld(Form1& form, const QString& path);
void NewWorld(Form1& form, bool noTemplate);
void UnloadWorld(Form1& form);
void mnuSave_Click(Form1& form);

// Tests stand in for the save, which does not exist yet, to make it complete or fail.
void SetSaveStandInAction(std::function<void()> action);

// Stand-ins for the open dialog, hold and fetch.
void LoadWorldWithOpenDialog(Form1& form);
void mnuHold_Click(Form1& form);
void mnuFetch_Click(Form1& form);

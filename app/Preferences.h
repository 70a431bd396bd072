#pragma once

#include "app/Notifier.h"

#include <QString>
#include <cstdint>

// The application-wide preference values. They hold the factory values until LoadPreferences
// reads the settings store; afterwards only the preferences window's Apply changes them.
extern double CamLightObjRelativeSize;   // "CamLightObjRelativeSize", 35
extern double TransformGizmoSensitivity; // "TransformGizmoSensitivity", 50
extern double MoveStep;                  // "MoveStep", 100
extern double rotateStep;                // "rotateStep" (written "RotateStep"), 45
extern double scaleStep;                 // "ScaleStep", 2
extern int32_t SignificantDecimals;      // "SignificantDecimals", 2
extern int32_t StartUpGrid;              // "StartUpGrid", 1
extern int32_t StartUpGridSnap;          // "StartUpGridSnap", 1
extern uint8_t ErrLogBeepVal;            // "ErrLogBeepVal", 255; also given to gErrLog
// "Expert Mode Startup" as the main window read it at its first activation.
extern bool ExpertModeStartup;

inline const QString kPrefrencesSection = QStringLiteral("Prefrences");

// Reads every preference above (but ExpertModeStartup) from the settings store and binds the
// stored interface language. A stored text that is not a value of the key's kind leaves the
// key at its factory value and is logged as a warning; the start goes on.
void LoadPreferences();

// The preferences window applied its values: what the viewports draw may differ (grid density,
// decimals, steps), so the main window paints them again.
Notifier<>& PreferencesApplied();

// Readers of the keys that their users read when they are created. Each gives the factory value
// for a missing key and for a text that is not a value of the key's kind.
// "MaxUndoRedo": 20 also for exactly "0"; any other number is rounded to a whole one (a half to
// the even one), and a limit below 1 counts as 1.
int32_t ReadMaxUndoRedo();
// "GridDensity": 40.
int32_t ReadGridDensity();
// "Expert Mode Startup": True; the words True and False in any case, or a number (0 is False).
bool ReadExpertModeStartup();
// "Show Tips at Startup": 1.
int32_t ReadShowTipsAtStartup();

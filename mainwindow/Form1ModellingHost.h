#pragma once

// The main window's side of the modelling tools (ModellingHost): installed while the main window
// lives, so the tools reach the focused viewport, its cursor and the repaints.
void InstallForm1ModellingHost();
void RemoveForm1ModellingHost();

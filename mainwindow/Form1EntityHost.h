#pragma once

// The main window's side of the entity commands (EntityHost): installed while the main window
// lives, with the entities' life cycle for the undo records, so the commands and the records reach the
// dispatcher, the trees and the panels.
class QWidget;

void InstallForm1EntityHost(QWidget* mainWindow);
void RemoveForm1EntityHost();

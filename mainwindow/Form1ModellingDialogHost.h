#pragma once

// The main window's side of the modelling dialogs (ModellingDialogHost): installed while the main
// window lives.
class Form1;

void InstallForm1ModellingDialogHost(Form1& form);
void RemoveForm1ModellingDialogHost();

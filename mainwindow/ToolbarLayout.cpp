#include "mainwindow/ToolbarLayout.h"

void SaveOriginalStateOfAllFormTlbrs() {}
void SaveToolbars() {}
void RestoreToolbars() {}
void ResetToolbar() {}

#include "selection/formSelectionWindow.h"

int32_t formSelectionWindow::MenuIndex = 0;

void formSelectionWindow::SetSelectionType(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void formSelectionWindow::ShowModal(QWidget*) {}

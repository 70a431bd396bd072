#include "mainwindow/formTemplate.h"

void formTemplate::ShowModal(Form1&) {}

// The main window's side of the track commands' host interface: the viewports' cursor, the tool
// mode and the focused viewport's grid, which the track commands may not reach themselves.
#include "mainwindow/Form1.h"
#include "viewport/Grid.h"
#include "viewport/ViewportServices.h"

void Form1::SetViewportCursor(const QString& name) {
    ::picWinSetMousePtr(name);
}

void Form1::SelectToolMode(int toolMode) {
    ::SetToolMode(toolMode);
}

Vector3D Form1::SnapOnFocusedGrid(int32_t x, int32_t y) {
    Vector3D p{};
    if (Grid* grid = ViewportGrids.at(static_cast<size_t>(PicBoxFocused)).get())
        grid->Snap(x, y, p);
    return p;
}

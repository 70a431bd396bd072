/*
 * Fills and empties the shared pen list, where a pen is known by its index alone: red of width 2
 * is OverlayPens[4], so reordering the specs changes what the viewports draw.
 */
#include "scene/OverlayPens.h"

std::vector<QPen> OverlayPens;

void CreateOverlayPens() {
    struct PenSpec {
        QColor colour;
        int width;
    };
    const PenSpec specs[] = {
        {QColor(255, 255, 255), 1}, {QColor(255, 0, 0), 1},   {QColor(0, 255, 0), 1},
        {QColor(0, 0, 255), 1},     {QColor(255, 0, 0), 2},   {QColor(0, 255, 0), 2},
        {QColor(0, 0, 255), 2},     {QColor(255, 255, 0), 1}, {QColor(255, 255, 0), 2},
        {QColor(122, 122, 122), 1}, {QColor(0, 0, 0), 1},     {QColor(0, 0, 0), 1},
    };
    // Makes a repeated call rebuild the list instead of appending twelve more.
    OverlayPens.clear();
    for (const PenSpec& s : specs)
        OverlayPens.emplace_back(QBrush(s.colour), s.width, Qt::SolidLine);
}

void DeleteOverlayPens() {
    OverlayPens.clear();
}

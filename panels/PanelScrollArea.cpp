/*
 * Lets the content follow the area's width, so a horizontal bar is never needed.
 */
#include "panels/PanelScrollArea.h"

PanelScrollArea::PanelScrollArea(QWidget* parent, const QString& name) : QScrollArea(parent) {
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

#pragma once

#include <QScrollArea>

// The scroll area of a workspace panel that can be taller than its tab leaves it: the content
// fills the area's width and at least its height, and the vertical bar shows only while the
// content needs more height than the area has, scrolling it to its end and no further.
class PanelScrollArea : public QScrollArea {
    Q_OBJECT
public:
    PanelScrollArea(QWidget* parent, const QString& name);
};

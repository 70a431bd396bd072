#pragma once

#include <QCursor>
#include <QString>
#include <QStringList>

// The viewports' own cursors: 32 by 32 pictures drawn here once, each with its hot spot, looked
// up by key ("Select", "Pointer", "Rotate", "Move", "Scale", "Zoom", "Pan", "Revolve",
// "Move Camera", "Roll Camera", "Cross hair", "CutPol1", "CutPol2", "Align Mode",
// "Align Target").
class ViewportCursors {
public:
    static QStringList Keys();
    // The cursor of key; an unknown key raises "Element not found".
    static const QCursor& Cursor(const QString& key);
};

// The focused viewport shows the transform cursor of the mode (Move, Rotate, Scale); in other
// modes nothing changes.
void SetMousePointer();
// All four viewports show the default arrow.
void ResetMousePointer();

#pragma once

#include <QIcon>
#include <QString>

class QToolBar;

// The pictures of the main window's tool bar buttons and workspace tabs: scalable drawings among
// the program's resources, so they stay sharp at every screen scale. Drawing them needs Qt's SVG
// support; where it is missing a picture comes back null and its control shows its caption.
class ButtonPictures {
public:
    // The picture of the tool bar button with key ("Zoom Extents All"), null when it cannot be
    // drawn.
    static QIcon ToolButton(const QString& key);
    // The picture of a workspace tab by its name ("groups", "edit-group", "cameras", "textures",
    // "gallery", "lights"), null when it cannot be drawn.
    static QIcon WorkspaceTab(const QString& name);
    // A key as the name of its picture: lower case, every run of other characters than letters
    // and digits one hyphen ("Min/Max Toggle" is "min-max-toggle").
    static QString NameOfKey(const QString& key);
    // A bar whose every button has its picture shows pictures; one that lacks any shows its
    // buttons' captions, so no button is ever blank.
    static void ShowPicturesOrCaptions(QToolBar& bar);
};

#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

// The workspace panel's image list: the fourteen 13 by 13 pictures of the scene, textures and
// gallery trees, drawn here, by key in this order: "Folder", "Texture", "FolderOpen", "Group",
// "Group Invisible", "Pol", "Pol Invisible", "Cam", "Cam Invisible", "Background", "Track",
// "Gallery", "Light", "Light Invisible". Each invisible picture is its visible one faded to
// grey, so a hidden entity reads as the same kind at a glance.
class imgLstWorkSpace {
public:
    static constexpr int kSize = 13;

    static const QStringList& Keys();
    // The picture of key; an unknown key raises "Element not found" (35601).
    static QIcon Picture(const QString& key);
};

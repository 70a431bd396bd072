#pragma once

#include <QString>
#include <cstdint>

// Stand-in for the camera, track and background tree: how many scene cameras its "CAMERA"
// folder lists.
int32_t CameraFolderChildCount();
// Stand-in for the key of the tree's selected node ("Camera" and the handle for a scene camera),
// empty while no node is selected, and for selecting the node of a key.
QString trwCamTrackBK_SelectedKey();
void trwCamTrackBK_SelectKey(const QString& key);

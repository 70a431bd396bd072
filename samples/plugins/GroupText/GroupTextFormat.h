#pragma once

#include "plgfrk/PlgFrk.h"

#include <QString>
#include <cstdint>

// The group text format of FORMAT.md: one group's polygons and their points, written and read
// through the host's engine pass-throughs. Progress goes to the host's status bar; a host
// without the progress services still gets the work done.

// Writes group (with its sub-groups' polygons) to the file at path.
PlgFrkStatus ExportGroupText(IZULtoPlgFrk& host, int32_t group, const QString& path);
// Reads the file at path into a new group below the root group; *group receives its handle.
// Nothing is made when the file cannot be read.
PlgFrkStatus ImportGroupText(IZULtoPlgFrk& host, const QString& path, int32_t rootGroup, int32_t* group);

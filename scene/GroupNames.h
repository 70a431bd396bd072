#pragma once

#include <QString>
#include <cstdint>

// A group name no group bears yet: text itself when it is free, else text followed by the first
// free two-digit number from 01 (text01, text02, ..., text99, text100, ...).
QString GetNewGrpNameFrmGivenStr(const QString& text);

// Renames the group in the engine and its node in the group tree, and returns the name the
// engine holds afterwards (what the node then shows). The name is not made unique. A group
// without a node raises the tree's failure and keeps its name.
QString GrpSetName(int32_t group, const QString& name);

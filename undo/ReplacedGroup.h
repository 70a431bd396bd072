#pragma once

#include <cstdint>

// The group a command replaces by a group made from it (triangulate, reduce, displace, bend), with
// what putting it back needs: its father and whether it was hidden. Read before the group leaves
// the world, which disables it whether hidden or not. Both the commands and the record of code 22
// (ActionReplaceGrp) put it back.
struct ReplacedGroup {
    int32_t group = 0;
    int32_t father = 0;
    bool hidden = false;
};

// The group as it is in the world now.
ReplacedGroup ReplacedGroupOf(int32_t group);

// Brings the group back under its father, hidden again when it was hidden.
void PutBackReplacedGroup(const ReplacedGroup& replaced);

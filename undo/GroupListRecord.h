#pragma once

#include <cstdint>
#include <vector>

// The groups of SelObjects in their order, as the grouping records keep them.
std::vector<int32_t> CurrentSelectionGroups();
// The groups become the multiple selection (kind 6, SelObjects holding them in order).
void SelectGroups(const std::vector<int32_t>& groups);

// The two halves that grouping and ungrouping records replay. Dissolve: group becomes the
// selection and is ungrouped (its sub groups go to its father; it leaves the world). Regroup:
// group comes back under father and the groups are put below it again, group selected.
void DissolveGroup(int32_t group);
void RegroupUnder(int32_t group, int32_t father, const std::vector<int32_t>& groups);

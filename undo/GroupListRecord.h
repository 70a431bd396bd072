#pragma once

#include <cstdint>
#include <vector>

// The groups of SelObjects in their order, as the grouping records keep them.
std::vector<int32_t> CurrentSelectionGroups();
// The groups become the multiple selection (kind 6, SelObjects holding them in order).
void SelectGroups(const std::vector<int32_t>& groups);

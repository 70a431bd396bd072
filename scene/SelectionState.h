#pragma once

#include <cstdint>

// Stand-in for the current and previous selection: kind 0 and handle 0 mean nothing.
extern int32_t SelectedEntityType;
extern int32_t SelectedEntity;

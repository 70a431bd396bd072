#pragma once

#include <cstdint>

// The root group "the_world" of the loaded world: father of every group that has no other. The
// world document finds or makes it when a world is opened or made.
extern int32_t RootGroup;

#pragma once

#include <cstdint>

// Limits the engine's drawing to one group for its lifetime; the whole world is drawn again
// on every path, errors included.
class RenderOnlyGroup {
public:
    explicit RenderOnlyGroup(int32_t group);
    ~RenderOnlyGroup();
    RenderOnlyGroup(const RenderOnlyGroup&) = delete;
    RenderOnlyGroup& operator=(const RenderOnlyGroup&) = delete;
};

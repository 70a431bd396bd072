#pragma once

#include <cstdint>

// Moves a group to (0, 0, 0) for its lifetime and puts it back where it was on every path,
// errors included: a model is saved centred on the origin without moving it in the world.
class GroupAtOrigin {
public:
    explicit GroupAtOrigin(int32_t group);
    ~GroupAtOrigin();
    GroupAtOrigin(const GroupAtOrigin&) = delete;
    GroupAtOrigin& operator=(const GroupAtOrigin&) = delete;

private:
    int32_t group_;
    double location_[3] = {};
};

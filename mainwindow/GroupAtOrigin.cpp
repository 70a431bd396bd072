#include "mainwindow/GroupAtOrigin.h"

#include "engine/Qor.h"

GroupAtOrigin::GroupAtOrigin(int32_t group) : group_(group) {
    QOR_group_get_location(group_, &location_[0], &location_[1], &location_[2]);
    const double origin[3] = {0, 0, 0};
    QOR_group_set_location(group_, origin);
}

GroupAtOrigin::~GroupAtOrigin() {
    try {
        QOR_group_set_location(group_, location_);
    } catch (...) {
        // A destructor must not throw; an engine that is gone holds no group to put back.
    }
}

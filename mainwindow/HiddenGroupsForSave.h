#pragma once

#include <cstdint>
#include <vector>

// Hidden is a state of the editor only: a saved world holds every group under the root group
// enabled. For its lifetime this guard enables the disabled groups inside the root group;
// releasing it disables them again and marks their tree nodes hidden, on every path out of a
// save. Groups outside the root group (deleted ones) stay disabled and out of the file.
class HiddenGroupsForSave {
public:
    explicit HiddenGroupsForSave(int32_t rootGroup);
    ~HiddenGroupsForSave();
    HiddenGroupsForSave(const HiddenGroupsForSave&) = delete;
    HiddenGroupsForSave& operator=(const HiddenGroupsForSave&) = delete;

    const std::vector<int32_t>& EnabledForSaveGrps() const { return enabled_; }

private:
    std::vector<int32_t> enabled_;
};

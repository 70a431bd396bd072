#pragma once

#include <cstdint>
#include <memory>

// Stand-in for the set of selected groups, cameras, lights and tracks.
class MultipleSelection {
public:
    void Reset() {}
    int32_t NumOfGrps() const { return 0; }
    int32_t GetGrp(int32_t i) const;
};

// The previous and the current multiple selection; the main window creates and releases them.
extern std::unique_ptr<MultipleSelection> PrevSelObjects;
extern std::unique_ptr<MultipleSelection> SelObjects;

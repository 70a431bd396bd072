#pragma once

#include <cstdint>
#include <vector>

// The entries shared by the camera and the light marker tables: each pairs a scene entity with
// the marker group that shows it. Entries are numbered from 1 in the order they were appended;
// look-ups take the first match. The table deletes marker groups, never the entities.
class MarkerTable {
public:
    struct Pair {
        int32_t Grp = 0;
        int32_t Entity = 0;
    };

    void Append(int32_t entity, int32_t group);
    // Deletes the entity's first marker and its entry; later entries move down one place.
    bool Remove(int32_t entity);
    // Deletes every marker and empties the table.
    void RemoveAll();
    // Disables (flag 1) or enables (flag 0) the entity's marker; false when it has none.
    bool HideUnhide(int32_t entity, int32_t flag);
    // Scales the entity's marker by factor on all axes; false when it has none.
    bool ScaleGrp(int32_t entity, double factor);

    // The first entry of the entity, null when it has none.
    Pair* Find(int32_t entity);
    const Pair* Find(int32_t entity) const;
    // The entity a marker group stands for, 0 when the group is no marker.
    int32_t EntityOf(int32_t group) const;
    // The entity's marker group, 0 when it has none.
    int32_t GroupOf(int32_t entity) const;
    // Entry index (1 to Count(); 0 gives zeros once anything was added); another index raises
    // error 9.
    const Pair& Entry(int32_t index) const;
    int32_t Count() const { return count_; }

    // A new marker's size in world units per model unit. A world measured as 0 still gets a
    // marker of some size, which the engine can scale and the viewports can measure.
    static double ScaleForWorld();

private:
    // Entry 0 is never used; the vector stays empty until the first Append.
    std::vector<Pair> pairs_;
    int32_t count_ = 0;
};

#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The stored normals of the points of some groups (their sub-groups included) whose length is not
// 1, read before a scaling or a mirroring. The engine gives the normals it transforms unit
// length, so the inverse transform brings a unit normal back but not one of another length (the
// primitives' normals, extruded sides): Restore writes those back exactly.
class StoredNormals {
public:
    // Adds the normals of the group's points.
    void Read(int32_t group);
    // Writes every normal read back to its point; points deleted since are passed over.
    void Restore() const;

    bool Empty() const { return normals_.empty(); }

private:
    // The engine keeps normals in single precision, so a float holds one exactly.
    struct Normal {
        int32_t point = 0;
        std::array<float, 3> normal{};
    };
    std::vector<Normal> normals_;
};

// The normals of the entity a scaling works on: a group, or the groups of a multiple selection
// (kind 6, SelObjects); nothing for other kinds.
StoredNormals StoredNormalsOf(int32_t kind, int32_t handle);

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class BoundingBox;

// A set of selected groups, cameras, lights and tracks, each kind in order of addition and
// each handle at most once. The set owns one BoundingBox per group, box i belonging to group i;
// the handles are the engine's and the set never creates or deletes engine objects. Members are
// numbered from 1; index 0 reads 0.
class MultipleSelection {
public:
    MultipleSelection();
    ~MultipleSelection();
    MultipleSelection(const MultipleSelection&) = delete;
    MultipleSelection& operator=(const MultipleSelection&) = delete;

    int32_t NumOfGrps() const { return static_cast<int32_t>(grps_.size()); }
    int32_t NumOfCams() const { return static_cast<int32_t>(cams_.size()); }
    int32_t NumOfLights() const { return static_cast<int32_t>(lights_.size()); }
    int32_t NumOfTracks() const { return static_cast<int32_t>(tracks_.size()); }
    int32_t TotalEntities() const { return NumOfGrps() + NumOfCams() + NumOfLights() + NumOfTracks(); }

    // Adding a member already present changes nothing. A group's box captures the group as it
    // is now, until InitializeBndBoxes.
    void AddGrpHandles(int32_t group);
    void AddLightHandles(int32_t light);
    void AddCamHandles(int32_t camera);
    void AddTrackHandles(int32_t track);

    // Removing an absent member changes nothing; the others keep their order.
    void RemoveGrp(int32_t group);
    void RemoveLight(int32_t light);
    void RemoveCam(int32_t camera);
    void RemoveTrack(int32_t track);

    // Member i (1 to the count); 0 for index 0; error 9 outside 0 to the count.
    int32_t GetGrp(int32_t i) const;
    int32_t GetLight(int32_t i) const;
    int32_t GetCam(int32_t i) const;
    int32_t GetTrack(int32_t i) const;

    // Empties every list and releases every box.
    void Reset();

    // Draws the groups' boxes (as last captured) or wireframes, first to last, over the viewport
    // being painted.
    void DrawGrpBndBoxes(int16_t viewport) const;
    void DrawGrpsWires(int16_t viewport) const;

    // Captures every group's present location, size and orientation again; callers use it after
    // moving, turning, scaling or aligning the members.
    void InitializeBndBoxes();

private:
    std::vector<int32_t> grps_;
    std::vector<int32_t> cams_;
    std::vector<int32_t> lights_;
    std::vector<int32_t> tracks_;
    std::vector<std::unique_ptr<BoundingBox>> grpBndBoxes_;
};

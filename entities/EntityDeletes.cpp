/*
 * Routes the calls of the undo records to the matching delete functions by entity kind. Groups go
 * straight to the document, single entities of the other kinds through their own functions, and
 * multiple selections to the free functions of the same names. The object holds no state, and a
 * kind without a case is ignored silently.
 */
#include "entities/EntityDeletes.h"

#include "entities/EntityDelete.h"
#include "entities/MultipleDelete.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "undo/EntityLifeCycle.h"

namespace {

class Deletes : public EntityLifeCycle {
public:
    // Tracks and backgrounds also clear the selection and repaint inside their functions; for
    // cameras and lights that is left to the caller.
    void FakeDelete(int32_t kind, int32_t handle) override {
        switch (kind) {
        case EntityGroup: {
            const int32_t groups[] = {handle};
            Doc().RemoveGroups(groups);
            break;
        }
        case EntityCamera:
            FakeDeleteCamera(handle);
            break;
        case EntityTrack:
            FakeDeleteTrack(handle);
            break;
        case EntityLight:
            FakeDeleteLight(handle);
            break;
        case EntityBackground:
            FakeDeleteBkg(handle);
            break;
        default:
            break;
        }
    }
    // Only a group uses father; the other kinds come back without one.
    void UnDelete(int32_t kind, int32_t handle, int32_t father) override {
        switch (kind) {
        case EntityGroup: {
            const int32_t groups[] = {handle};
            Doc().AddGroups(groups, father);
            break;
        }
        case EntityCamera:
            UnDeleteCamera(handle);
            break;
        case EntityTrack:
            UnDeleteTrack(handle);
            break;
        case EntityLight:
            UnDeleteLight(handle);
            break;
        case EntityBackground:
            UnDeleteBkg(handle);
            break;
        default:
            break;
        }
    }
    void DeletePermanently(int32_t kind, int32_t handle) override {
        switch (kind) {
        case EntityGroup:
            DeleteGroupPermanently(handle);
            break;
        case EntityCamera:
            DeleteCameraPermanently(handle);
            break;
        case EntityTrack:
            DeleteTrackPermanently(handle);
            break;
        // Lights and backgrounds end here, so releasing their record deletes nothing.
        default:
            break;
        }
    }
    // The leading :: picks the free function; without it the method would call itself without end.
    void FakeDeleteMultiple() override { ::FakeDeleteMultiple(); }
    void UnDeleteMultiple(const MultipleSelection& set, std::span<const int32_t> fathers) override {
        ::UnDeleteMultiple(set, fathers);
    }
    void DeleteMultiplePermanently(const MultipleSelection& set) override {
        ::DeleteMultiplePermanently(set);
    }
};

} // namespace

EntityLifeCycle& EntityDeletes() {
    // Built on the first call and shared by all callers, so the reference stays valid between
    // calls.
    static Deletes deletes;
    return deletes;
}

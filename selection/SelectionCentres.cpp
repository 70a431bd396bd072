/*
 * Averages the positions of the selected groups, cameras and lights into the shared
 * SelObjsAvgCenter, taking handles from SelObjects and positions from the engine.
 */
#include "selection/SelectionCentres.h"

#include "app/ErrorHandling.h"
#include "engine/Qor.h"
#include "scene/MultipleSelection.h"
#include "scene/SelectionArrays.h"

namespace {
const QString kForm = QStringLiteral("Form1");
} // namespace

void ComputeSelObjsAvgCenter() {
    TraceFailuresOf(kForm, "ComputeSelObjsAvgCenter", [] {
        if (!SelObjects)
            return;
        const MultipleSelection& set = *SelObjects;
        // The divisor must count exactly the kinds summed below, or the mean shifts.
        const int32_t placed = set.NumOfGrps() + set.NumOfCams() + set.NumOfLights();
        if (placed == 0)
            return;
        Vector3D sum{};
        Vector3D p{};
        // Adds whatever p holds now, so it must run after each engine call, before the next
        // overwrites p.
        const auto add = [&] {
            for (int k = 0; k < 3; ++k)
                sum[k] += p[k];
        };
        // Members are numbered from 1 up to and including the count.
        for (int32_t i = 1; i <= set.NumOfGrps(); ++i) {
            QOR_group_get_rotate_reference_point(set.GetGrp(i), p.data());
            add();
        }
        for (int32_t i = 1; i <= set.NumOfCams(); ++i) {
            QOR_camera_get_location1(set.GetCam(i), p.data());
            add();
        }
        for (int32_t i = 1; i <= set.NumOfLights(); ++i) {
            QOR_light_get_location(set.GetLight(i), p.data());
            add();
        }
        // A group at x = 2 and a light at x = 6 give 8 / 2 = 4.
        for (int k = 0; k < 3; ++k)
            SelObjsAvgCenter[k] = sum[k] / placed;
    });
}

void ComputeSelPtsAvgCenter() {}
void UpdateSelPolsRelatedPtsArray() {}
void ComputeSelPolsAvgCenter() {}

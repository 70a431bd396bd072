#pragma once

// Groups laid out along x for selection tests, and reading back which boxes a set draws.
#include "engine/Qor.h"
#include "math/Maths.h"
#include "scene/MultipleSelection.h"
#include "tests/scene/OverlayRecorder.h"

#include <cstdint>
#include <vector>

// A group of one 2 × 2 square in the plane z = 0, centred on (x, 0, 0).
inline int32_t SquareGroupAt(double x, const char* name = "square") {
    const int32_t group = QOR_group_create(name);
    const int32_t pol = QOR_polygon_create();
    QOR_polygon_set_group(pol, group);
    const double corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const auto& c : corners) {
        const double rec[6] = {x + c[0], c[1], 0, 0, 0, 0};
        QOR_polygon_add_point(pol, rec);
    }
    return group;
}

// The x of the centre of every box the set draws, in drawing order.
inline std::vector<double> DrawnBoxCentresX(const MultipleSelection& set) {
    OverlayRecorder rec;
    set.DrawGrpBndBoxes(0);
    std::vector<double> centres;
    for (std::size_t first = 0; first + 12 <= rec.edges.size(); first += 12) {
        double sum = 0;
        for (std::size_t e = first; e < first + 12; ++e)
            sum += rec.edges[e].first[0] + rec.edges[e].second[0];
        centres.push_back(sum / 24);
    }
    return centres;
}

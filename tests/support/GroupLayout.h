#pragma once

// Where the polygons of the world stand: every group below root, in the order of the world's
// walk, with its father, its location and its own polygons in the order its walk gives them.
// Two layouts compare equal when every polygon is in the same group at the same place and every
// group stands where it stood.
#include "engine/Qor.h"

#include <cstdint>
#include <string>

inline std::string GroupLayout(int32_t root) {
    std::string text;
    for (int32_t g = QOR_group_get_first_included_group(root); g != 0;
         g = QOR_group_get_next_included_group(root, g)) {
        double x = 0, y = 0, z = 0;
        QOR_group_get_location(g, &x, &y, &z);
        text += "group " + std::to_string(g) + " in " + std::to_string(QOR_group_get_father_group(g)) +
                " at " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + ":";
        for (int32_t p = QOR_group_get_first_polygon(g); p != 0; p = QOR_group_get_next_polygon(g, p))
            if (QOR_polygon_get_group(p) == g)
                text += " " + std::to_string(p);
        text += "\n";
    }
    return text;
}

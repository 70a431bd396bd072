/*
 * Copies the position and normal of given points and sends them back on request. ReadAgain
 * refreshes the copies for the same handles, in the same order.
 */
#include "undo/PointStates.h"

#include "engine/Qor.h"

namespace {

void ReadState(int32_t point, Vector3D& xyz, Vector3D& normal) {
    QOR_point_get_xyz(point, xyz.data());
    QOR_point_get_normal(point, normal.data());
}

} // namespace

void PointStates::Read(std::span<const int32_t> points) {
    states_.clear();
    states_.reserve(points.size());
    for (const int32_t point : points) {
        State s;
        s.point = point;
        ReadState(point, s.xyz, s.normal);
        states_.push_back(s);
    }
}

void PointStates::ReadAgain() {
    for (State& s : states_)
        ReadState(s.point, s.xyz, s.normal);
}

void PointStates::Write() const {
    for (const State& s : states_) {
        // Set without a comparison and before the normal is read, so the test below sees any
        // change this call makes to the normal.
        QOR_point_set_xyz(s.point, s.xyz.data());
        // A world without stored normals would get room for them from a zero one.
        Vector3D now{};
        QOR_point_get_normal(s.point, now.data());
        if (now != s.normal)
            QOR_point_set_normal(s.point, s.normal.data());
    }
}

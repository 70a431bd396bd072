#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace kestrom {

// The brightness given to points, by handle (a point without one has none, read as 0). Keeps
// count of the points whose brightness changes their light, so that a picture of a world whose
// points all keep their full light (brightness 100, the usual value in world files) looks none
// up: after a load every point has a new handle, and a look-up per corner in a map of millions
// was a good part of the first frame.
class PointBrightness {
public:
    using Map = std::unordered_map<uint32_t, double>;

    // The factor a brightness scales the light by.
    static double Factor(double value) { return value > 0 ? value / 100.0 : 1.0; }

    const double* Find(uint32_t handle) const {
        const auto it = values_.find(handle);
        return it == values_.end() ? nullptr : &it->second;
    }
    void Set(uint32_t handle, double value);
    void Erase(uint32_t handle);
    void Clear();
    bool Empty() const { return values_.empty(); }
    // Some point's brightness makes its light other than full.
    bool AnyDims() const { return dims_ != 0; }
    Map::const_iterator begin() const { return values_.begin(); }
    Map::const_iterator end() const { return values_.end(); }

private:
    static bool Dims(double value) { return Factor(value) != 1.0; }

    Map values_;
    size_t dims_ = 0;
};

} // namespace kestrom

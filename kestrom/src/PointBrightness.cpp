#include "PointBrightness.h"

namespace kestrom {

void PointBrightness::Set(uint32_t handle, double value) {
    const auto [it, added] = values_.try_emplace(handle, value);
    if (!added) {
        dims_ -= Dims(it->second) ? 1 : 0;
        it->second = value;
    }
    dims_ += Dims(value) ? 1 : 0;
}

void PointBrightness::Erase(uint32_t handle) {
    const auto it = values_.find(handle);
    if (it == values_.end())
        return;
    dims_ -= Dims(it->second) ? 1 : 0;
    values_.erase(it);
}

void PointBrightness::Clear() {
    values_.clear();
    dims_ = 0;
}

} // namespace kestrom

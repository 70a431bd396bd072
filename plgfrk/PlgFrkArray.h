#pragma once

#include <array>
#include <cstdint>

// An array as it crosses the host interface: the plug-in's own storage, described by its
// number of dimensions and, per dimension, the lower bound and the count of its indices. The
// host never copies it: the engine reads and writes the plug-in's elements from index 0 on.
//
// data points at the element of the lowest indices; dimension 0 varies fastest. A descriptor
// with no dimensions (the default) stands for an array that has not been given any.
template <class T> struct PlgFrkArray {
    struct Bound {
        int32_t lower = 0;
        int32_t count = 0;
    };
    static constexpr int32_t kMaxDimensions = 4;

    T* data = nullptr;
    int32_t dimensions = 0;
    std::array<Bound, kMaxDimensions> bounds{};

    // One dimension, indices lower to lower + count - 1.
    static PlgFrkArray OneDimension(T* data, int32_t count, int32_t lower = 0) {
        PlgFrkArray a;
        a.data = data;
        a.dimensions = 1;
        a.bounds[0] = {lower, count};
        return a;
    }
    // Two dimensions, indices lower0.. by lower1.., count0 * count1 elements.
    static PlgFrkArray TwoDimensions(T* data, int32_t count0, int32_t count1, int32_t lower0 = 0,
                                     int32_t lower1 = 0) {
        PlgFrkArray a;
        a.data = data;
        a.dimensions = 2;
        a.bounds[0] = {lower0, count0};
        a.bounds[1] = {lower1, count1};
        return a;
    }
    // The whole of a container with contiguous storage (std::vector, std::array, QVector),
    // indexed from 0.
    template <class Container> static PlgFrkArray Of(Container& c) {
        return OneDimension(c.data(), static_cast<int32_t>(c.size()));
    }
};

using PlgFrkIntArray = PlgFrkArray<int32_t>;
using PlgFrkDoubleArray = PlgFrkArray<double>;
using PlgFrkByteArray = PlgFrkArray<uint8_t>;

#pragma once

#include <cstdint>

// A small world for tests: a closed unit cube of six outward-facing quads (group "cube") inside
// a group "parent", centred at `centre` with edge `size`. The engine is closed first, so every
// test starts from an empty world. Calls the engine by name, so it serves tests that link the
// engine library directly and tests that go through the editor's engine layer alike.
class CubeWorld {
public:
    explicit CubeWorld(double cx = 0, double cy = 0, double cz = 0, double size = 2);
    ~CubeWorld();

    int32_t parent = 0;
    int32_t cube = 0;
    int32_t faces[6] = {};
};

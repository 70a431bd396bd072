/*
 * Draws numbers from a replaceable source or, while none is set, from one 64-bit Mersenne Twister
 * that all callers share.
 */
#include "app/SharedRandom.h"

#include <chrono>
#include <random>
#include <utility>

namespace {

constexpr uint64_t kStartSeed = 0x5eed0f0a1u;

std::mt19937_64& Engine() {
    // Built at first use, so a draw during static initialisation already finds it seeded.
    static std::mt19937_64 engine(kStartSeed);
    return engine;
}

std::function<double()>& Source() {
    static std::function<double()> source;
    return source;
}

} // namespace

double NextSharedRandom() {
    if (Source())
        return Source()();
    // 53 random bits give every double of [0, 1) on the grid of 2^-53; never 1.
    return static_cast<double>(Engine()() >> 11) * 0x1.0p-53;
}

void SeedSharedRandom(uint64_t seed) {
    Engine().seed(seed);
}

void ReseedSharedRandomFromClock() {
    SeedSharedRandom(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

// The engine stays where it stood, so its sequence goes on from there once the source is emptied.
void SetSharedRandomSource(std::function<double()> source) {
    Source() = std::move(source);
}

#pragma once

#include <cstdint>
#include <functional>

// The application's one pseudo-random generator: the tip of the day and the colours of new
// primitives draw from it. It starts from a fixed seed, so a run that never reseeds it draws the
// same sequence every time; the tip window reseeds it from the clock when it loads.

// The next number r with 0 <= r < 1, uniformly distributed.
double NextSharedRandom();
// Starts the sequence again from seed.
void SeedSharedRandom(uint64_t seed);
// Starts the sequence from the clock.
void ReseedSharedRandomFromClock();
// Replaces the source of numbers (each call must give 0 <= r < 1); an empty function brings the
// generator back. Tests use it to fix the numbers drawn.
void SetSharedRandomSource(std::function<double()> source);

#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// The seeds the suite runs, each a sequence of kRoundTripLength steps.
inline const std::vector<uint32_t> kRoundTripSeeds = {1, 2, 3, 4, 5, 6};
inline constexpr int kRoundTripLength = 40;

// The kinds left out of the suite's sequences while a known fault of theirs is being mended
// elsewhere; the long run takes them in with --all.
inline std::set<std::string> KindsHeldBack() {
    return {};
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrom {

// The MSZIP compression of DirectX files ("tzip", "bzip").
class MsZip {
public:
    // Largest payload inflated: a few compressed bytes can stand for 32 KB, so the stated sizes
    // alone do not bound it.
    static constexpr size_t kMaxInflated = size_t{1} << 30;

    // Inflates what follows a compressed file's 16-byte header into `out`. False (with `error`)
    // for a broken or cut-short stream.
    static bool Inflate(const uint8_t* data, size_t size, std::vector<uint8_t>& out, std::string& error);
};

} // namespace kestrom

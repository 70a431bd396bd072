#pragma once

#include "formats/WorldImage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kestrom {

class ByteReader;
class ByteSink;
class World;

// The world file's chunk of patches, PTCH (docs/world-format.md): written after the polygons'
// chunks when a saved polygon has patches, read after them, built once the polygons stand.
namespace patchfile {

// The patches of the saved polygons (store indices), their fathers in file order, each father's
// in its order; their points first follow their fathers.
std::vector<uint32_t> Saved(World& world, const std::vector<uint32_t>& polygons);
// `polygonFile` and `materialFile` map store indices to file indices.
void Write(ByteSink& out, const World& world, const std::vector<uint32_t>& patches,
           const std::vector<uint32_t>& polygonFile, const std::vector<uint32_t>& materialFile);
// False (with `error`) for a record that names a missing polygon or material, an unknown type,
// fewer than three points or a non-finite number.
bool Read(ByteReader& in, WorldImage& image, std::string& error);
// Adds the image's patches to the store. `polygons` holds the store index of each image polygon,
// `material` gives a store polygon its image material. A patch whose father has no area is left
// out.
void Build(World& world, const WorldImage& image, const std::vector<uint32_t>& polygons,
           const std::function<void(Polygon&, uint32_t)>& material);

} // namespace patchfile
} // namespace kestrom

#pragma once

#include "formats/WorldImage.h"
#include "world/BitmapStore.h"

#include <memory>
#include <string>
#include <vector>

namespace kestrom {

// A bitmap of a WorldImage as found on disk: its engine name (PictureNames) and pixels, or no
// pixels when the file was missing or unreadable (its polygons then show their colour).
struct FoundBitmap {
    std::string engineName;
    std::string file;    // the picture file read for it
    std::string picture; // its picture's own name where its engine name is not its file's
    std::shared_ptr<const BitmapPixels> pixels;
};

// Puts a checked WorldImage into the world store. Every check happens before the first change, so
// a build either happens completely or not at all.
class WorldBuilder {
public:
    // False (with `error`) when the image would overflow the store's handle indices.
    static bool Fits(const WorldImage& image, std::string& error);
    // Replaces the world by the image, or with `holder` not empty adds it under a new top group
    // of that name. Returns the store index of that group (0, the root, when replacing).
    // `pointsRead` turns false when the image's file could no longer give its points (they are
    // then zero): a file changed by another program between the check and the build.
    static uint32_t Build(const WorldImage& image, const std::vector<FoundBitmap>& bitmaps,
                          const std::string& holder, bool* pointsRead = nullptr);
};

} // namespace kestrom

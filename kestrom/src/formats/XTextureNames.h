#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kestrom {

// The picture files a DirectX mesh names, read from the file as it streams by, without building
// its geometry: what a save needs to know of a mesh beside the world it writes. It takes a file by
// the mesh reader's own check of its header (XFileReader::ReadForm), reads the text, binary and
// compressed encodings by the reader's tokens (XTextTokens' character classes and the characters
// it looks at in an object it skips, XBinaryTokens' records, MsZip's blocks), and knows the
// objects that name pictures by the reader's table of templates (XTemplates). The memory it takes
// does not grow with the file.
//
// The names are those of every object of a template that names pictures (its file name alone, as
// the loader looks for it), each once: every picture the mesh opens when it loads, and maybe more
// (a material no face shows, an object of that type out of place). A mesh broken only in its
// numbers or indices, which opens nothing, is read for its names all the same. The fuzz target of
// the reader holds the two to this on every input.
class XTextureNames {
public:
    // Reads `bytes` at `offset` of the file; false when they cannot all be read.
    using Read = std::function<bool(uint64_t offset, size_t bytes, uint8_t* out)>;

    // The names the mesh of `size` bytes names, added to `names`. False when it is no DirectX mesh
    // of a version and encoding the reader knows, or one that cannot be read whole: an object, a
    // string or a compressed block not finished (cut short), a token or compressed stream that is
    // broken, or bytes that could not be read. What it names is then not all known.
    static bool Of(const Read& read, uint64_t size, std::vector<std::string>& names);
};

} // namespace kestrom

// The first load of a world file into a fresh engine, as in an editor that was just started and
// opened a big world, in the editor's normals mode: none of the store's memory is in place yet.
// Reads the file whole first (as `cat` would, through a 1 MB buffer) for the reference in the
// same process, then loads it.
// Prints, in milliseconds, the read's wall time, the load's wall time and the process time the
// load took; then the resident bytes the world added and the page faults of the load.
//   first_load_probe WORLD.wld
#include "ProcessProbe.h"
#include "kestrom/kestrom.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace probe;

namespace {

// The file read whole through one buffer; false when it cannot be.
bool ReadWhole(const char* path) {
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0)
        return false;
    std::vector<char> block(size_t{1} << 20);
    ssize_t got = 0;
    while ((got = ::read(fd, block.data(), block.size())) > 0) {
    }
    ::close(fd);
    return got == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s WORLD.wld\n", argv[0]);
        return 2;
    }
    const double r0 = WallMs();
    if (!ReadWhole(argv[1])) {
        std::fprintf(stderr, "could not read %s\n", argv[1]);
        return 1;
    }
    const double read = WallMs() - r0;
    // The editor's setting, as the first frame's probe has it: a lit world's load then finds its
    // vertex normals for that frame.
    QOR_light_calcualte_vertices_normals_automatically(1002);
    const double empty = ResidentBytes(), faults0 = Faults(), cpu0 = ProcessMs(), t0 = WallMs();
    if (QOR_engine_load_world(argv[1], "", "", 4) != 1) {
        std::fprintf(stderr, "could not load %s\n", argv[1]);
        return 1;
    }
    const double t1 = WallMs(), cpu1 = ProcessMs(), faults1 = Faults();
    std::printf("%.3f %.3f %.3f %.0f %.0f\n", read, t1 - t0, cpu1 - cpu0, ResidentBytes() - empty,
                faults1 - faults0);
    return 0;
}

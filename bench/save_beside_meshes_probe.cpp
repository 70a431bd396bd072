// Saves of a world of one textured polygon in a fresh process, into a folder beside big meshes and
// into one without them, as an editor that was just started saves its world.
//   save_beside_meshes_probe times WITH WITHOUT SAVES
//     Reads every file of WITH whole first (to nowhere, through a 1 MB buffer: the reference), then
//     saves into WITH (the program's first save) and once into WITHOUT, then SAVES more times into
//     WITH and WITHOUT in turn, each turn also listing WITH and looking at the status of each of its
//     entries once (what a save that knows each file by its own status spends at least). Prints, in
//     milliseconds: the read, the first save, and the medians of the later saves into WITH and into
//     WITHOUT and of the looks.
//   save_beside_meshes_probe first FOLDER
//     One save into FOLDER; prints its time in milliseconds (a program's first save).
//   save_beside_meshes_probe memory FOLDER
//     One save into FOLDER; prints the process's peak resident bytes.
//   save_beside_meshes_probe pictures FOLDER COUNT SAVES
//     A world of COUNT squares, each showing a picture of its own (8 x 8, written into
//     FOLDER/art first), saved into FOLDER/world.wld once, then SAVES more times; prints the first
//     save and the median of the later ones, in milliseconds.
// The world's picture is a small BMP written beside the folders ("art/brick.bmp").
#include "Median.h"
#include "ProcessProbe.h"
#include "kestrom/kestrom.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace probe;

namespace {

// A 2 x 2 true-colour BMP.
bool WritePicture(const std::string& path) {
    const uint8_t bmp[] = {'B', 'M', 70,   0,    0,  0,   0,    0,    0,  0,  54,  0,  0,  0,   40, 0, 0,  0,
                           2,   0,   0,    0,    2,  0,   0,    0,    1,  0,  24,  0,  0,  0,   0,  0, 16, 0,
                           0,   0,   0x13, 0x0B, 0,  0,   0x13, 0x0B, 0,  0,  0,   0,  0,  0,   0,  0, 0,  0,
                           30,  60,  200,  30,   60, 200, 0,    0,    30, 60, 200, 30, 60, 200, 0,  0};
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bmp, 1, sizeof bmp, f) == sizeof bmp;
    return std::fclose(f) == 0 && ok;
}

// The world of one square showing the picture.
bool BuildWorld(const std::string& picture) {
    QOR_engine_close();
    const int32_t group = QOR_group_create("the_world");
    const int32_t polygon = QOR_polygon_create();
    QOR_polygon_set_group(polygon, group);
    const double corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const auto& c : corners) {
        const double rec[6] = {c[0], c[1], 0, c[0], c[1], 0};
        QOR_polygon_add_point(polygon, rec);
    }
    const int32_t bitmap = QOR_bitmap_load(picture.c_str(), -1);
    return bitmap != 0 && QOR_polygon_set_bitmap_fill(polygon, bitmap) == 1;
}

// Every plain file of the folder read whole through one buffer.
bool ReadFolder(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    std::vector<char> block(size_t{1} << 20);
    bool ok = true;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_type != DT_REG)
            continue;
        const int fd = ::open((folder + "/" + entry->d_name).c_str(), O_RDONLY);
        ok = ok && fd >= 0;
        ssize_t got = 0;
        while (fd >= 0 && (got = ::read(fd, block.data(), block.size())) > 0) {
        }
        if (fd >= 0)
            ::close(fd);
    }
    closedir(dir);
    return ok;
}

// Lists the folder and takes the status of each entry once, where a link leads.
double LookMs(const std::string& folder) {
    const double t = WallMs();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd >= 0 ? fdopendir(::dup(fd)) : nullptr;
    std::vector<std::string> names;
    while (dir)
        if (const dirent* entry = readdir(dir))
            names.emplace_back(entry->d_name);
        else
            break;
    if (dir)
        closedir(dir);
    struct stat st {};
    for (const std::string& name : names)
        ::fstatat(fd, name.c_str(), &st, 0);
    if (fd >= 0)
        ::close(fd);
    return WallMs() - t;
}

double SaveMs(const std::string& world) {
    const double t = WallMs();
    if (QOR_engine_save(world.c_str(), 0, 4611) != 1) {
        std::fprintf(stderr, "could not save %s\n", world.c_str());
        std::exit(1);
    }
    return WallMs() - t;
}

std::string Parent(const std::string& folder) {
    const size_t slash = folder.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
}

} // namespace

// A world of `count` squares, each showing a picture of its own, whose files are written into `art`.
bool BuildWorldOfPictures(const std::string& art, int count) {
    QOR_engine_close();
    mkdir(art.c_str(), 0755);
    const int32_t group = QOR_group_create("the_world");
    for (int i = 0; i < count; ++i) {
        // An 8 x 8 true-colour BMP whose colours tell it from the others.
        std::vector<uint8_t> bmp(54 + 8 * 8 * 3, 0);
        const auto put32 = [&](size_t at, uint32_t v) {
            for (int b = 0; b < 4; ++b)
                bmp[at + b] = static_cast<uint8_t>(v >> (8 * b));
        };
        bmp[0] = 'B';
        bmp[1] = 'M';
        put32(2, static_cast<uint32_t>(bmp.size()));
        put32(10, 54);
        put32(14, 40);
        put32(18, 8);
        put32(22, 8);
        bmp[26] = 1;
        bmp[28] = 24;
        for (int p = 0; p < 64; ++p) {
            bmp[54 + 3 * p] = static_cast<uint8_t>(i);
            bmp[55 + 3 * p] = static_cast<uint8_t>(i >> 8);
            bmp[56 + 3 * p] = static_cast<uint8_t>(p * 4);
        }
        const std::string path = art + "/pic" + std::to_string(i) + ".bmp";
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(bmp.data(), 1, bmp.size(), f) != bmp.size() || std::fclose(f) != 0)
            return false;
        const int32_t polygon = QOR_polygon_create();
        QOR_polygon_set_group(polygon, group);
        const double corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (const auto& c : corners) {
            const double rec[6] = {c[0] + i, c[1], 0, c[0], c[1], 0};
            QOR_polygon_add_point(polygon, rec);
        }
        const int32_t bitmap = QOR_bitmap_load(path.c_str(), -1);
        if (bitmap == 0 || QOR_polygon_set_bitmap_fill(polygon, bitmap) != 1)
            return false;
    }
    return true;
}

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "pictures" && argc >= 5) {
        const std::string folder = argv[2];
        if (!BuildWorldOfPictures(folder + "/art", std::atoi(argv[3]))) {
            std::fprintf(stderr, "could not make the world\n");
            return 1;
        }
        const double first = SaveMs(folder + "/world.wld");
        std::vector<double> later;
        for (int i = 0, saves = std::max(1, std::atoi(argv[4])); i < saves; ++i)
            later.push_back(SaveMs(folder + "/world.wld"));
        std::printf("%.3f %.3f\n", first, Median(later));
        return 0;
    }
    if ((mode != "times" || argc < 5) && ((mode != "memory" && mode != "first") || argc < 3)) {
        std::fprintf(stderr,
                     "usage: %s times WITH WITHOUT SAVES | first FOLDER | memory FOLDER | "
                     "pictures FOLDER COUNT SAVES\n",
                     argv[0]);
        return 2;
    }
    const std::string with = argv[2];
    const std::string picture = Parent(with) + "/brick.bmp";
    if (!WritePicture(picture) || !BuildWorld(picture)) {
        std::fprintf(stderr, "could not make the world\n");
        return 1;
    }
    if (mode == "first") {
        std::printf("%.3f\n", SaveMs(with + "/world.wld"));
        return 0;
    }
    if (mode == "memory") {
        SaveMs(with + "/world.wld");
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%.0f\n", static_cast<double>(usage.ru_maxrss) * 1024.0);
        return 0;
    }
    const std::string without = argv[3];
    const int saves = std::max(1, std::atoi(argv[4]));
    const double r0 = WallMs();
    if (!ReadFolder(with)) {
        std::fprintf(stderr, "could not read %s\n", with.c_str());
        return 1;
    }
    const double read = WallMs() - r0;
    const double first = SaveMs(with + "/world.wld");
    SaveMs(without + "/world.wld");
    std::vector<double> beside, alone, looks;
    for (int i = 0; i < saves; ++i) {
        beside.push_back(SaveMs(with + "/world.wld"));
        alone.push_back(SaveMs(without + "/world.wld"));
        looks.push_back(LookMs(with));
    }
    std::printf("%.3f %.3f %.3f %.3f %.3f\n", read, first, Median(beside), Median(alone), Median(looks));
    return 0;
}

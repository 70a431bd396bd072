// Writes the new-world templates that ship beside the editor, made with the engine itself so
// they always load in the engine they ship with. Usage: make_templates <Templates folder>.

#include <cstdio>
#include <filesystem>
#include <kestrom/kestrom.h>
#include <string>

namespace {

constexpr int32_t kLoadMode = 4;
constexpr int32_t kWorldSaveFlags = 4611;

// A world with nothing but the root group that every saved world has.
int32_t NewWorld() {
    if (QOR_engine_load_world(nullptr, nullptr, nullptr, kLoadMode) == -1)
        return 0;
    return QOR_group_create("the_world");
}

// A quad whose front is the side from which its corners run clockwise.
void AddQuad(int32_t group, const double (&corners)[4][3], int red, int green, int blue) {
    const int32_t polygon = QOR_polygon_create();
    QOR_polygon_set_group(polygon, group);
    for (const auto& c : corners) {
        const double record[6] = {c[0], c[1], c[2], 0, 0, 0};
        QOR_polygon_add_point(polygon, record);
    }
    QOR_polygon_set_color_fill(polygon, red, green, blue);
}

void AddLightAndCamera(const double (&lightAt)[3], const double (&eye)[3]) {
    const int32_t light = QOR_light_create("Light01", lightAt);
    const uint8_t white[3] = {255, 255, 255};
    QOR_light_set_color(light, white);
    QOR_light_set_save_flag(light, 1);
    const int32_t camera = QOR_camera_create("Camera01");
    QOR_camera_set_location1(camera, eye);
    QOR_camera_point_at(camera, 0, 0, 0);
    QOR_camera_set_save_flag(camera, 1);
}

bool Save(const std::filesystem::path& file) {
    return QOR_engine_save(file.string().c_str(), 0, kWorldSaveFlags) == 1;
}

// A floor of 2000 by 2000 facing up, lit from above, with a camera looking down on it.
bool GroundPlane(const std::filesystem::path& file) {
    const int32_t root = NewWorld();
    if (root == 0)
        return false;
    const int32_t plane = QOR_group_create("Ground");
    QOR_group_set_father_group(plane, root);
    const double h = 1000;
    const double up[4][3] = {{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}};
    AddQuad(plane, up, 110, 150, 90);
    AddLightAndCamera({0, 0, 800}, {-1400, -1400, 900});
    return Save(file);
}

// A closed room of 1000 by 1000 by 400 whose six faces look inwards, lit from below its ceiling.
bool EmptyRoom(const std::filesystem::path& file) {
    const int32_t root = NewWorld();
    if (root == 0)
        return false;
    const int32_t room = QOR_group_create("Room");
    QOR_group_set_father_group(room, root);
    // Unit cube faces with corners clockwise seen from outside, walked backwards so that each
    // face looks into the room.
    static const int cube[6][4][3] = {
        {{-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}},     // ceiling
        {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}}, // floor
        {{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}},     // +x wall
        {{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}}, // -x wall
        {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},     // +y wall
        {{-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}}, // -y wall
    };
    const double half[3] = {500, 500, 200};
    double faces[6][4][3] = {};
    for (int f = 0; f < 6; ++f)
        for (int k = 0; k < 4; ++k)
            for (int a = 0; a < 3; ++a)
                faces[f][3 - k][a] = cube[f][k][a] * half[a];
    const int shades[6] = {210, 150, 180, 180, 165, 165};
    for (int f = 0; f < 6; ++f)
        AddQuad(room, faces[f], shades[f], shades[f], shades[f]);
    AddLightAndCamera({0, 0, 150}, {-450, -450, 100});
    return Save(file);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_templates <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "make_templates: %s: %s\n", folder.string().c_str(), ec.message().c_str());
        return 1;
    }
    const bool ok = EmptyRoom(folder / "Empty Room.wld") && GroundPlane(folder / "Ground Plane.wld");
    QOR_engine_close();
    if (!ok) {
        std::fprintf(stderr, "make_templates: the engine could not write the templates into %s\n",
                     folder.string().c_str());
        return 1;
    }
    return 0;
}

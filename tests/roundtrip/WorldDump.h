#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A canonical text of the world as it would be saved, read from the engine, and of the editor's
// scene trees: what an Undo must put back exactly. Nothing in it names an engine handle, so two
// dumps compare whatever handles the entities got: groups are named by their path of names from
// the root group (with the position among same-named siblings), polygons by their group and place
// in its order, bitmaps by file name and transparent index.
//
// Which camera the engine draws through and which background it shows are left out: the views
// and the selection choose them (selecting a background shows it), and no undo record keeps them.
//
// Positions (points, groups, cameras, lights, track points) and normals are kept apart as numbers
// and compare within a tolerance, since undoing a rotation or a scale computes them back; every
// other value compares exactly.
struct DumpLine {
    // The line with "{}" where each approximate number stands.
    std::string text;
    std::vector<double> approx;
    // Where in approx each normal's three numbers start.
    std::vector<size_t> normals;

    std::string Render() const;
};

// How the scene trees' sibling nodes are listed: in the order of their texts, or as the trees
// show them, where the order must be the one a fill from the world gives.
enum class TreeOrder { ByText, Shown };

struct WorldDump {
    std::vector<DumpLine> lines;

    // Every saved group, polygon, point, bitmap, 2D animation, camera, light, track, background
    // and the fog, below rootGroup, with the three scene trees as the editor shows them: the
    // group tree's siblings in groupOrder, the camera and light trees' in folderOrder.
    static WorldDump Read(int32_t rootGroup, TreeOrder groupOrder = TreeOrder::ByText,
                          TreeOrder folderOrder = TreeOrder::Shown);
    // The lines of one scene tree ("groups", "cameras" or "lights"), its title line first.
    std::vector<DumpLine> TreeLines(const std::string& title) const;

    std::string Render() const;
};

// The tolerance of positions and normals.
inline constexpr double kDumpTolerance = 1e-5;

// How two dumps compare beyond the tolerance.
struct DumpComparison {
    // Normals compare by their direction alone, their lengths left out.
    bool normalDirectionsOnly = false;
    // A group, camera or light may be shown in the second dump where it was hidden in the first
    // (never the other way): an undeleted entity always comes back shown, its hidden mark having
    // lived on the tree node the delete removed.
    bool hiddenMayShow = false;

    DumpComparison& operator|=(const DumpComparison& other) {
        normalDirectionsOnly = normalDirectionsOnly || other.normalDirectionsOnly;
        hiddenMayShow = hiddenMayShow || other.hiddenMayShow;
        return *this;
    }
};

// Whether the two dumps hold the same lines, approximate numbers within kDumpTolerance.
bool SameDump(const WorldDump& expected, const WorldDump& actual, DumpComparison how = {});
// A readable difference: the lines only in expected ("-") and only in actual ("+"), with a
// little context; at most maxLines lines.
std::string DumpDifference(const WorldDump& expected, const WorldDump& actual, DumpComparison how = {},
                           int maxLines = 200);

/*
 * Reads the engine's world and the three scene trees into a list of text lines, and compares two
 * such lists. WorldDump::Read calls one function for each kind of content, and each appends lines
 * built by a LineWriter, which keeps exact values in the text and approximate numbers beside it.
 * Groups and tree nodes are built as whole blocks of lines, so that siblings can be sorted by what
 * they hold. SameDump compares the lists position by position, while DumpDifference first lines
 * them up, so that one inserted line does not make all later ones differ. Both judge a pair of
 * lines by SameLine.
 */
#include "tests/roundtrip/WorldDump.h"

#include "engine/Qor.h"
#include "panels/KeyedTree.h"
#include "panels/trwCamTrackBK.h"
#include "panels/trwGroupView.h"
#include "panels/trwLight.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <sstream>

namespace {

// A line under construction: exact text and approximate numbers in their places.
class LineWriter {
public:
    LineWriter& operator<<(const std::string& text) {
        line_.text += text;
        return *this;
    }
    LineWriter& operator<<(const char* text) {
        line_.text += text;
        return *this;
    }
    // Seventeen significant digits tell any two different doubles apart, so equal text means an
    // equal value, with no tolerance: 0.3 reads 0.29999999999999999, while 0.1 + 0.2 reads
    // 0.30000000000000004.
    LineWriter& Exact(double value) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.17g", value);
        line_.text += buffer;
        return *this;
    }
    LineWriter& Exact(int64_t value) {
        line_.text += std::to_string(value);
        return *this;
    }
    // Only the mark {} goes into the text, so two lines whose numbers differ by a rounding error
    // still have equal text. The first mark belongs to the first number, the second to the second
    // and so on, so a mark and its number have to be added together.
    LineWriter& Near(double value) {
        line_.text += "{}";
        line_.approx.push_back(value);
        return *this;
    }
    LineWriter& Near(const double* values, int count) {
        line_.text += "(";
        for (int i = 0; i < count; ++i) {
            if (i)
                line_.text += ", ";
            Near(values[i]);
        }
        line_.text += ")";
        return *this;
    }
    // The exact counterpart of Near for three values: the digits stand in the text itself, so
    // nothing goes into approx and no tolerance applies.
    LineWriter& ExactTriple(const double* values) {
        line_.text += "(";
        for (int i = 0; i < 3; ++i) {
            if (i)
                line_.text += ", ";
            Exact(values[i]);
        }
        line_.text += ")";
        return *this;
    }
    LineWriter& Normal(const double* values) {
        // The index is taken before Near appends the three numbers, so it points at the first of
        // them; SameLine uses it to find the normal again when only its direction counts.
        line_.normals.push_back(line_.approx.size());
        return Near(values, 3);
    }
    // Moves the line out, so a writer is good for one line and must not be written to afterwards.
    DumpLine Done() { return std::move(line_); }

private:
    DumpLine line_;
};

// Works with any engine call that takes a handle, a buffer and its size. The buffer starts zeroed,
// so a call that writes nothing gives an empty name.
template <class Getter> std::string NameOf(Getter get, int32_t handle) {
    char buffer[512] = {};
    get(handle, buffer, static_cast<int32_t>(sizeof buffer));
    return buffer;
}

std::string EntityName(int32_t handle) {
    return NameOf(QOR_entity_get_name, handle);
}

// A bitmap by its file name (the folder differs between a world and its copy) and transparent
// index; "-" for none.
std::string BitmapName(int32_t bitmap) {
    // Handle 0 is sorted out first, so the engine is asked only about a handle that is not zero.
    if (bitmap == 0 || QOR_bitmap_is_bitmap(bitmap, "dump") == 0)
        return "-";
    const std::string path = NameOf(QOR_bitmap_get_name, bitmap);
    // The folder is cut off, so C:/a/wall.bmp with transparent index 0 reads wall.bmp/0.
    return QFileInfo(QString::fromStdString(path)).fileName().toStdString() + "/" +
           std::to_string(QOR_bitmap_get_transparent_index(bitmap));
}

std::string AnimationName(int32_t animation) {
    return animation == 0 ? "-" : EntityName(animation);
}

// FNV-1a over the pixels and the palette, so a changed picture shows.
uint64_t PictureHash(int32_t bitmap) {
    uint64_t hash = 1469598103934665603ull;
    const auto add = [&](uint8_t byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    // Widened to 64 bits before the multiplication, so a large picture cannot overflow a 32-bit
    // product. The size itself is not hashed: a 2x8 and a 4x4 picture with the same bytes and
    // palette get the same hash, and the width and height that Bitmaps writes beside it tell them
    // apart.
    const int64_t pixels = int64_t{QOR_bitmap_get_width(bitmap)} * QOR_bitmap_get_height(bitmap);
    // A bitmap without pixel memory is hashed by its palette alone.
    if (const uint8_t* memory = QOR_bitmap_get_memory(bitmap))
        for (int64_t i = 0; i < pixels; ++i)
            add(memory[i]);
    const int32_t palette = QOR_bitmap_get_palette_size(bitmap);
    for (int32_t i = 0; i < palette; ++i) {
        uint8_t rgb[3] = {};
        QOR_bitmap_index_to_rgb(bitmap, static_cast<uint8_t>(i), &rgb[0], &rgb[1], &rgb[2]);
        for (const uint8_t c : rgb)
            add(c);
    }
    return hash;
}

// The bitmaps in the world (their save flag 1), and those out of it that a polygon of the world
// still shows: what a save writes. One taken out of the world stays loaded under its handle.
void Bitmaps(std::vector<DumpLine>& out, int32_t rootGroup) {
    // Handles met on polygons, first and second bitmaps alike. A 0 for "no bitmap" may get in, but
    // does no harm, as the loop over the bitmaps ends at 0 and never looks it up.
    std::set<int32_t> shown;
    for (int32_t p = QOR_group_get_first_polygon(rootGroup); p != 0;
         p = QOR_group_get_next_polygon(rootGroup, p)) {
        shown.insert(QOR_polygon_get_bitmap_handle(p));
        shown.insert(QOR_polygon_get_second_bitmap(p));
    }
    std::vector<DumpLine> lines;
    for (int32_t b = QOR_bitmap_get_first_bitmap(); b != 0; b = QOR_bitmap_get_next(b)) {
        // Either reason is enough for a line: the save flag, or a polygon that shows the bitmap.
        // One used only by an animation gets no line here on that account; its name appears in the
        // animation's line.
        if (QOR_bitmap_get_save_flag(b) != 1 && !shown.contains(b))
            continue;
        LineWriter line;
        line << "bitmap " << BitmapName(b) << " " << std::to_string(QOR_bitmap_get_width(b)) << "x"
             << std::to_string(QOR_bitmap_get_height(b)) << " picture " << std::to_string(PictureHash(b));
        lines.push_back(line.Done());
    }
    // Loading order is no part of the saved world.
    std::sort(lines.begin(), lines.end(),
              [](const DumpLine& a, const DumpLine& b) { return a.text < b.text; });
    out.insert(out.end(), lines.begin(), lines.end());
}

// The lines keep the order of the engine's list, unlike those of Bitmaps, so an animation that
// came back at another place in the list counts as a difference.
void Animations(std::vector<DumpLine>& out) {
    for (int32_t a = QOR_animation_get_first_animation(); a != 0; a = QOR_animation_get_next(a)) {
        if (QOR_animation_get_save_flag(a) != 1)
            continue;
        LineWriter line;
        line << "animation " << EntityName(a);
        const int32_t frames = QOR_animation_get_number_of_frames(a);
        for (int32_t p = 0; p < frames; ++p)
            line << " t" << std::to_string(QOR_animation_get_frame_time(a, p));
        // Directions count from 1 and frames from 0. An animation with two frames and pictures
        // only in direction 1 reads like d1[a.bmp/0 b.bmp/0] d2[] d3[] d4[] d5[].
        for (int32_t d = 1; d <= 5; ++d) {
            line << " d" << std::to_string(d) << "[";
            for (int32_t p = 0; p < frames; ++p) {
                const int32_t bitmap = QOR_animation_get_bitmap(a, d, p);
                if (bitmap != 0)
                    line << (p ? " " : "") << BitmapName(bitmap);
            }
            line << "]";
        }
        out.push_back(line.Done());
    }
}

// Writes one line for the polygon and one for each point, in the order of the point list. The
// parameter where is the polygon's place among its group's own polygons, so their order is
// compared too: with #1 of three taken out, the former #2 reads #1 and no longer matches.
void Polygon(std::vector<DumpLine>& out, const std::string& indent, const std::string& where,
             int32_t polygon) {
    LineWriter line;
    int32_t r = 0, g = 0, b = 0;
    QOR_polygon_get_color(polygon, &r, &g, &b);
    line << indent << "polygon " << where << " colour " << std::to_string(r) << "," << std::to_string(g)
         << "," << std::to_string(b) << " bitmap " << BitmapName(QOR_polygon_get_bitmap_handle(polygon))
         << " animation " << AnimationName(QOR_polygon_get_animation(polygon)) << " second "
         << BitmapName(QOR_polygon_get_second_bitmap(polygon)) << " transparent "
         << std::to_string(QOR_polygon_get_transparent_index(polygon)) << " translucent "
         << std::to_string(QOR_polygon_get_translucent(polygon)) << " rotated "
         << std::to_string(QOR_polygon_is_rotated(polygon)) << " disabled "
         << std::to_string(QOR_polygon_is_disabled(polygon)) << " diminution ";
    line.Exact(QOR_polygon_get_light_diminution(polygon));
    line << " brightness ";
    line.Exact(QOR_polygon_get_brightness(polygon));
    line << " orientation " << std::to_string(QOR_polygon_get_orientation(polygon)) << " light "
         << std::to_string(QOR_polygon_get_ambient(polygon)) << "/"
         << std::to_string(QOR_polygon_get_diffuse(polygon)) << "/"
         << std::to_string(QOR_polygon_get_specular(polygon)) << "/"
         << std::to_string(QOR_polygon_get_specular_shining(polygon)) << " collisional "
         << std::to_string(QOR_polygon_is_collisional(polygon)) << " frame "
         << std::to_string(QOR_polygon_get_animation_frame(polygon)) << " name '"
         << NameOf(QOR_polygon_get_name, polygon) << "'";
    out.push_back(line.Done());
    for (int32_t pt = QOR_polygon_get_first_point(polygon); pt != 0; pt = QOR_point_get_next_point(pt)) {
        double xyz[3] = {}, uv[2] = {}, normal[3] = {}, uv2[2] = {};
        uint8_t rgb[3] = {};
        QOR_point_get_xyz(pt, xyz);
        QOR_point_get_bitmap_xy(pt, uv);
        QOR_point_get_normal(pt, normal);
        QOR_point_get_second_bitmap_xy(pt, uv2);
        QOR_point_get_rgb(pt, rgb);
        LineWriter p;
        p << indent << "  point ";
        // Positions and normals are compared within the tolerance, but the texture coordinates and
        // the brightness have to come back to the last digit.
        p.Near(xyz, 3);
        p << " uv ";
        p.Exact(uv[0]);
        p << ",";
        p.Exact(uv[1]);
        p << " uv2 ";
        p.Exact(uv2[0]);
        p << ",";
        p.Exact(uv2[1]);
        p << " normal ";
        p.Normal(normal);
        p << " rgb " << std::to_string(rgb[0]) << "," << std::to_string(rgb[1]) << ","
          << std::to_string(rgb[2]) << " brightness ";
        p.Exact(QOR_point_get_brightness(pt));
        out.push_back(p.Done());
    }
}

// The line as it reads with every group and tree node shown.
std::string Shown(const std::string& text) {
    // Only group lines lose their disabled mark; a polygon line has a disabled field too, but it
    // is left alone, so a polygon's own state stays a difference. The space before "disabled" in
    // the search keeps it from matching the load-disabled field.
    std::string shown = text;
    const size_t start = shown.find_first_not_of(' ');
    if (start != std::string::npos && shown.compare(start, 6, "group ") == 0) {
        const size_t at = shown.find(" disabled 1 ");
        if (at != std::string::npos)
            shown.replace(at, 12, " disabled 0 ");
    }
    // The mark counts only at the very end of the line, where TreeNode writes the image: "Wall <X
    // Invisible>" becomes "Wall <X>". Its 11 characters are the space, the word and the closing
    // bracket.
    const size_t mark = shown.rfind(" Invisible>");
    if (mark != std::string::npos && mark + 11 == shown.size())
        shown.replace(mark, 11, ">");
    return shown;
}

// Whether one block of lines comes before another: line by line, by the text as it reads with
// everything shown, then by the numbers where they differ beyond the tolerance, so that blocks the
// comparison takes as equal (a group turned and turned back, its axes off zero by a rounding error
// of either sign, or hidden and shown again by an undelete) keep their order; the hidden marks
// only break a tie.
bool BlockBefore(const std::vector<DumpLine>& a, const std::vector<DumpLine>& b) {
    // The first line that differs beyond the tolerance decides, so the name in a block's first
    // line weighs most and its sub-blocks come into play only when everything above them agrees.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const std::string x = Shown(a[i].text), y = Shown(b[i].text);
        if (x != y)
            return x < y;
        for (size_t k = 0; k < a[i].approx.size() && k < b[i].approx.size(); ++k)
            if (std::fabs(a[i].approx[k] - b[i].approx[k]) > kDumpTolerance)
                return a[i].approx[k] < b[i].approx[k];
    }
    // Reached when the shared lines agree, so the shorter block is the beginning of the longer one
    // and goes first.
    if (a.size() != b.size())
        return a.size() < b.size();
    // Blocks that differ only in hidden marks are ordered by their raw text. Among group lines
    // "disabled 0" puts the shown one first; among tree nodes the hidden one comes first, since
    // the space before Invisible sorts before the closing bracket.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].text != b[i].text)
            return a[i].text < b[i].text;
    // Equal blocks must give false both ways round, as the sort requires; the stable sort then
    // leaves them in the order they came in.
    return false;
}

// A group with its own polygons, then its sub-groups, each a block indented one level further.
// Sub-groups are in the order of their content, not of the engine: that order is only the order in
// which they came under their father, which nothing draws, picks or keeps apart.
std::vector<DumpLine> GroupBlock(int32_t g, const std::string& indent) {
    std::vector<DumpLine> block;
    LineWriter line;
    line << indent << "group " << NameOf(QOR_group_get_name, g) << " disabled "
         << std::to_string(QOR_group_is_disable(g)) << " static " << std::to_string(QOR_group_is_static(g))
         << " load-disabled " << std::to_string(QOR_group_get_load_as_disabled_status(g)) << " chase "
         << std::to_string(QOR_group_get_chase_type(g)) << " track '" << NameOf(QOR_group_get_track_name, g)
         << "'";
    // Three axes of three numbers each, packed one after the other, so that Near can write all
    // nine at once.
    double axes[9] = {}, pivot[3] = {};
    QOR_group_calculate_axis_system(g, axes, axes + 3, axes + 6);
    QOR_group_get_rotate_reference_point(g, pivot);
    line << " axes ";
    line.Near(axes, 9);
    line << " pivot ";
    line.Near(pivot, 3);
    block.push_back(line.Done());
    int index = 0;
    std::vector<int32_t> children;
    // The walk may hand over polygons that belong to another group; those are passed over here and
    // written by the block of their own group. The index counts only the polygons taken, so it has
    // no gaps.
    for (int32_t p = QOR_group_get_first_polygon(g); p != 0; p = QOR_group_get_next_polygon(g, p))
        if (QOR_polygon_get_group(p) == g)
            Polygon(block, indent + "  ", "#" + std::to_string(index++), p);
    // Only direct sub-groups are taken, as deeper ones are reached by the recursion; without the
    // test on the father a group could be written more than once. The test against g keeps a group
    // from being taken as its own child, which would never end.
    for (int32_t c = QOR_group_get_first_included_group(g); c != 0;
         c = QOR_group_get_next_included_group(g, c))
        if (c != g && QOR_group_get_father_group(c) == g)
            children.push_back(c);
    // Each sub-group is written out in full before sorting, because its place depends on its whole
    // content: two named Box with equal properties are told apart by their polygons.
    std::vector<std::vector<DumpLine>> blocks;
    for (const int32_t c : children)
        blocks.push_back(GroupBlock(c, indent + "  "));
    std::stable_sort(blocks.begin(), blocks.end(), BlockBefore);
    for (const auto& child : blocks)
        block.insert(block.end(), child.begin(), child.end());
    return block;
}

void Groups(std::vector<DumpLine>& out, int32_t root) {
    const std::vector<DumpLine> block = GroupBlock(root, "");
    out.insert(out.end(), block.begin(), block.end());
}

void Cameras(std::vector<DumpLine>& out) {
    // Cameras keep the engine's order, and those without save flag 1 are left out, as are the
    // lights, tracks and backgrounds below.
    for (int32_t c = QOR_camera_get_first_camera(); c != 0; c = QOR_camera_get_next_camera(c)) {
        if (QOR_camera_get_save_flag(c) != 1)
            continue;
        double at[3] = {}, axes[9] = {}, offset[3] = {};
        QOR_camera_get_location1(c, at);
        QOR_camera_get_axis_system(c, axes, axes + 3, axes + 6);
        QOR_camera_get_track_offset(c, offset);
        LineWriter line;
        line << "camera " << NameOf(QOR_camera_get_name, c) << " at ";
        line.Near(at, 3);
        line << " axes ";
        line.Near(axes, 9);
        line << " zoom ";
        line.Exact(QOR_camera_get_zoom(c));
        // The track is given by name, with "-" for none, so the line does not depend on the number
        // of its handle.
        line << " perspective " << std::to_string(QOR_camera_is_perspective_projection(c)) << " chase "
             << std::to_string(QOR_camera_get_chase_type(c)) << " track "
             << (QOR_camera_get_track_handle(c) ? EntityName(QOR_camera_get_track_handle(c)) : "-");
        out.push_back(line.Done());
    }
}

void Lights(std::vector<DumpLine>& out) {
    for (int32_t l = QOR_light_get_first_light(); l != 0; l = QOR_light_get_next_light(l)) {
        if (QOR_light_get_save_flag(l) != 1)
            continue;
        double at[3] = {}, direction[3] = {};
        uint8_t rgb[3] = {};
        QOR_light_get_location(l, at);
        QOR_light_get_direction(l, direction);
        QOR_light_get_color(l, rgb);
        LineWriter line;
        line << "light " << NameOf(QOR_light_get_name, l) << " type "
             << std::to_string(QOR_light_get_type_of_light(l)) << " at ";
        line.Near(at, 3);
        line << " direction ";
        // Written with Near and not Normal, so the length of a light's direction always counts,
        // even when a comparison looks at the directions of normals only.
        line.Near(direction, 3);
        line << " rgb " << std::to_string(rgb[0]) << "," << std::to_string(rgb[1]) << ","
             << std::to_string(rgb[2]) << " light ";
        line.Exact(QOR_light_get_ambient(l));
        line << "/";
        line.Exact(QOR_light_get_diffuse(l));
        line << "/";
        line.Exact(QOR_light_get_specular(l));
        line << "/";
        line.Exact(QOR_light_get_specular_shining(l));
        line << " reach ";
        line.Exact(QOR_light_get_distance_reach(l));
        line << " disabled " << std::to_string(QOR_light_is_disabled(l)) << " ray "
             << std::to_string(QOR_light_is_ray_tracing(l));
        out.push_back(line.Done());
    }
}

void Tracks(std::vector<DumpLine>& out) {
    for (int32_t t = QOR_track_get_first_track(); t != 0; t = QOR_track_get_next(t)) {
        if (QOR_track_get_save_flag(t) != 1)
            continue;
        LineWriter line;
        line << "track " << NameOf(QOR_track_get_name, t) << " cyclic "
             << std::to_string(QOR_track_is_cyclic(t));
        // The number of points needs no field of its own: each point adds its own marks to the
        // text, so tracks of two and three points already differ there.
        const int32_t n = QOR_track_get_number_of_points(t);
        for (int32_t i = 0; i < n; ++i) {
            double p[3] = {};
            QOR_track_get_point(t, i, p);
            line << " ";
            line.Near(p, 3);
        }
        out.push_back(line.Done());
    }
}

void Backgrounds(std::vector<DumpLine>& out) {
    for (int32_t b = QOR_background_get_first_background(); b != 0; b = QOR_background_get_next(b)) {
        if (QOR_background_get_save_flag(b) != 1)
            continue;
        LineWriter line;
        // All the values of a background are exact, so its line has no approximate numbers and has
        // to match as text.
        line << "background " << EntityName(b) << " bitmap " << BitmapName(QOR_background_get_bitmap(b))
             << " bottom ";
        line.Exact(QOR_background_get_bottom(b));
        line << " intensity ";
        line.Exact(QOR_background_get_bottom_intensity(b));
        line << " distance ";
        line.Exact(QOR_background_get_distance(b));
        line << " step ";
        line.Exact(QOR_background_get_intensity_step(b));
        out.push_back(line.Done());
    }
}

// Always exactly one line, whether or not there is any fog, so fog switched on shows as a changed
// line and not as an added one.
void Fog(std::vector<DumpLine>& out) {
    int32_t r = 0, g = 0, b = 0;
    QOR_engine_get_atmospheric_effect(&r, &g, &b);
    LineWriter line;
    line << "fog " << std::to_string(r) << "," << std::to_string(g) << "," << std::to_string(b)
         << " intensity ";
    line.Exact(QOR_engine_get_atmospheric_effect_intensity());
    out.push_back(line.Done());
}

// A node and its subtree, children in the order asked for.
std::vector<DumpLine> TreeNode(const QTreeWidgetItem* node, const std::string& indent, TreeOrder order) {
    // An open folder's picture only says the folder is expanded, which no command restores.
    QString image = KeyedTree::ImageOf(node);
    if (image == QLatin1String("FolderOpen"))
        image = QStringLiteral("Folder");
    std::vector<DumpLine> block;
    LineWriter line;
    line << indent << node->text(0).toStdString() << " <" << image.toStdString() << ">";
    block.push_back(line.Done());
    // Each child is built with its whole subtree before any sorting, so siblings with the same
    // text and image are ordered by what is under them.
    std::vector<std::vector<DumpLine>> children;
    for (int i = 0; i < node->childCount(); ++i)
        children.push_back(TreeNode(node->child(i), indent + "  ", order));
    // With any other order the children stay as the tree has them, and their order becomes part of
    // the comparison.
    if (order == TreeOrder::ByText)
        std::stable_sort(children.begin(), children.end(), BlockBefore);
    for (const auto& child : children)
        block.insert(block.end(), child.begin(), child.end());
    return block;
}

void Tree(std::vector<DumpLine>& out, const char* title, const KeyedTree* tree, TreeOrder order) {
    // The title is written even when the panel does not exist, so a missing tree still has its
    // section. It starts in the first column while the nodes are indented, and TreeLines relies on
    // that to find where a tree begins.
    out.push_back({std::string("tree ") + title, {}, {}});
    if (!tree)
        return;
    std::vector<std::vector<DumpLine>> nodes;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        nodes.push_back(TreeNode(tree->topLevelItem(i), "  ", order));
    if (order == TreeOrder::ByText)
        std::stable_sort(nodes.begin(), nodes.end(), BlockBefore);
    for (const auto& node : nodes)
        out.insert(out.end(), node.begin(), node.end());
}

} // namespace

std::string DumpLine::Render() const {
    std::string result;
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Fills the marks in turn, so "at ({}, {}, {})" with 1, 2.5 and 0 reads "at (1, 2.5, 0)".
        // Once the numbers run out, a pair of braces is copied as it stands. Seven digits are
        // enough for reading, as the comparison works on the full values.
        if (text[i] == '{' && i + 1 < text.size() && text[i + 1] == '}' && next < approx.size()) {
            char buffer[40];
            std::snprintf(buffer, sizeof buffer, "%.7g", approx[next++]);
            result += buffer;
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// Two dumps can be compared only if they were read with the same orders, since lines are matched
// by position. groupOrder applies to the groups' tree, folderOrder to the camera and light trees.
// The root limits the groups and the polygons looked through for bitmaps; the other sections read
// the engine's global lists.
WorldDump WorldDump::Read(int32_t rootGroup, TreeOrder groupOrder, TreeOrder folderOrder) {
    WorldDump dump;
    Bitmaps(dump.lines, rootGroup);
    Animations(dump.lines);
    Groups(dump.lines, rootGroup);
    Cameras(dump.lines);
    Lights(dump.lines);
    Tracks(dump.lines);
    Backgrounds(dump.lines);
    Fog(dump.lines);
    Tree(dump.lines, "groups", trwGroupView::Instance(), groupOrder);
    Tree(dump.lines, "cameras", trwCamTrackBK::Instance(), folderOrder);
    Tree(dump.lines, "lights", trwLight::Instance(), folderOrder);
    return dump;
}

// Returns one tree's section with its title line, up to the next title or the end; a title that
// does not occur gives an empty list.
std::vector<DumpLine> WorldDump::TreeLines(const std::string& title) const {
    std::vector<DumpLine> tree;
    const std::string start = "tree " + title;
    bool in = false;
    for (const DumpLine& line : lines) {
        // Each title line sets the switch anew, so the section of the tree asked for ends where
        // the next one begins.
        if (line.text.rfind("tree ", 0) == 0)
            in = line.text == start;
        if (in)
            tree.push_back(line);
    }
    return tree;
}

std::string WorldDump::Render() const {
    std::string text;
    for (const DumpLine& line : lines)
        text += line.Render() + "\n";
    return text;
}

namespace {

// The numbers of a normal in the direction it points, length 1 (a zero normal stays zero).
void Direction(std::vector<double>& values, size_t at) {
    // Scales in place, so (0, 0, 2) becomes (0, 0, 1). Dividing a zero normal by its length would
    // give NaN, which SameLine never takes as equal.
    const double length = std::sqrt(values[at] * values[at] + values[at + 1] * values[at + 1] +
                                    values[at + 2] * values[at + 2]);
    if (length > 0)
        for (size_t k = 0; k < 3; ++k)
            values[at + k] /= length;
}

// The two sides are not interchangeable: a is the expected line. With hiddenMayShow, something
// hidden in a may be shown in b, but something shown in a and hidden in b is still a difference.
bool SameLine(const DumpLine& a, const DumpLine& b, DumpComparison how) {
    // Equal counts are checked first, because the loops below index both lists by the size or the
    // normal positions of a.
    if (a.approx.size() != b.approx.size())
        return false;
    if (a.text != b.text && !(how.hiddenMayShow && Shown(a.text) == b.text))
        return false;
    // Copies, because Direction overwrites the numbers and the dumps must stay as they were read.
    std::vector<double> x = a.approx, y = b.approx;
    if (how.normalDirectionsOnly)
        for (const size_t at : a.normals) {
            Direction(x, at);
            Direction(y, at);
        }
    // Written as "not within the tolerance" so that a NaN fails: every comparison with NaN is
    // false, and a plain "greater than" test would let it through.
    for (size_t i = 0; i < x.size(); ++i)
        if (!(std::fabs(x[i] - y[i]) <= kDumpTolerance))
            return false;
    return true;
}

} // namespace

// Pass the state to be restored as expected, since SameLine treats the two sides differently.
// There is no realignment here, so a single added or missing line is enough for false.
bool SameDump(const WorldDump& expected, const WorldDump& actual, DumpComparison how) {
    if (expected.lines.size() != actual.lines.size())
        return false;
    for (size_t i = 0; i < expected.lines.size(); ++i)
        if (!SameLine(expected.lines[i], actual.lines[i], how))
            return false;
    return true;
}

std::string DumpDifference(const WorldDump& expected, const WorldDump& actual, DumpComparison how,
                           int maxLines) {
    // The longest common subsequence of lines, then the edits around it.
    const std::vector<DumpLine>& a = expected.lines;
    const std::vector<DumpLine>& b = actual.lines;
    const size_t n = a.size(), m = b.size();
    // common[i][j] is the length of the longest common subsequence of a from line i and b from
    // line j. It is filled from the end, since each cell needs those after it; the extra row and
    // column of zeros stand for a list that is used up. The table grows with the product of the
    // lengths: two dumps of 5000 lines take about 25 million cells, or 100 MB.
    std::vector<std::vector<uint32_t>> common(n + 1, std::vector<uint32_t>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            common[i][j] = SameLine(a[i], b[j], how) ? common[i + 1][j + 1] + 1
                                                     : std::max(common[i + 1][j], common[i][j + 1]);
    struct Edit {
        char mark;
        std::string text;
    };
    std::vector<Edit> edits;
    size_t i = 0, j = 0;
    // Walks both lists from the start and takes the step that keeps the longer common rest. On a
    // tie the added line goes first: P, Q against P, R gives P unmarked, then + R, then - Q. The
    // last branch is reached only with lines of a left, so a[i] is valid.
    while (i < n || j < m) {
        if (i < n && j < m && SameLine(a[i], b[j], how)) {
            edits.push_back({' ', a[i].Render()});
            ++i;
            ++j;
        } else if (j < m && (i == n || common[i][j + 1] >= common[i + 1][j])) {
            edits.push_back({'+', b[j++].Render()});
        } else {
            edits.push_back({'-', a[i++].Render()});
        }
    }
    std::ostringstream out;
    int written = 0;
    const size_t context = 2;
    // SIZE_MAX stands for "nothing shown yet", so lines left out before the first difference get
    // no "..." of their own.
    size_t lastShown = SIZE_MAX;
    for (size_t k = 0; k < edits.size() && written < maxLines; ++k) {
        bool near = false;
        // A line is shown if an edit lies within two lines of it: a lone change at 10 brings up 8
        // to 12. The lower bound is tested before subtracting because size_t would wrap below
        // zero.
        for (size_t d = (k >= context ? k - context : 0); d <= std::min(edits.size() - 1, k + context); ++d)
            near = near || edits[d].mark != ' ';
        if (!near)
            continue;
        // A gap since the last shown line is marked once; the mark does not count towards
        // maxLines.
        if (lastShown != SIZE_MAX && k > lastShown + 1)
            out << "  ...\n";
        out << edits[k].mark << " " << edits[k].text << "\n";
        lastShown = k;
        ++written;
    }
    if (written >= maxLines)
        out << "  (more differences left out)\n";
    return out.str();
}

/*
 * Walks the engine's lists of groups, cameras, lights, tracks, backgrounds, animations and bitmaps
 * in turn and appends what the getters return to one growing string. World() drives it, Text does
 * the formatting, and Name() and BitmapName() turn handles into words. The calls take no world as
 * an argument, so the picture is of whatever the engine holds at that moment. Entries are written
 * in the order the engine lists them, so two worlds with the same contents in another order give
 * different texts.
 */
#pragma once

// A text picture of everything the world holds, as the C API shows it, with handles replaced by
// names so that two worlds loaded at different times compare equal when their contents do.
// Bitmaps are named by their file name without folder, since a loaded world's bitmaps live in the
// folder they were read from.
#include "kestrom/kestrom.h"

#include <cstdio>
#include <string>

namespace snapshot {

inline std::string Name(int32_t h) {
    // Zeroed first, so a call that writes nothing still leaves an empty string to return.
    char buf[256] = {};
    QOR_entity_get_name(h, buf, sizeof buf);
    return buf;
}

inline std::string BitmapName(int32_t h) {
    // Handle 0 stands for no bitmap and gets a mark of its own, which keeps the field visible in
    // the text.
    if (!h)
        return "-";
    // Cuts after the last slash and adds the transparent index: "maps/brick.png" with index 3
    // becomes "brick.png#3". A name without a slash is kept whole.
    const std::string n = Name(h);
    const size_t cut = n.find_last_of('/');
    return (cut == std::string::npos ? n : n.substr(cut + 1)) + "#" +
           std::to_string(QOR_bitmap_get_transparent_index(h));
}

// Collects the fields, each followed by a space. Integers, flags and colour bytes all reach the
// double overload, so a byte of 65 is written as 65 and not as the letter A, and a 32-bit integer
// loses nothing on the way.
struct Text {
    std::string s;
    Text& operator<<(const std::string& v) {
        s += v + " ";
        return *this;
    }
    Text& operator<<(double v) {
        char b[40];
        // Seventeen significant digits tell any two different doubles apart, so equal text means
        // equal numbers, not merely close ones. The longest result, with sign, point and exponent,
        // is 24 characters and fits the buffer.
        std::snprintf(b, sizeof b, "%.17g", v);
        s += b;
        s += " ";
        return *this;
    }
    // Writes the first n numbers of an array; the caller must have at least n there.
    Text& V(const double* v, int n = 3) {
        for (int i = 0; i < n; ++i)
            *this << v[i];
        return *this;
    }
};

inline std::string World() {
    Text t;
    // One scratch array serves every getter below. Nine places are needed for the three vectors of
    // an axis system, and each result has to be written out before the next getter overwrites it.
    double v[9];
    for (int32_t g = QOR_group_get_first_group(); g; g = QOR_group_get_next(g)) {
        t << "\ngroup" << Name(g) << "father" << Name(QOR_group_get_father_group(g))
          << QOR_group_is_disable(g) << QOR_group_is_static(g);
        QOR_group_get_location(g, &v[0], &v[1], &v[2]);
        t.V(v);
        QOR_group_calculate_axis_system(g, v, v + 3, v + 6);
        t.V(v, 9);
        QOR_group_get_rotate_reference_point(g, v);
        t.V(v);
        t << QOR_group_get_chase_type(g) << QOR_group_get_chase_distance(g)
          << QOR_group_get_chase_softness(g);
        QOR_group_get_chase_offset(g, v);
        t.V(v);
        char chase[256] = {};
        QOR_entity_get_name_to_chase(g, chase, sizeof chase);
        t << chase << "track" << Name(QOR_group_get_track_handle(g));
        QOR_group_get_track_offset(g, v);
        t.V(v) << QOR_group_get_absolute_speed(g);
        QOR_group_get_physics_force(g, v);
        t.V(v) << QOR_group_get_physics_friction(g) << QOR_group_get_physics_elasticity(g)
               << QOR_group_get_physics_maxspeed(g);
        int32_t flag = 0, through = 0;
        double height = 0;
        QOR_group_get_falling_from_track_params(g, &flag, &height, &through);
        t << flag << height << through;
        // Own polygons only: the group's walk would repeat its sub-groups'.
        for (int32_t p = QOR_group_get_first_polygon(g); p; p = QOR_group_get_next_polygon(g, p)) {
            // With six faces in a sub-group, the father's walk meets all six and skips them here;
            // they are written once, under the sub-group's own line.
            if (QOR_polygon_get_group(p) != g)
                continue;
            int32_t r, gr, b;
            QOR_polygon_get_color(p, &r, &gr, &b);
            t << "\n  polygon" << Name(p) << r << gr << b << BitmapName(QOR_polygon_get_bitmap_handle(p))
              << Name(QOR_polygon_get_animation(p)) << BitmapName(QOR_polygon_get_second_bitmap(p))
              << QOR_polygon_get_translucent(p) << QOR_polygon_is_rotated(p)
              << QOR_polygon_get_light_diminution(p) << QOR_polygon_get_brightness(p)
              << QOR_polygon_get_specular_shining(p) << QOR_polygon_get_orientation(p)
              << QOR_polygon_is_disabled(p) << QOR_polygon_get_transparent_index(p)
              << QOR_polygon_get_own_normals(p);
            for (int32_t q = QOR_polygon_get_first_point(p); q; q = QOR_point_get_next_point(q)) {
                // Cleared for each point, so one without a colour of its own cannot show the bytes
                // of the point before it.
                uint8_t rgb[3] = {};
                const int32_t hasRgb = QOR_point_get_rgb(q, rgb);
                QOR_point_get_xyz(q, v);
                t << "\n    point";
                t.V(v);
                QOR_point_get_bitmap_xy(q, v);
                // Only two numbers belong to the bitmap position; the third place of v still holds
                // the z read above.
                t.V(v, 2);
                QOR_point_get_normal(q, v);
                t.V(v) << QOR_point_get_brightness(q) << hasRgb << rgb[0] << rgb[1] << rgb[2];
            }
        }
    }
    for (int32_t c = QOR_camera_get_first_camera(); c; c = QOR_camera_get_next_camera(c)) {
        t << "\ncamera" << Name(c);
        QOR_camera_get_location1(c, v);
        t.V(v);
        QOR_camera_get_axis_system(c, v, v + 3, v + 6);
        t.V(v, 9) << QOR_camera_get_zoom(c) << QOR_camera_get_distance_from_eye(c)
                  << QOR_camera_get_chase_type(c) << QOR_camera_get_chase_distance(c)
                  << QOR_camera_get_chase_softness(c) << Name(QOR_camera_get_track_handle(c))
                  << QOR_camera_get_absolute_speed(c) << QOR_camera_get_friction(c)
                  << QOR_camera_get_elasticity(c) << QOR_camera_get_max_speed(c);
        QOR_camera_get_force(c, v);
        t.V(v);
        QOR_camera_get_track_offset(c, v);
        t.V(v);
        QOR_camera_get_chase_offset(c, v);
        t.V(v);
        char chase[256] = {};
        QOR_entity_get_name_to_chase(c, chase, sizeof chase);
        t << chase;
    }
    for (int32_t l = QOR_light_get_first_light(); l; l = QOR_light_get_next_light(l)) {
        uint8_t rgb[3];
        QOR_light_get_color(l, rgb);
        t << "\nlight" << Name(l) << QOR_light_get_type_of_light(l) << rgb[0] << rgb[1] << rgb[2]
          << QOR_light_get_ambient(l) << QOR_light_get_diffuse(l) << QOR_light_get_specular(l)
          << QOR_light_get_specular_shining(l) << QOR_light_get_distance_reach(l)
          << Name(QOR_light_get_entity_to_light(l)) << QOR_light_is_disabled(l)
          << QOR_light_is_ray_tracing(l);
        QOR_light_get_location(l, v);
        t.V(v);
        QOR_light_get_direction(l, v);
        t.V(v);
    }
    for (int32_t k = QOR_track_get_first_track(); k; k = QOR_track_get_next(k)) {
        t << "\ntrack" << Name(k) << QOR_track_is_cyclic(k);
        // The points are written in track order without a count; the next line's label ends the
        // list.
        for (int32_t i = 0; i < QOR_track_get_number_of_points(k); ++i) {
            QOR_track_get_point(k, i, v);
            t.V(v);
        }
    }
    for (int32_t b = QOR_background_get_first_background(); b; b = QOR_background_get_next(b))
        t << "\nbackground" << Name(b) << BitmapName(QOR_background_get_bitmap(b))
          << QOR_background_get_bottom(b) << QOR_background_get_bottom_intensity(b)
          << QOR_background_get_distance(b) << QOR_background_get_intensity_step(b);
    for (int32_t a = QOR_animation_get_first_animation(); a; a = QOR_animation_get_next(a)) {
        t << "\nanimation" << Name(a) << QOR_animation_get_save_flag(a);
        for (int32_t p = 0; p < QOR_animation_get_number_of_frames(a); ++p) {
            t << "\n  time" << QOR_animation_get_frame_time(a, p);
            // The second argument runs from 1 to 5 while frames count from 0. All five are asked
            // for in every frame, and one without a bitmap shows as a dash.
            for (int32_t d = 1; d <= 5; ++d)
                t << BitmapName(QOR_animation_get_bitmap(a, d, p));
        }
    }
    for (int32_t b = QOR_bitmap_get_first_bitmap(); b; b = QOR_bitmap_get_next(b))
        t << "\nbitmap" << BitmapName(b) << QOR_bitmap_get_width(b) << QOR_bitmap_get_height(b);
    return t.s;
}

} // namespace snapshot

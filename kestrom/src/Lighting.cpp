/*
 * Turns the world's enabled lights into a flat list, then adds up per colour channel what they
 * give at a surface point. Prepare has to run first, and again when the lights or the eye change,
 * because the sums take their lights only from what it stored. Most queries go through Sum, whose
 * take scales the ambient, diffuse and specular parts. The EyeFree that fills glints has its own
 * copy of that loop, so a change to the lighting rule belongs in both.
 */
#include "Lighting.h"

#include "World.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace kestrom {

void Lighting::Prepare(World& world, const Vec3& eye, bool specular) {
    lights_.clear();
    shiners_.clear();
    shines_.clear();
    eye_ = eye;
    specular_ = specular;
    for (const Light& current : world.lights) {
        if (!current.alive || current.disabled)
            continue;
        // An activated light shines with the settings of its last activation, unless it is
        // activated before every render.
        const Light& l = current.activated && !current.activateBeforeRender ? *current.activated : current;
        Source s;
        s.position = l.location;
        s.direction = Normalized(l.direction);
        s.colour = {l.rgb[0] / 255.0, l.rgb[1] / 255.0, l.rgb[2] / 255.0};
        s.ambient = l.ambient;
        s.diffuse = l.diffuse;
        s.specular = l.specular;
        // With an exponent of 0 the highlight would be equally strong across its whole lobe, hence
        // the floor of 1.
        s.shining = std::max(1.0, l.specularShining);
        s.reach = l.reach;
        // 56 is 8 + 16 + 32: a type of 1 becomes 57, while 17 already names a component and stays.
        s.type = (l.type & 56) == 0 ? (l.type | 56) : l.type;
        s.target = kNone;
        s.rayTracing = current.rayTracing;
        if (l.target != 0) {
            const uint32_t g = world.GroupIndex(static_cast<int32_t>(l.target));
            if (g == kNone)
                continue; // its group is gone: it lights nothing
            s.target = g;
        }
        // Done before the light is appended, so the list's size is still this light's own index.
        // shiners_ thus ascends and runs parallel to shines_.
        if ((s.type & 32) && s.specular > 0 && specular) {
            shiners_.push_back(static_cast<uint32_t>(lights_.size()));
            shines_.push_back({s.colour, s.specular, s.shining, WholePower(s.shining)});
        }
        lights_.push_back(s);
    }
}

Vec3 Lighting::At(const World& world, uint32_t group, const Vec3& p, const Vec3& n,
                  const Occluder* occluder) const {
    return Sum(world, group, p, n, occluder, Take{});
}

Vec3 Lighting::At(const World& world, uint32_t group, const Vec3& p, const Vec3& n, const Occluder* occluder,
                  const Take& take) const {
    return Sum(world, group, p, n, occluder, take);
}

Vec3 Lighting::EyeFree(const World& world, uint32_t group, const Vec3& p, const Vec3& n) const {
    return Sum(world, group, p, n, nullptr, Take{1, 1, 0});
}

// The complement of EyeFree: for the same point the two add up to an unshadowed sum with all three
// factors at 1.
Vec3 Lighting::EyeBound(const World& world, uint32_t group, const Vec3& p, const Vec3& n) const {
    return Sum(world, group, p, n, nullptr, Take{0, 0, 1});
}

// `glints` needs room for one entry per shining light, in the order of shiners_.
Vec3 Lighting::EyeFree(const World& world, uint32_t group, const Vec3& p, const Vec3& n,
                       Glint* glints) const {
    // Sum's loop with the eye-free take, each shining light leaving its glint on the way.
    Vec3 sum;
    size_t shiner = 0;
    for (size_t i = 0; i < lights_.size(); ++i) {
        const Source& s = lights_[i];
        // The entry is claimed and its decay zeroed before the light can be skipped, so a light
        // that does not reach this point still uses its slot and later glints stay aligned.
        Glint* glint = shiner < shiners_.size() && shiners_[shiner] == i ? &glints[shiner++] : nullptr;
        if (glint)
            glint->decay = 0;
        if (s.target != kNone && s.target != 0 && !world.IsInside(group, s.target))
            continue;
        double k = 0;
        if (s.type & 8)
            k += s.ambient;
        Vec3 toLight;
        double decay = 1;
        if (s.type & 1) {
            toLight = s.direction * -1.0;
        } else {
            const Vec3 d = s.position - p;
            const double dist = Length(d);
            toLight = dist > 0 ? d * (1.0 / dist) : n;
            if (s.reach > 0 && (s.type & 6)) {
                // With a reach of 10 and a distance of 5 the factor is 0.5, or 0.25 when squared;
                // from the reach outwards it is 0.
                const double f = std::max(0.0, 1.0 - dist / s.reach);
                decay = (s.type & 4) ? f * f : f;
            }
        }
        const double lambert = Dot(n, toLight);
        if (lambert > 0 && decay > 0) {
            if (s.type & 16)
                k += s.diffuse * lambert * decay;
            if (glint)
                *glint = {n * (2 * lambert) - toLight, decay};
        }
        sum = sum + Vec3{s.colour.x * k, s.colour.y * k, s.colour.z * k};
    }
    return sum;
}

bool Lighting::SeesEye() const {
    if (!specular_)
        return false;
    for (const Source& s : lights_)
        if ((s.type & 32) && s.specular > 0)
            return true;
    return false;
}

// The eye and the specular switch are not mixed in, so moving only the eye keeps the value. The
// order of the lights counts.
uint64_t Lighting::Fingerprint() const {
    uint64_t h = lights_.size();
    auto mix = [&](double v) {
        h ^= std::bit_cast<uint64_t>(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
    };
    for (const Source& s : lights_) {
        for (const Vec3* v : {&s.position, &s.direction, &s.colour}) {
            mix(v->x);
            mix(v->y);
            mix(v->z);
        }
        for (double v : {s.ambient, s.diffuse, s.specular, s.shining, s.reach})
            mix(v);
        mix(static_cast<double>(s.type));
        mix(static_cast<double>(s.target));
    }
    return h;
}

bool Lighting::RayTraced() const {
    return std::any_of(lights_.begin(), lights_.end(), [](const Source& s) { return s.rayTracing; });
}

// When false, the group passed to the sums makes no difference.
bool Lighting::Targeted() const {
    for (const Source& s : lights_)
        if (s.target != kNone && s.target != 0)
            return true;
    return false;
}

Vec3 Lighting::Sum(const World& world, uint32_t group, const Vec3& p, const Vec3& n, const Occluder* occluder,
                   const Take& take) const {
    Vec3 sum;
    for (const Source& s : lights_) {
        // Group index 0 counts as the whole world, like kNone, and skips the inside test.
        if (s.target != kNone && s.target != 0 && !world.IsInside(group, s.target))
            continue;
        double k = 0;
        if ((s.type & 8) && take.ambient != 0)
            k += s.ambient * take.ambient;
        Vec3 toLight;
        double decay = 1, dist = INFINITY;
        if (s.type & 1) {
            toLight = s.direction * -1.0;
        } else {
            const Vec3 d = s.position - p;
            dist = Length(d);
            // A point exactly at the light has no direction to it; the normal stands in, giving a
            // cosine of 1 instead of a division by zero.
            toLight = dist > 0 ? d * (1.0 / dist) : n;
            if (s.reach > 0 && (s.type & 6)) {
                const double f = std::max(0.0, 1.0 - dist / s.reach);
                decay = (s.type & 4) ? f * f : f;
            }
        }
        const double lambert = Dot(n, toLight);
        const bool lit = (s.type & 16) && take.diffuse != 0;
        const bool shines = (s.type & 32) && s.specular > 0 && specular_ && take.specular != 0;
        // The shadow ray comes last, so it is cast only for a light that would add something here.
        // Ambient light was added above and is never shadowed. A directional light passes an
        // infinite distance.
        if (lambert > 0 && decay > 0 && (lit || shines) &&
            !(occluder && (occluder->allLights || s.rayTracing) && occluder->Blocked(p, toLight, dist))) {
            if (lit)
                k += s.diffuse * lambert * decay * take.diffuse;
            if (shines) {
                const Vec3 r = n * (2 * lambert) - toLight;
                const double rv = Dot(r, Normalized(eye_ - p));
                if (rv > 0)
                    k += s.specular * Power(rv, s.shining, WholePower(s.shining)) * decay * take.specular;
            }
        }
        // Not clamped: two white lights adding 0.8 each give 1.6, and the caller limits the range.
        sum = sum + Vec3{s.colour.x * k, s.colour.y * k, s.colour.z * k};
    }
    return sum;
}

} // namespace kestrom

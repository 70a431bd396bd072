#pragma once

#include <QSize>
#include <cstdint>

// A widget's drawing surface in the engine: the window handle the engine renders into, sized to
// the widget on demand and released with it.
class EngineSurface {
public:
    // A window handle never given out before in this run, from one count for every surface, so
    // that no two widgets draw into one engine window.
    static int64_t NewHandle();

    explicit EngineSurface(int64_t handle) : handle_(handle) {}
    ~EngineSurface();
    EngineSurface(const EngineSurface&) = delete;
    EngineSurface& operator=(const EngineSurface&) = delete;

    int64_t Handle() const { return handle_; }
    // Whether the engine knows the surface at all (it has been sized once).
    bool Registered() const { return registered_.isValid(); }
    // Gives the engine the surface at size; false for an empty size or when the engine refuses.
    bool Ensure(const QSize& size);
    // Whether the engine holds a presented picture of exactly size.
    bool HasPicture(const QSize& size) const;

private:
    int64_t handle_;
    QSize registered_;
};

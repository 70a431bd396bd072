#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The arithmetic of the texture-map editor's point tools, without the window: selecting texture
// points with a rubber band, the hit test, moving, rotating, scaling and mirroring texture
// coordinates (u, v), and framing a set of them in the view. The window reads the coordinates
// from the engine, hands them here and writes the results back.

// A texture coordinate pair: 0 to 1 across the image, v downwards. Values outside that range are
// kept as they are.
struct TexCoord {
    double u = 0;
    double v = 0;
};

// A list of selected texture points: entries 1 to count of a point and its owner polygon, slot 0
// unused.
struct TexPointList {
    std::vector<int32_t> points = std::vector<int32_t>(1, 0);
    std::vector<int32_t> ownerPols = std::vector<int32_t>(1, 0);
    int32_t count = 0;
};

// The most entries a list of selected texture points holds.
inline constexpr int32_t kMaxTexSelPts = 1048575;

// A point met on a walk over polygons: its handle, its polygon and its unrounded view position.
struct TexPointAt {
    int32_t point = 0;
    int32_t polygon = 0;
    double x = 0;
    double y = 0;
};

// The rubber band's corners in view pixels; a point on the border is inside.
struct TexBand {
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool Contains(double x, double y) const { return minX <= x && x <= maxX && minY <= y && y <= maxY; }
};
// The band between the mouse-down and the mouse-up pixels, whichever corner came first.
TexBand BandBetween(int32_t downX, int32_t downY, int32_t upX, int32_t upY);

// What a band does to the list: Ctrl adds (even with Shift), Shift removes, no key replaces.
enum class BandMode { Replace, Add, Remove };
BandMode BandModeFor(bool ctrlHeld, bool shiftHeld);

// Applies a band to list over the points walked, in walk order. Replace and Add take the points
// inside (Add only those whose handle the list does not hold yet, so a handle occurs once);
// Remove drops the first entry of each handle inside, keeping the order of the rest. At most
// capacity entries are written: returns false when points had to be left out.
bool ApplyBand(TexPointList& list, BandMode mode, const TexBand& band, std::span<const TexPointAt> walked,
               int32_t capacity = kMaxTexSelPts);

// The entries of list1 whose handle is among the points of the selected polygons, in the order of
// those points (polygon by polygon), each owned by the selected polygon walked. Returns false
// when more than capacity entries would have been taken.
bool PointsOfSelPols(const TexPointList& list1, std::span<const TexPointAt> selPolPoints, TexPointList& list2,
                     int32_t capacity = kMaxTexSelPts);

// The index (1 to the count) of the first of the given view positions closer than 4 pixels to
// the mouse, or 0 when none is: a later, nearer one does not count.
int32_t FirstWithin4Pixels(std::span<const TexPointAt> selected, int32_t mouseX, int32_t mouseY);

// Which coordinates the axis keys leave free: "X" or "1" held keeps v, "Y" or "2" held keeps u.
struct TexAxisKeys {
    bool xHeld = false;
    bool yHeld = false;
    bool ChangesU() const { return !yHeld; }
    bool ChangesV() const { return !xHeld; }
};

// One move step by (du, dv), the cursor's movement divided by the image's displayed size.
TexCoord MoveTexCoord(TexCoord c, double du, double dv, TexAxisKeys keys);
// One rotate step of degrees about the pivot; positive turns clockwise on screen (v is down).
TexCoord RotateTexCoord(TexCoord c, TexCoord pivot, double degrees);
// The factor of one scale step for a vertical movement of dy pixels: |1 + 0.005 dy|.
double ScaleStepFactor(double dy);
// One scale step by factor about the pivot.
TexCoord ScaleTexCoord(TexCoord c, TexCoord pivot, double factor, TexAxisKeys keys);

// The bounding box of a set of coordinates; none for an empty set.
struct TexBounds {
    TexCoord min;
    TexCoord max;
};
std::optional<TexBounds> BoundsOf(std::span<const TexCoord> coords);

// The middle of the bounding box, (0, 0) for an empty set, and one coordinate mirrored about it.
TexCoord MirrorCentre(std::span<const TexCoord> coords);
TexCoord MirrorTexCoord(TexCoord c, TexCoord centre, bool flipU, bool flipV);

// The zoom and pan that frame bounds in a view of viewWidth by viewHeight pixels: the bounds fill
// 90% of the limiting side (the height when the aspects are equal) and their centre lies at the
// view's centre. None when the bounds have no width or no height, or the view no area. The zoom is
// capped so that the image's displayed size and the pan stay well inside 32 bits.
struct TexViewFrame {
    double zoom = 1;
    int32_t panOffsetX = 0;
    int32_t panOffsetY = 0;
    double panX = 0;
    double panY = 0;
};
std::optional<TexViewFrame> FrameBounds(const TexBounds& bounds, int32_t texWidth, int32_t texHeight,
                                        double initialZoom, int32_t viewWidth, int32_t viewHeight);
// The most pixels the displayed image and its pan may span together along one side.
inline constexpr double kMaxFramedPixels = 1073741824.0; // 2^30

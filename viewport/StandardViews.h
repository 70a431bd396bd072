#pragma once

#include <QString>
#include <array>
#include <cstdint>

// The standard views a viewport can be set to: an orbit (radius and eye distance as multiples of
// the world's size, angles in radians with the half turn written 3.14), a zoom and a caption.
struct StandardView {
    double radiusFactor;
    double azimuth;
    double elevation;
    double zoom;
    double eyeDistanceFactor;
    // The message-table entry of the caption, or 0 when the caption is string captionId.
    int32_t captionEntry;
    int32_t captionId;

    // The caption in the interface language.
    QString Caption() const;
};

// Indexed by view choice: 0 Top, 1 Bottom, 2 Left, 3 Right, 4 Front, 5 Back, 6 Perspective.
const std::array<StandardView, 7>& StandardViews();

// The captions a viewport label can carry, in the interface language: the seven standard views,
// then "Camera" and "User" (message-table entries 17 and 18). A caption's index among them stays
// when the language changes, so labels can be given their text in the new language.
int32_t ViewCaptionIndex(const QString& caption); // -1 for a text that is none of them
QString ViewCaptionText(int32_t index);           // "" for -1 and any other index beyond them

inline constexpr int32_t kViewTop = 0;
inline constexpr int32_t kViewRight = 3;
inline constexpr int32_t kViewFront = 4;
inline constexpr int32_t kViewPerspective = 6;

/*
 * Keeps the table of the seven standard views and translates between a caption's index and its
 * text. Only numbers are stored. Both directions go through ViewCaptionText, which looks the text
 * up at the call, so a text is matched against the captions as they read at that moment.
 */
#include "viewport/StandardViews.h"

#include "app/LocaleResources.h"

namespace {
constexpr double kHalfTurn = 3.14;

constexpr int32_t kCameraCaptionEntry = 17;
constexpr int32_t kUserCaptionEntry = 18;
} // namespace

QString StandardView::Caption() const {
    // A positive captionEntry wins over captionId: Bottom reads entry 27, while Top has entry 0
    // and reads string 129.
    return captionEntry > 0 ? gStr.at(static_cast<size_t>(captionEntry)) : GetLocaleString(captionId);
}

const std::array<StandardView, 7>& StandardViews() {
    // The Perspective row works out to azimuth 3.14 - 0.785 = 2.355 and elevation 3.14 - 0.523 =
    // 2.617.
    static const std::array<StandardView, 7> views = {{
        {100, 0, kHalfTurn / 2, 1, 1, 0, 129},                                      // "Top"
        {100, 0, -kHalfTurn / 2, 1, 1, 27, 0},                                      // "Bottom"
        {100, kHalfTurn / 2, kHalfTurn, 1, 1, 0, 126},                              // "Left"
        {100, -kHalfTurn / 2, kHalfTurn, 1, 1, 0, 128},                             // "Right"
        {100, kHalfTurn, kHalfTurn, 1, 1, 0, 127},                                  // "Front"
        {100, 0, kHalfTurn, 1, 1, 28, 0},                                           // "Back"
        {2, kHalfTurn - kHalfTurn / 4, kHalfTurn - kHalfTurn / 6, 45, 0.01, 16, 0}, // "Perspective"
    }};
    return views;
}

QString ViewCaptionText(int32_t index) {
    const auto& views = StandardViews();
    if (index >= 0 && index < static_cast<int32_t>(views.size()))
        return views[static_cast<size_t>(index)].Caption();
    // With seven views, 7 is the camera caption and 8 the user caption.
    if (index == static_cast<int32_t>(views.size()))
        return gStr[kCameraCaptionEntry];
    if (index == static_cast<int32_t>(views.size()) + 1)
        return gStr[kUserCaptionEntry];
    return QString();
}

int32_t ViewCaptionIndex(const QString& caption) {
    // The + 2 takes in the two captions after the views. The first match wins, and an empty text
    // gives -1.
    for (int32_t i = 0; i < static_cast<int32_t>(StandardViews().size()) + 2; ++i)
        if (!caption.isEmpty() && ViewCaptionText(i) == caption)
            return i;
    return -1;
}

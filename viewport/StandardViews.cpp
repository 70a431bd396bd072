#include "viewport/StandardViews.h"

#include "app/LocaleResources.h"

namespace {
constexpr double kHalfTurn = 3.14;
}

QString StandardView::Caption() const {
    return captionEntry > 0 ? gStr.at(static_cast<size_t>(captionEntry)) : QString::fromLatin1(fixedCaption);
}

const std::array<StandardView, 7>& StandardViews() {
    static const std::array<StandardView, 7> views = {{
        {100, 0, kHalfTurn / 2, 1, 1, 0, "Top"},
        {100, 0, -kHalfTurn / 2, 1, 1, 27, ""},
        {100, kHalfTurn / 2, kHalfTurn, 1, 1, 0, "Left"},
        {100, -kHalfTurn / 2, kHalfTurn, 1, 1, 0, "Right"},
        {100, kHalfTurn, kHalfTurn, 1, 1, 0, "Front"},
        {100, 0, kHalfTurn, 1, 1, 28, ""},
        {2, kHalfTurn - kHalfTurn / 4, kHalfTurn - kHalfTurn / 6, 45, 0.01, 16, ""},
    }};
    return views;
}

#include "app/AccentRoomDelegate.h"

#include <QFontMetrics>
#include <algorithm>

namespace {

// Capitals with marks above and below, so every row of a view is as tall as the tallest.
const QString kAccentedCapitals = QStringLiteral("ÄÖÜÅÉÈÂÇ");

} // namespace

int AccentRoomDelegate::Overreach(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    // Relative to the baseline: the line runs from -ascent to +descent.
    const QRect ink = metrics.tightBoundingRect(text + kAccentedCapitals);
    return std::max({0, -ink.top() - metrics.ascent(), ink.bottom() + 1 - metrics.descent()});
}

QSize AccentRoomDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // The line is centred in the row: the room goes on both sides.
    size.setHeight(size.height() + 2 * Overreach(item.font, item.text));
    return size;
}

#pragma once

#include <QStyledItemDelegate>

// Rows of an item view tall enough for the accents of its font's capitals ("RÜCKSEITIG"). A row
// of text alone is as tall as the font's line, and some fonts draw the dots of a "Ü" above the
// line, where the row clips them; this delegate adds what the ink of accented capitals rises
// above the line (and falls below it), measured from the row's font, on either side.
class AccentRoomDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // How far the ink of the text, or of accented capitals, reaches beyond the line of the font
    // above or below: 0 where it stays within.
    static int Overreach(const QFont& font, const QString& text);
};

#pragma once
// A focus frame for the rows of a list or tree that can be seen: the style's own is a
// translucent line in the highlight colour (1.6 to 2.4:1 against the row in the usual
// palettes, and all but lost on a coloured row), this one a solid line in the row's text
// colour, made to reach 3:1 against the row it is drawn on. Drawn only when the style
// would draw its own, after a move by the keyboard.
#include <QStyledItemDelegate>

namespace bytebench {

class FocusFrameDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // What the row is filled with, and the frame drawn on it.
    static QColor rowBackground(const QStyleOptionViewItem& option, const QModelIndex& index);
    static QColor frameColour(const QStyleOptionViewItem& option, const QModelIndex& index);
    // Where the frame runs: one pixel inside the row.
    static QRect frameRect(const QRect& row) { return row.adjusted(1, 1, -2, -2); }
};

} // namespace bytebench

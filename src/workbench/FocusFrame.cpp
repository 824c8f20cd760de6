/*
 * Paints an item view's row in two passes: the base delegate draws it without focus, then an
 * outline goes on top if the option carries both focus flags. The outline's colour comes from the
 * same option and index: rowBackground() works out the row's fill, and frameColour() fits the text
 * colour to it. Both read the palette through groupOf(), so ink and fill belong to the same state
 * of the window.
 */
#include "workbench/FocusFrame.h"

#include <QPainter>
#include <QStyle>

#include "workbench/Contrast.h"

namespace bytebench {

namespace {
bool selected(const QStyleOptionViewItem& option)
{
    return option.state & QStyle::State_Selected;
}

QPalette::ColorGroup groupOf(const QStyleOptionViewItem& option)
{
    if (!(option.state & QStyle::State_Enabled))
        return QPalette::Disabled;
    return option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
}
} // namespace

QColor FocusFrameDelegate::rowBackground(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const QPalette::ColorGroup group = groupOf(option);
    if (selected(option))
        return option.palette.color(group, QPalette::Highlight);
    // A model without this role gives an invalid variant, which turns into a brush of style
    // NoBrush, so the row falls through to the palette.
    if (const QBrush back = index.data(Qt::BackgroundRole).value<QBrush>(); back.style() != Qt::NoBrush)
        return back.color();
    if (option.features & QStyleOptionViewItem::Alternate)
        return option.palette.color(group, QPalette::AlternateBase);
    return option.palette.color(group, QPalette::Base);
}

QColor FocusFrameDelegate::frameColour(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const QPalette::ColorGroup group = groupOf(option);
    QColor ink = option.palette.color(group, QPalette::Text);
    if (selected(option))
        ink = option.palette.color(group, QPalette::HighlightedText);
    else if (const QBrush foreground = index.data(Qt::ForegroundRole).value<QBrush>();
             foreground.style() != Qt::NoBrush)
        ink = foreground.color();
    return readableOn(ink, rowBackground(option, index), kGraphicsContrast);
}

void FocusFrameDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem row(option);
    // Cleared only in the copy: the test below still needs the flag in `option`.
    row.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, row, index);
    if (!(option.state & QStyle::State_HasFocus) || !(option.state & QStyle::State_KeyboardFocusChange))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(frameColour(option, index), 1));
    painter->setBrush(Qt::NoBrush);
    // drawRect() with a one-pixel pen covers one pixel more than the rectangle's size: a row 100
    // wide gives a rectangle 97 wide at x = 1, painted over pixels 1 to 98.
    painter->drawRect(frameRect(option.rect));
    painter->restore();
}

} // namespace bytebench

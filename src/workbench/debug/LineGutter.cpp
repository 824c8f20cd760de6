/*
 * Paints the line numbers and breakpoint dots beside the editor and turns clicks into block
 * numbers. The gutter holds no breakpoints itself: it reads the marks on the document's blocks at
 * each paint, and a click only emits lineClicked. The editor's signals and events tell it when to
 * repaint or to work out its width again, and the editor is told that width so that it can make
 * room.
 */
#include "workbench/debug/LineGutter.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

#include "workbench/Contrast.h"
#include "workbench/SourceEditor.h"

namespace bytebench {

LineGutter::LineGutter(SourceEditor& editor) : QWidget(&editor), editor_(editor)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Click a line number to set or clear a breakpoint"));
    // One more digit in the highest line number may need a wider gutter.
    connect(&editor_, &QPlainTextEdit::blockCountChanged, this, [this] { relayout(); });
    // A blink of the caret repaints the rows it covers only.
    connect(&editor_, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy != 0 || rect.contains(editor_.viewport()->rect()))
            update();
        else
            update(0, rect.y(), width(), rect.height());
    });
    connect(editor_.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    // Resizing and font changes of the editor come as events, not signals, so they are caught in
    // eventFilter.
    editor_.installEventFilter(this);
    relayout();
    // Qt leaves a child hidden if it is added to a parent that is already on the screen.
    show();
}

bool LineGutter::marked(const QTextBlock& block)
{
    // A block without user data, or with data of another kind, gives null and counts as unmarked.
    return dynamic_cast<BreakpointMark*>(block.userData()) != nullptr;
}

int LineGutter::wantedWidth() const
{
    int digits = 1;
    for (int n = std::max(1, editor_.blockCount()); n >= 10; n /= 10)
        ++digits;
    const QFontMetrics metrics(editor_.font());
    // The font's height is room for the dot, the 6 pixels are the two margins of 3. With a height
    // of 15 and digits 8 wide, 120 lines take 15 + 24 + 6 = 45 pixels.
    return metrics.height() + metrics.horizontalAdvance(QLatin1Char('9')) * std::max(digits, 2) + 6;
}

void LineGutter::relayout()
{
    const int width = wantedWidth();
    editor_.setGutterWidth(width);
    const QRect contents = editor_.contentsRect();
    setGeometry(contents.left(), contents.top(), width, contents.height());
    // The geometry may be unchanged when only the font's look or the numbers differ, and then
    // setGeometry repaints nothing.
    update();
}

bool LineGutter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &editor_ && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        relayout();
    // The base answers false, so the editor still handles the event itself.
    return QWidget::eventFilter(watched, event);
}

QColor LineGutter::breakpointColour(const QPalette& palette)
{
    return readableOn(QColor(0xD0, 0x10, 0x10), palette.color(QPalette::Button), kGraphicsContrast);
}

void LineGutter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setFont(editor_.font());
    const QFontMetrics metrics(editor_.font());
    // Two thirds of the line height: 10 pixels for a height of 15, and not below 6.
    const int dot = std::max(6, metrics.height() * 2 / 3);
    const int viewportHeight = editor_.viewport()->height();
    // Block geometry, not the editor's cursor hit-testing: that shapes the first line
    // shown, all of it, on every paint.
    for (QTextBlock block = editor_.firstShownBlock(); block.isValid(); block = block.next()) {
        const QRectF geometry = editor_.shownGeometry(block);
        // Only the first row's height is used, so a line wrapped over several rows has its number
        // and dot beside the first.
        const QRect line(0, qRound(geometry.top()), width(), metrics.height());
        // Blocks run from top to bottom, so the rest lie below the view too; a long text costs no
        // more to paint than a short one.
        if (line.top() > viewportHeight)
            break;
        if (!block.isVisible())
            continue;
        if (marked(block)) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(breakpointColour(palette()));
            painter.drawEllipse(QRect(3, line.top() + (line.height() - dot) / 2, dot, dot));
        }
        // The dot was drawn without a pen, and the number would not show with that.
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(QRect(0, line.top(), width() - 3, line.height()), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(block.blockNumber() + 1));
    }
}

void LineGutter::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Only the height of the click counts; x is 0 because the gutter lies outside the viewport.
    // Any row of a wrapped line yields that line's block.
    const QTextBlock block = editor_.cursorForPosition(QPoint(0, event->position().toPoint().y())).block();
    if (block.isValid())
        emit lineClicked(block.blockNumber());
}

} // namespace bytebench

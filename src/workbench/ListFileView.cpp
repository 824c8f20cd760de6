/*
 * Draws a store of Latin-1 lines as fixed-pitch text, reading it in place through lines_. The
 * owner reports changes through showLines and lineChanged, which keep count_ and widestColumns_
 * current; updateScrollBars derives the scroll ranges from these, and paintEvent draws from the
 * scroll position. The vertical bar counts lines, the horizontal one pixels. The selection runs
 * between anchor_ and head_ and holds character indexes, while drawing works in display columns.
 * Painting and mouse hits both convert through nextColumn, so a change to the TAB rule must stay
 * there or clicks and text drift apart.
 */
#include "workbench/ListFileView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "machine/ListText.h"
#include "workbench/AsmHighlighter.h"

namespace bytebench {

namespace {

constexpr int kTabColumns = 8;
constexpr int kMargin = 4; // as a plain text editor's document margin

// A TAB goes to the next multiple of 8 and takes at least one column: from column 5 to 8, from
// column 8 to 16.
int nextColumn(int column, char c)
{
    return c == '\t' ? (column / kTabColumns + 1) * kTabColumns : column + 1;
}

// Display columns of a line, its TABs expanded.
int displayColumns(std::string_view line)
{
    int column = 0;
    for (char c : line)
        column = nextColumn(column, c);
    return column;
}

// Latin-1 turns each byte into exactly one QChar. posAt counts bytes while selectedText and
// paintLine index the QString, so a multi-byte decoding here would misplace the selection.
QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

ListFileView::ListFileView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    fontChanged();
    base_ = palette().color(QPalette::Base);
}

QString ListFileView::lineText(int index) const
{
    // setLines changes lines_ without touching count_, so an index below count_ can still lie past
    // the end of the store. Both limits are tested, and an index outside either gives an empty
    // string.
    if (!lines_ || index < 0 || index >= count_ || static_cast<std::size_t>(index) >= lines_->size())
        return {};
    return latin1((*lines_)[static_cast<std::size_t>(index)]);
}

QString ListFileView::toPlainText() const
{
    if (!lines_)
        return {};
    const int n = std::min<int>(count_, static_cast<int>(lines_->size()));
    QString text;
    text.reserve(static_cast<qsizetype>(lines_->textBytes()) + n);
    for (int i = 0; i < n; ++i) {
        // The newline goes before each line but the first, so the text has none at its end: lines
        // A and B give "A\nB".
        if (i > 0)
            text += u'\n';
        text += latin1((*lines_)[static_cast<std::size_t>(i)]);
    }
    return text;
}

void ListFileView::showLines(int count, bool replaced)
{
    if (!lines_)
        return;
    count = std::min<int>(count, static_cast<int>(lines_->size()));
    int from = count_;
    if (replaced) {
        from = 0;
        widestColumns_ = 0;
        anchor_ = head_ = Pos{};
    }
    for (int i = from; i < count; ++i)
        widestColumns_ = std::max(widestColumns_, displayColumns((*lines_)[static_cast<std::size_t>(i)]));
    count_ = count;
    // A shorter list can leave the selection pointing past its end; both ends then return to the
    // start together, which leaves nothing selected.
    if (head_.line >= count_ || anchor_.line >= count_)
        anchor_ = head_ = Pos{};
    updateScrollBars();
    viewport()->update();
}

void ListFileView::lineChanged(int index)
{
    if (!lines_ || index < 0 || index >= count_ || static_cast<std::size_t>(index) >= lines_->size())
        return;
    // The width only grows here. When the widest line gets shorter the horizontal range stays as
    // it was until showLines is called with `replaced`, which saves measuring every line again.
    const int columns = displayColumns((*lines_)[static_cast<std::size_t>(index)]);
    if (columns > widestColumns_) {
        widestColumns_ = columns;
        updateScrollBars();
    }
    const int row = index - verticalScrollBar()->value();
    // A row equal to visibleLines() is repainted too, as it may be partly in view: with a height
    // of 110 and 16-pixel lines, six whole rows fit after the margin and row 6 shows its top 10
    // pixels.
    if (row >= 0 && row <= visibleLines())
        viewport()->update(0, kMargin + row * lineHeight_, viewport()->width(), lineHeight_);
}

void ListFileView::moveToStart()
{
    anchor_ = head_ = Pos{};
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

int ListFileView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

void ListFileView::selectAll()
{
    if (count_ == 0)
        return;
    anchor_ = Pos{};
    // The head's column is the line's length, one past its last character, because the end of a
    // selection is exclusive.
    head_ = Pos{count_ - 1, static_cast<int>(lineText(count_ - 1).size())};
    viewport()->update();
}

QString ListFileView::selectedText() const
{
    // A selection dragged upwards has its head before its anchor. Pos compares by line and then by
    // column, so min and max give text order.
    const Pos from = std::min(anchor_, head_);
    const Pos to = std::max(anchor_, head_);
    if (from == to || !lines_)
        return {};
    QString text;
    for (int line = from.line; line <= to.line && line < count_; ++line) {
        const QString whole = lineText(line);
        const int start = line == from.line ? std::min<int>(from.column, static_cast<int>(whole.size())) : 0;
        const int end =
            line == to.line ? std::min<int>(to.column, static_cast<int>(whole.size())) : static_cast<int>(whole.size());
        if (line > from.line)
            text += u'\n';
        text += whole.mid(start, end - start);
    }
    return text;
}

void ListFileView::copy() const
{
    const QString text = selectedText();
    // With nothing selected the clipboard keeps what it had.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void ListFileView::fontChanged()
{
    const QFontMetrics metrics(font());
    // The width of a space stands for every character, so the layout relies on a fixed-pitch font.
    // Cell width and line height are at least 1 because other methods divide by them.
    cellWidth_ = std::max(1, metrics.horizontalAdvance(u' '));
    lineHeight_ = std::max(1, metrics.height());
    ascent_ = metrics.ascent();
    italic_ = font();
    italic_.setItalic(true);
    updateScrollBars();
    viewport()->update();
}

int ListFileView::visibleLines() const
{
    // Counts whole lines only, and at least one, so that the page step stays positive in a
    // viewport too low for a line.
    return std::max(1, (viewport()->height() - kMargin) / lineHeight_);
}

void ListFileView::updateScrollBars()
{
    const int page = visibleLines();
    // The value is the index of the top line: 100 lines with 30 in view give a range of 0 to 70,
    // and a list that fits gives 0.
    verticalScrollBar()->setRange(0, std::max(0, count_ - page));
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setSingleStep(1);
    // Computed in 64 bits, as columns times cell width can exceed an int on a very long line; the
    // result is clamped before the scroll bar takes it.
    const qint64 width = static_cast<qint64>(widestColumns_) * cellWidth_ + 2 * kMargin;
    const int viewWidth = viewport()->width();
    horizontalScrollBar()->setRange(0, static_cast<int>(std::clamp<qint64>(width - viewWidth, 0, INT_MAX)));
    horizontalScrollBar()->setPageStep(viewWidth);
    horizontalScrollBar()->setSingleStep(cellWidth_);
}

void ListFileView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ListFileView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fontChanged();
    } else if (event->type() == QEvent::PaletteChange) {
        base_ = palette().color(QPalette::Base);
        viewport()->update();
    }
}

// The vertical distance is in lines, not pixels, so the viewport is repainted rather than its
// pixels shifted.
void ListFileView::scrollContentsBy(int, int)
{
    viewport()->update();
}

// The caller must have checked lines_ and `index`; neither is tested here.
void ListFileView::paintLine(QPainter& painter, int index, int top) const
{
    const std::string_view bytes = (*lines_)[static_cast<std::size_t>(index)];
    if (bytes.empty())
        return;
    const QString text = latin1(bytes);
    // The x of column 0, negative once scrolled. Scrolled by 100 pixels with 8-pixel cells it is
    // -96, so firstColumn is 11, one column of slack included; in a viewport 400 wide lastColumn
    // is 63.
    const int left = kMargin - horizontalScrollBar()->value();
    // Only the columns on the screen are drawn, however long the line.
    const int firstColumn = std::max(0, -left / cellWidth_ - 1);
    const int lastColumn = (viewport()->width() - left) / cellWidth_ + 1;

    const Pos from = std::min(anchor_, head_);
    const Pos to = std::max(anchor_, head_);
    // With both at -1 the test in the loop holds for no character, so the line is drawn
    // unselected.
    int selStart = -1, selEnd = -1;
    if (from != to && index >= from.line && index <= to.line) {
        selStart = index == from.line ? from.column : 0;
        selEnd = index == to.line ? to.column : static_cast<int>(text.size()) + 1;
    }

    // Formats are looked up once for the line, not for each character; they depend on base_, so
    // the colours suit the current background.
    QColor tokenColours[kAsmTokenCount];
    bool tokenItalic[kAsmTokenCount];
    for (int t = 0; t < kAsmTokenCount; ++t) {
        const QTextCharFormat f = asmTokenFormat(static_cast<AsmToken>(t), base_);
        tokenColours[t] = f.foreground().color();
        tokenItalic[t] = f.fontItalic();
    }
    const QList<AsmSpan> spans = asmSpans(text);
    // Moves only forward through the spans, which therefore have to be in order of their start.
    qsizetype nextSpan = 0;
    int column = 0;
    const QColor plain = palette().color(QPalette::Text);
    const QColor selectedText = palette().color(QPalette::HighlightedText);
    const QColor selectedBase = palette().color(QPalette::Highlight);
    // Runs of characters that share a colour, a selection state and lie between TABs.
    int runStart = 0, runColumn = 0;
    // Draws the characters from runStart up to `end`. A run holds no TAB, so characters and
    // columns advance together and a column offset is also a character offset.
    auto flush = [&](int end, const QColor& colour, bool italic, bool selected) {
        if (end <= runStart)
            return;
        const int runEndColumn = runColumn + (end - runStart);
        if (runEndColumn >= firstColumn && runColumn <= lastColumn) {
            const int skip = std::max(0, firstColumn - runColumn);
            // For 100 characters from column 0 with columns 11 to 63 on the screen, skip is 11 and
            // take is the lesser of 89 and 53, so 53 characters are drawn.
            const int take = std::min(end - runStart - skip, lastColumn - runColumn - skip + 1);
            if (take > 0) {
                const int x = left + (runColumn + skip) * cellWidth_;
                if (selected)
                    painter.fillRect(x, top, take * cellWidth_, lineHeight_, selectedBase);
                painter.setFont(italic ? italic_ : font());
                painter.setPen(selected ? selectedText : colour);
                painter.drawText(x, top + ascent_, text.mid(runStart + skip, take));
            }
        }
    };
    const int n = static_cast<int>(text.size());
    QColor colour = plain;
    bool italic = false, selected = false;
    // Goes one step past the last character so that the final run is flushed; that step breaks out
    // before text[i] is read.
    for (int i = 0; i <= n; ++i) {
        while (nextSpan < spans.size() && spans[nextSpan].start + spans[nextSpan].length <= i)
            ++nextSpan;
        QColor c = plain;
        bool it = false;
        if (i < n && nextSpan < spans.size() && spans[nextSpan].start <= i) {
            const int t = static_cast<int>(spans[nextSpan].token);
            c = tokenColours[t];
            it = tokenItalic[t];
        }
        const bool sel = i >= selStart && i < selEnd;
        const bool tab = i < n && text[i] == u'\t';
        if (i == n || tab || c != colour || it != italic || sel != selected) {
            // The finished run is drawn with the old colour and state, so this must come before
            // they are overwritten below.
            flush(i, colour, italic, selected);
            if (i == n)
                break;
            runStart = i;
            runColumn = column;
            colour = c;
            italic = it;
            selected = sel;
        }
        const int next = nextColumn(column, static_cast<char>(text[i].unicode()));
        // A TAB has no glyph, only a selection background over its columns. The next run starts
        // after it, at the column it leads to.
        if (tab) {
            if (sel && column + 1 >= firstColumn && column <= lastColumn)
                painter.fillRect(left + column * cellWidth_, top, (next - column) * cellWidth_, lineHeight_,
                                 selectedBase);
            runStart = i + 1;
            runColumn = next;
        }
        column = next;
        if (column > lastColumn) {
            // i + 1 takes in the character just measured. After a TAB runStart is already i + 1,
            // so nothing is drawn.
            flush(i + 1, colour, italic, selected); // the rest is off the screen
            break;
        }
    }
}

void ListFileView::paintEvent(QPaintEvent* event)
{
    if (!lines_)
        return;
    QPainter painter(viewport());
    const int n = std::min<int>(count_, static_cast<int>(lines_->size()));
    const int first = verticalScrollBar()->value();
    const QRect dirty = event->rect();
    for (int row = 0, index = first; index < n; ++row, ++index) {
        const int top = kMargin + row * lineHeight_;
        // Rows go downwards, so the first one below the dirty area ends the loop, while those
        // above it are merely skipped.
        if (top > dirty.bottom())
            break;
        if (top + lineHeight_ < dirty.top())
            continue;
        paintLine(painter, index, top);
    }
}

ListFileView::Pos ListFileView::posAt(const QPoint& point) const
{
    if (count_ == 0 || !lines_)
        return {};
    const int row = (point.y() - kMargin) / lineHeight_;
    // Division rounds towards zero, so y = -10 would count as row 0. The explicit -1 picks the
    // line above the view instead, which lets setHead scroll up during a drag; a point below the
    // view likewise gives a later line.
    const int line = std::clamp(verticalScrollBar()->value() + (point.y() < kMargin ? -1 : row), 0, count_ - 1);
    const std::string_view bytes = (*lines_)[static_cast<std::size_t>(line)];
    const int x = point.x() - kMargin + horizontalScrollBar()->value();
    int column = 0, index = 0;
    for (char c : bytes) {
        const int next = nextColumn(column, c);
        // A click left of a character's middle lands before it, one right of it after it. With
        // 8-pixel cells, x = 3 in the first character gives index 0 and x = 5 gives 1. Past the
        // end of the line the index is its length.
        if (x < (column + next) * cellWidth_ / 2)
            break;
        column = next;
        ++index;
    }
    return {line, index};
}

// Without `extend` the anchor follows the head, which clears the selection; with it the anchor
// stays and the selection grows or shrinks.
void ListFileView::setHead(const Pos& head, bool extend)
{
    head_ = head;
    if (!extend)
        anchor_ = head;
    // The head's line into view.
    const int first = verticalScrollBar()->value();
    if (head.line < first)
        verticalScrollBar()->setValue(head.line);
    else if (head.line >= first + visibleLines())
        verticalScrollBar()->setValue(head.line - visibleLines() + 1);
    viewport()->update();
}

void ListFileView::mousePressEvent(QMouseEvent* event)
{
    // Other buttons leave the selection alone, so a right click can still copy it from the context
    // menu.
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setHead(posAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void ListFileView::mouseMoveEvent(QMouseEvent* event)
{
    // Tests buttons(), the ones held down, because button() is NoButton for a move event.
    if (event->buttons() & Qt::LeftButton)
        setHead(posAt(event->position().toPoint()), true);
}

void ListFileView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The word under the pointer.
    const Pos at = posAt(event->position().toPoint());
    const QString text = lineText(at.line);
    auto isWord = [&](int i) { return i >= 0 && i < text.size() && !text[i].isSpace(); };
    // Spreads both ways over anything but white space, punctuation included: in "MOV AL,5" a hit
    // at index 6 selects 4 to 8, "AL,5". On an empty list the text is empty and so is the
    // selection.
    int start = at.column, end = at.column;
    while (isWord(start - 1))
        --start;
    while (isWord(end))
        ++end;
    anchor_ = {at.line, start};
    head_ = {at.line, end};
    viewport()->update();
}

// Keys move the scroll bars and leave the caret and selection where they are, apart from Select
// All.
void ListFileView::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Up: v->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Down: v->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case Qt::Key_PageUp: v->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case Qt::Key_PageDown: v->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case Qt::Key_Left: h->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Right: h->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    // Ctrl chooses the vertical bar: Home alone goes to the left edge, Ctrl+Home to the first
    // line. End works the same way.
    case Qt::Key_Home: (ctrl ? v : h)->setValue(0); break;
    case Qt::Key_End: (ctrl ? v : h)->setValue((ctrl ? v : h)->maximum()); break;
    // Returns at once, so that the base class decides whether an unhandled key is accepted.
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

void ListFileView::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu can live on the stack because exec returns only once it has closed.
    QMenu menu(this);
    QAction* copyAction = menu.addAction(QStringLiteral("&Copy"), this, &ListFileView::copy);
    copyAction->setEnabled(anchor_ != head_);
    menu.addAction(QStringLiteral("Select &All"), this, &ListFileView::selectAll);
    menu.exec(event->globalPos());
}

} // namespace bytebench

#include "workbench/ListFileView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <climits>

#include "machine/ListText.h"
#include "workbench/AsmHighlighter.h"

namespace bytebench {

namespace {

constexpr int kTabColumns = 8;
constexpr int kMargin = 4; // as a plain text editor's document margin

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
    if (replaced || count < count_) {
        forgetLineStarts();
    } else if (!starts_.empty()) {
        // The end of the old text is where the first new line starts.
        for (int i = count_; i < count; ++i)
            starts_.push_back(starts_.back() + static_cast<qint64>((*lines_)[static_cast<std::size_t>(i)].size()) + 1);
    }
    count_ = count;
    if (head_.line >= count_ || anchor_.line >= count_)
        anchor_ = head_ = Pos{};
    updateScrollBars();
    viewport()->update();
}

void ListFileView::lineChanged(int index)
{
    if (!lines_ || index < 0 || index >= count_ || static_cast<std::size_t>(index) >= lines_->size())
        return;
    forgetLineStarts();
    const int columns = displayColumns((*lines_)[static_cast<std::size_t>(index)]);
    if (columns > widestColumns_) {
        widestColumns_ = columns;
        updateScrollBars();
    }
    const int row = index - verticalScrollBar()->value();
    if (row >= 0 && row <= visibleLines())
        viewport()->update(0, kMargin + row * lineHeight_, viewport()->width(), lineHeight_);
}

void ListFileView::moveToStart()
{
    const Pos oldAnchor = anchor_, oldHead = head_;
    anchor_ = head_ = Pos{};
    goalColumn_ = -1;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    tellReader(oldAnchor, oldHead);
}

int ListFileView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

void ListFileView::selectAll()
{
    if (count_ == 0)
        return;
    const Pos oldAnchor = anchor_, oldHead = head_;
    anchor_ = Pos{};
    head_ = Pos{count_ - 1, static_cast<int>(lineText(count_ - 1).size())};
    viewport()->update();
    tellReader(oldAnchor, oldHead);
}

QString ListFileView::selectedText() const
{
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
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void ListFileView::fontChanged()
{
    const QFontMetrics metrics(font());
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
    return std::max(1, (viewport()->height() - kMargin) / lineHeight_);
}

void ListFileView::updateScrollBars()
{
    const int page = visibleLines();
    verticalScrollBar()->setRange(0, std::max(0, count_ - page));
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setSingleStep(1);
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

void ListFileView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void ListFileView::paintLine(QPainter& painter, int index, int top) const
{
    const std::string_view bytes = (*lines_)[static_cast<std::size_t>(index)];
    if (bytes.empty())
        return;
    const QString text = latin1(bytes);
    const int left = kMargin - horizontalScrollBar()->value();
    // Only the columns on the screen are drawn, however long the line.
    const int firstColumn = std::max(0, -left / cellWidth_ - 1);
    const int lastColumn = (viewport()->width() - left) / cellWidth_ + 1;

    const Pos from = std::min(anchor_, head_);
    const Pos to = std::max(anchor_, head_);
    int selStart = -1, selEnd = -1;
    if (from != to && index >= from.line && index <= to.line) {
        selStart = index == from.line ? from.column : 0;
        selEnd = index == to.line ? to.column : static_cast<int>(text.size()) + 1;
    }

    QColor tokenColours[kAsmTokenCount];
    bool tokenItalic[kAsmTokenCount];
    for (int t = 0; t < kAsmTokenCount; ++t) {
        const QTextCharFormat f = asmTokenFormat(static_cast<AsmToken>(t), base_);
        tokenColours[t] = f.foreground().color();
        tokenItalic[t] = f.fontItalic();
    }
    const QList<AsmSpan> spans = asmSpans(text);
    qsizetype nextSpan = 0;
    int column = 0;
    const QColor plain = palette().color(QPalette::Text);
    const QColor selectedText = palette().color(QPalette::HighlightedText);
    const QColor selectedBase = palette().color(QPalette::Highlight);
    // Runs of characters that share a colour, a selection state and lie between TABs.
    int runStart = 0, runColumn = 0;
    auto flush = [&](int end, const QColor& colour, bool italic, bool selected) {
        if (end <= runStart)
            return;
        const int runEndColumn = runColumn + (end - runStart);
        if (runEndColumn >= firstColumn && runColumn <= lastColumn) {
            const int skip = std::max(0, firstColumn - runColumn);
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
        if (tab) {
            if (sel && column + 1 >= firstColumn && column <= lastColumn)
                painter.fillRect(left + column * cellWidth_, top, (next - column) * cellWidth_, lineHeight_,
                                 selectedBase);
            runStart = i + 1;
            runColumn = next;
        }
        column = next;
        if (column > lastColumn) {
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
        if (top > dirty.bottom())
            break;
        if (top + lineHeight_ < dirty.top())
            continue;
        paintLine(painter, index, top);
    }
    if (hasFocus() && head_.line < n) {
        const QRect box = characterBox(caretOffset());
        const int width = std::max(1, style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
        painter.fillRect(box.x(), box.y(), width, lineHeight_, palette().color(QPalette::Text));
    }
}

void ListFileView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void ListFileView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

ListFileView::Pos ListFileView::posAt(const QPoint& point) const
{
    if (count_ == 0 || !lines_)
        return {};
    const int row = (point.y() - kMargin) / lineHeight_;
    const int line = std::clamp(verticalScrollBar()->value() + (point.y() < kMargin ? -1 : row), 0, count_ - 1);
    const std::string_view bytes = (*lines_)[static_cast<std::size_t>(line)];
    const int x = point.x() - kMargin + horizontalScrollBar()->value();
    int column = 0, index = 0;
    for (char c : bytes) {
        const int next = nextColumn(column, c);
        if (x < (column + next) * cellWidth_ / 2)
            break;
        column = next;
        ++index;
    }
    return {line, index};
}

void ListFileView::setHead(const Pos& head, bool extend)
{
    const Pos oldAnchor = anchor_, oldHead = head_;
    head_ = head;
    if (!extend)
        anchor_ = head;
    showHead();
    tellReader(oldAnchor, oldHead);
}

void ListFileView::showHead()
{
    const Pos head = head_;
    // The head's line into view, and its column.
    const int first = verticalScrollBar()->value();
    if (head.line < first)
        verticalScrollBar()->setValue(head.line);
    else if (head.line >= first + visibleLines())
        verticalScrollBar()->setValue(head.line - visibleLines() + 1);
    if (lines_ && head.line < count_) {
        const std::string_view line = (*lines_)[static_cast<std::size_t>(head.line)];
        const int x = displayColumns(line.substr(0, static_cast<std::size_t>(head.column))) * cellWidth_;
        QScrollBar* h = horizontalScrollBar();
        const int width = viewport()->width() - 2 * kMargin;
        if (x < h->value())
            h->setValue(x);
        else if (x + cellWidth_ > h->value() + width)
            h->setValue(x + cellWidth_ - width);
    }
    viewport()->update();
}

void ListFileView::tellReader(const Pos& oldAnchor, const Pos& oldHead) const
{
    if (!QAccessible::isActive())
        return;
    auto* self = const_cast<ListFileView*>(this);
    if (std::minmax(oldAnchor, oldHead) != std::minmax(anchor_, head_)) {
        const int a = anchorOffset(), c = caretOffset();
        QAccessibleTextSelectionEvent selection(self, std::min(a, c), std::max(a, c));
        selection.setCursorPosition(c);
        QAccessible::updateAccessibility(&selection);
    }
    if (oldHead != head_) {
        QAccessibleTextCursorEvent caret(self, caretOffset());
        QAccessible::updateAccessibility(&caret);
    }
}

const std::vector<qint64>& ListFileView::lineStarts() const
{
    if (starts_.empty() && lines_) {
        const int n = std::min<int>(count_, static_cast<int>(lines_->size()));
        starts_.reserve(static_cast<std::size_t>(n) + 1);
        qint64 at = 0;
        starts_.push_back(0);
        for (int i = 0; i < n; ++i) {
            at += static_cast<qint64>((*lines_)[static_cast<std::size_t>(i)].size()) + 1;
            starts_.push_back(at);
        }
    }
    return starts_;
}

int ListFileView::characterCount() const
{
    const std::vector<qint64>& starts = lineStarts();
    if (starts.size() < 2)
        return 0;
    return static_cast<int>(std::min<qint64>(starts.back() - 1, INT_MAX));
}

int ListFileView::offsetOf(int line, int column) const
{
    const std::vector<qint64>& starts = lineStarts();
    if (starts.size() < 2)
        return 0;
    line = std::clamp(line, 0, static_cast<int>(starts.size()) - 2);
    return static_cast<int>(std::min<qint64>(starts[static_cast<std::size_t>(line)] + column, INT_MAX));
}

int ListFileView::lineAtOffset(int offset) const
{
    const std::vector<qint64>& starts = lineStarts();
    if (starts.size() < 2)
        return 0;
    const auto last = starts.end() - 1; // the end of the text starts no line
    const auto after = std::upper_bound(starts.begin(), last, static_cast<qint64>(offset));
    return std::max(0, static_cast<int>(after - starts.begin()) - 1);
}

ListFileView::Pos ListFileView::posOfOffset(int offset) const
{
    if (count_ == 0)
        return {};
    const int line = lineAtOffset(offset);
    const int length = static_cast<int>(lineText(line).size());
    return {line, std::clamp(offset - offsetOf(line, 0), 0, length)};
}

void ListFileView::setSelectionOffsets(int anchor, int caret)
{
    if (count_ == 0)
        return;
    const Pos oldAnchor = anchor_, oldHead = head_;
    anchor_ = posOfOffset(anchor);
    head_ = posOfOffset(caret);
    goalColumn_ = -1;
    showHead();
    tellReader(oldAnchor, oldHead);
}

QRect ListFileView::characterBox(int offset) const
{
    if (count_ == 0 || !lines_)
        return QRect(kMargin, kMargin, cellWidth_, lineHeight_);
    const Pos at = posOfOffset(offset);
    const std::string_view line = (*lines_)[static_cast<std::size_t>(at.line)];
    const int column = displayColumns(line.substr(0, static_cast<std::size_t>(at.column)));
    const int width = static_cast<std::size_t>(at.column) < line.size()
                          ? nextColumn(column, line[static_cast<std::size_t>(at.column)]) - column
                          : 1;
    return QRect(kMargin - horizontalScrollBar()->value() + column * cellWidth_,
                 kMargin + (at.line - verticalScrollBar()->value()) * lineHeight_, width * cellWidth_, lineHeight_);
}

int ListFileView::offsetAtViewportPoint(const QPoint& point) const
{
    const Pos at = posAt(point);
    return offsetOf(at.line, at.column);
}

void ListFileView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setHead(posAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void ListFileView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        setHead(posAt(event->position().toPoint()), true);
}

void ListFileView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The word under the pointer.
    const Pos at = posAt(event->position().toPoint());
    const QString text = lineText(at.line);
    auto isWord = [&](int i) { return i >= 0 && i < text.size() && !text[i].isSpace(); };
    int start = at.column, end = at.column;
    while (isWord(start - 1))
        --start;
    while (isWord(end))
        ++end;
    const Pos oldAnchor = anchor_, oldHead = head_;
    anchor_ = {at.line, start};
    head_ = {at.line, end};
    goalColumn_ = -1;
    viewport()->update();
    tellReader(oldAnchor, oldHead);
}

void ListFileView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    auto length = [this](int line) { return static_cast<int>(lineText(line).size()); };
    Pos to = head_;
    bool vertical = false;
    int lines = 0; // Up, Down and the page keys move the caret by lines
    switch (event->key()) {
    case Qt::Key_Up: lines = -1; break;
    case Qt::Key_Down: lines = 1; break;
    case Qt::Key_PageUp: lines = -visibleLines(); break;
    case Qt::Key_PageDown: lines = visibleLines(); break;
    case Qt::Key_Left:
        if (to.column > 0)
            --to.column;
        else if (to.line > 0)
            to = {to.line - 1, length(to.line - 1)};
        break;
    case Qt::Key_Right:
        if (to.column < length(to.line))
            ++to.column;
        else if (to.line + 1 < count_)
            to = {to.line + 1, 0};
        break;
    case Qt::Key_Home: to = ctrl ? Pos{} : Pos{to.line, 0}; break;
    case Qt::Key_End:
        to = ctrl && count_ > 0 ? Pos{count_ - 1, length(count_ - 1)} : Pos{to.line, length(to.line)};
        break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
    if (count_ == 0)
        return;
    if (lines != 0) {
        vertical = true;
        if (goalColumn_ < 0)
            goalColumn_ = head_.column;
        to.line = std::clamp(head_.line + lines, 0, count_ - 1);
        to.column = std::min(goalColumn_, length(to.line));
        // A page key turns the page with the caret, which keeps its row on the screen.
        if (lines < -1 || lines > 1)
            verticalScrollBar()->setValue(verticalScrollBar()->value() + (to.line - head_.line));
    }
    const int goal = goalColumn_;
    setHead(to, extend);
    goalColumn_ = vertical ? goal : -1;
}

void ListFileView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copyAction = menu.addAction(QStringLiteral("&Copy"), this, &ListFileView::copy);
    copyAction->setEnabled(anchor_ != head_);
    menu.addAction(QStringLiteral("Select &All"), this, &ListFileView::selectAll);
    menu.exec(event->globalPos());
}

namespace {

// One line of the list, its "\n" included, as text of its own: Qt's own rules find the
// characters, words and sentences in it, so the whole list is never built for them.
class LineOfText : public QAccessibleTextInterface {
public:
    explicit LineOfText(QString text) : text_(std::move(text)) {}
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return text_.mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(text_.size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override
    {
        *start = *end = 0;
        return {};
    }

private:
    QString text_;
};

class ListFileInterface : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ListFileInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        s.focusable = true;
        return s;
    }

    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        const int a = view()->anchorOffset(), c = view()->caretOffset();
        if (index != 0 || a == c)
            return;
        *start = std::min(a, c);
        *end = std::max(a, c);
    }
    int selectionCount() const override { return view()->anchorOffset() != view()->caretOffset() ? 1 : 0; }
    void addSelection(int start, int end) override { view()->setSelectionOffsets(start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            view()->setSelectionOffsets(view()->caretOffset(), view()->caretOffset());
    }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0)
            view()->setSelectionOffsets(start, end);
    }
    int cursorPosition() const override { return view()->caretOffset(); }
    void setCursorPosition(int position) override { view()->setSelectionOffsets(position, position); }

    int characterCount() const override { return view()->characterCount(); }
    QString text(int start, int end) const override
    {
        const int count = characterCount();
        if (end < 0 || end > count)
            end = count;
        start = std::clamp(start, 0, end);
        QString text;
        for (int line = view()->lineAtOffset(start); start < end; ++line) {
            const int lineStart = view()->offsetOf(line, 0);
            const QString whole = view()->lineText(line) + u'\n';
            const int from = start - lineStart;
            const int take = std::min<int>(static_cast<int>(whole.size()) - from, end - start);
            text += whole.mid(from, take);
            start += take;
        }
        return text;
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        *start = *end = -1;
        const int count = characterCount();
        if (offset == -2)
            offset = cursorPosition();
        if (offset < 0 || offset > count)
            return {};
        if (type == QAccessible::NoBoundary) {
            *start = 0;
            *end = count;
            return text(0, count);
        }
        if (offset == count && offset > 0 && type != QAccessible::CharBoundary)
            --offset; // the end of the text belongs to the last line
        const int line = view()->lineAtOffset(offset);
        const int lineStart = view()->offsetOf(line, 0);
        QString whole = view()->lineText(line);
        if (line + 1 < view()->lineCount())
            whole += u'\n';
        if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary) {
            *start = lineStart;
            *end = lineStart + static_cast<int>(whole.size());
            return whole;
        }
        const LineOfText local(whole);
        int from = -1, to = -1;
        const QString found = local.textAtOffset(offset - lineStart, type, &from, &to);
        if (from < 0)
            return {};
        *start = lineStart + from;
        *end = lineStart + to;
        return found;
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        int from = -1, to = -1;
        textAtOffset(offset, type, &from, &to);
        *start = *end = -1;
        if (from <= 0)
            return {};
        return textAtOffset(from - 1, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        int from = -1, to = -1;
        textAtOffset(offset, type, &from, &to);
        *start = *end = -1;
        if (to < 0 || to >= characterCount())
            return {};
        return textAtOffset(to, type, start, end);
    }

    QRect characterRect(int offset) const override
    {
        const QRect box = view()->characterBox(offset);
        return QRect(view()->viewport()->mapToGlobal(box.topLeft()), box.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return view()->offsetAtViewportPoint(view()->viewport()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int) override { view()->setSelectionOffsets(start, start); }
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = 0;
        *end = std::max(offset, characterCount());
        return {};
    }

private:
    ListFileView* view() const { return static_cast<ListFileView*>(widget()); }
};

} // namespace

QAccessibleInterface* ListFileView::makeAccessibleInterface(QWidget* widget)
{
    return new ListFileInterface(widget);
}

} // namespace bytebench

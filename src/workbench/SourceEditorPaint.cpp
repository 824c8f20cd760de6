// Painting the source editor cheaply while it merely has a long line on the screen.
//
// A text layout throws its shaped glyphs away after every draw unless told to keep
// them, and the editor draws a line whole whatever the clip: every blink of the caret
// shaped and drew its whole line again, a few per cent of a core for a line of 64 KiB
// that merely had the focus. Long lines on the screen keep their glyphs (about 30 bytes
// a character), and while the caret is on a long line, a picture of the viewport
// without the caret is taken once the text has settled: a blink then copies the small
// area from the picture and draws the caret, or not, over it. Any other paint, or any
// change to what the picture shows, makes the picture stale. Short lines are painted
// exactly as before.
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include "workbench/AsmHighlighter.h"
#include "workbench/SourceEditor.h"

namespace bytebench {

namespace {
constexpr int kLongLine = 1024; // characters
} // namespace

SourceEditor::Shown SourceEditor::shownNow() const
{
    Shown s;
    s.revision = document()->revision();
    s.h = horizontalScrollBar()->value();
    s.v = verticalScrollBar()->value();
    const QTextCursor cursor = textCursor();
    s.position = cursor.position();
    s.anchor = cursor.anchor();
    s.size = viewport()->size();
    s.palette = palette().cacheKey();
    s.font = font().key();
    s.readOnly = isReadOnly();
    s.enabled = isEnabled();
    for (const QTextEdit::ExtraSelection& e : extraSelections())
        s.extra = s.extra * 31 + e.cursor.position() * 7 + e.cursor.anchor() + e.format.background().color().rgba();
    return s;
}

QRect SourceEditor::caretArea() const
{
    // The editor repaints the caret's rectangle widened for direction marks.
    return cursorRect().adjusted(-8, -3, 8, 3);
}

bool SourceEditor::onLongLine() const
{
    return textCursor().block().length() >= kLongLine;
}

void SourceEditor::keepLongLayouts()
{
    const qreal bottom = viewport()->height();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        if (shownGeometry(block).top() > bottom)
            break;
        if (block.length() >= kLongLine) {
            QTextLayout* layout = block.layout();
            if (layout && !layout->cacheEnabled())
                layout->setCacheEnabled(true);
        }
    }
}

void SourceEditor::resizeEvent(QResizeEvent* event)
{
    // On a change of width the editor gives every line a layout of its own (250 bytes
    // a line, 130 MB for a file of empty lines, kept from then on) to lay it out for the
    // new width. Lines that do not wrap come out the same whatever the width, so a long
    // document skips that; after a narrowing the horizontal scroll range stays as wide
    // as the window was, until the widest line is laid out again.
    constexpr int kManyLines = 10000;
    if (lineWrapMode() == NoWrap && blockCount() > kManyLines && event->oldSize().width() >= 0 &&
        event->oldSize().width() != event->size().width()) {
        QResizeEvent sameWidth(event->size(), QSize(event->size().width(), event->oldSize().height()));
        QPlainTextEdit::resizeEvent(&sameWidth);
        return;
    }
    QPlainTextEdit::resizeEvent(event);
}

void SourceEditor::setColoured(bool coloured)
{
    coloured_ = coloured;
    forgetColours();
}

void SourceEditor::forgetColours()
{
    colouredOn_ = palette().color(QPalette::Base);
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        if (block.userState() != -1) {
            block.setUserState(-1);
            if (!coloured_ && block.layout())
                block.layout()->clearFormats();
        }
    }
    viewport()->update();
}

void SourceEditor::colourShownBlocks()
{
    if (!coloured_)
        return;
    QTextCharFormat formats[kAsmTokenCount];
    for (int t = 0; t < kAsmTokenCount; ++t)
        formats[t] = asmTokenFormat(static_cast<AsmToken>(t), colouredOn_);
    const qreal bottom = viewport()->height();
    int from = -1, to = -1;
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        if (shownGeometry(block).top() > bottom)
            break;
        if (block.userState() == 1)
            continue;
        QList<QTextLayout::FormatRange> ranges;
        for (const AsmSpan& span : asmSpans(block.text()))
            ranges.append({span.start, span.length, formats[static_cast<int>(span.token)]});
        block.layout()->setFormats(ranges);
        block.setUserState(1);
        if (from < 0)
            from = block.position();
        to = block.position() + block.length();
    }
    // The layouts take the formats in; the text stays as it is.
    if (from >= 0)
        document()->markContentsDirty(from, to - from);
}

void SourceEditor::drawCaret(QPainter& painter) const
{
    const QAbstractTextDocumentLayout::PaintContext context = getPaintContext();
    if (context.cursorPosition < 0)
        return; // the blink's dark half
    const QTextBlock block = document()->findBlock(context.cursorPosition);
    QTextLayout* layout = block.layout();
    if (!layout)
        return;
    painter.setPen(context.palette.text().color());
    layout->drawCursor(&painter, shownGeometry(block).topLeft(), context.cursorPosition - block.position(),
                       cursorWidth());
}

void SourceEditor::takePicture()
{
    pictureQueued_ = false;
    // Only with the caret off, so that the picture holds none.
    if (!onLongLine() || getPaintContext().cursorPosition >= 0 || !viewport()->isVisible())
        return;
    const qreal ratio = viewport()->devicePixelRatioF();
    QImage image(viewport()->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    picturing_ = true;
    viewport()->render(&image);
    picturing_ = false;
    picture_ = std::move(image);
    pictured_ = shownNow();
    pictureValid_ = true;
}

void SourceEditor::paintEvent(QPaintEvent* event)
{
    if (!picturing_) {
        const bool caretOnly = event->region().rectCount() == 1 && caretArea().contains(event->rect());
        if (caretOnly && pictureValid_ && pictured_ == shownNow()) {
            QPainter painter(viewport());
            const QRect r = event->rect();
            const qreal ratio = picture_.devicePixelRatio();
            painter.drawImage(QRectF(r), picture_,
                              QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio));
            drawCaret(painter);
            return;
        }
        pictureValid_ = false;
        if (caretOnly && !pictureQueued_ && onLongLine()) {
            pictureQueued_ = true;
            QTimer::singleShot(0, this, &SourceEditor::takePicture);
        }
        ++textPaints_;
    }
    colourShownBlocks();
    keepLongLayouts();
    QPlainTextEdit::paintEvent(event);
}

} // namespace bytebench

#pragma once
// The list-file view: read-only, no word wrap, both scroll bars, coloured like the
// editor. It reads the machine's list lines in place and lays out only the lines on
// the screen, so a list of millions of lines (an error for every DB byte past the end
// of RAM) costs no memory beyond the machine's own and shows at once. The mouse
// selects text, the context menu copies it; a caret moves with the keys, Shift selects.
// A screen reader reads it as read-only text: where each line starts in the whole text
// is worked out only once a reader asks.
#include <QAbstractScrollArea>
#include <QFont>
#include <QString>
#include <vector>

class QAccessibleInterface;

namespace bytebench {

class ListText;

class ListFileView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ListFileView(QWidget* parent = nullptr);

    // The lines shown are the first lineCount() of these; read whenever painted.
    void setLines(const ListText* lines)
    {
        lines_ = lines;
        forgetLineStarts();
    }
    // The list now has `count` lines: after `replaced`, all of them are new; otherwise
    // the lines from lineCount() on are.
    void showLines(int count, bool replaced);
    // Line `index`, already shown, has a new text.
    void lineChanged(int index);

    int lineCount() const { return count_; }
    QString lineText(int index) const;
    // The lines joined with "\n", as a plain text editor gives its text.
    QString toPlainText() const;

    // The caret at the start of the text with nothing selected, scrolled into view.
    void moveToStart();
    int caretLine() const { return head_.line; }
    int caretColumn() const { return head_.column; }
    int firstVisibleLine() const;
    void selectAll();
    QString selectedText() const;
    void copy() const;

    // The text as a reader sees it: the lines joined with "\n", counted in characters.
    int characterCount() const;
    int offsetOf(int line, int column) const;
    int lineAtOffset(int offset) const; // the line holding this offset (its "\n" included)
    int caretOffset() const { return offsetOf(head_.line, head_.column); }
    int anchorOffset() const { return offsetOf(anchor_.line, anchor_.column); }
    // Selects from anchor to caret (offsets in the whole text) and shows the caret.
    void setSelectionOffsets(int anchor, int caret);
    // A character's box in the viewport, and the offset under a viewport point.
    QRect characterBox(int offset) const;
    int offsetAtViewportPoint(const QPoint& point) const;

    // The reader's interface for a view: read-only text with a caret and a selection.
    static QAccessibleInterface* makeAccessibleInterface(QWidget* widget);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Pos {
        int line = 0;
        int column = 0; // a character index into the line
        friend auto operator<=>(const Pos&, const Pos&) = default;
    };
    void fontChanged();
    void updateScrollBars();
    int visibleLines() const;
    Pos posAt(const QPoint& point) const;
    void paintLine(class QPainter& painter, int index, int top) const;
    void setHead(const Pos& head, bool extend);
    void showHead(); // scrolls the caret into view
    void tellReader(const Pos& oldAnchor, const Pos& oldHead) const;
    Pos posOfOffset(int offset) const;
    const std::vector<qint64>& lineStarts() const;
    void forgetLineStarts() { starts_.clear(); }

    const ListText* lines_ = nullptr;
    int count_ = 0;
    int widestColumns_ = 0; // display columns of the widest line shown (tabs expanded)
    Pos anchor_, head_;
    int goalColumn_ = -1; // the column Up and Down keep to across shorter lines
    QFont italic_;
    int cellWidth_ = 8;
    int lineHeight_ = 16;
    int ascent_ = 12;
    QColor base_; // the background the token colours are chosen for
    // Where each line starts in the whole text, and the text's end: built when a reader
    // first asks, forgotten when the lines change.
    mutable std::vector<qint64> starts_;
};

} // namespace bytebench

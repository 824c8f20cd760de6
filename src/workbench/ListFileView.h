#pragma once
// The list-file view: read-only, no word wrap, both scroll bars, coloured like the
// editor. It reads the machine's list lines in place and lays out only the lines on
// the screen, so a list of millions of lines (an error for every DB byte past the end
// of RAM) costs no memory beyond the machine's own and shows at once. The mouse
// selects text, the context menu copies it; the keys scroll.
#include <QAbstractScrollArea>
#include <QFont>
#include <QString>

namespace bytebench {

class ListText;

class ListFileView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ListFileView(QWidget* parent = nullptr);

    // The lines shown are the first lineCount() of these; read whenever painted.
    void setLines(const ListText* lines) { lines_ = lines; }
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

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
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

    const ListText* lines_ = nullptr;
    int count_ = 0;
    int widestColumns_ = 0; // display columns of the widest line shown (tabs expanded)
    Pos anchor_, head_;
    QFont italic_;
    int cellWidth_ = 8;
    int lineHeight_ = 16;
    int ascent_ = 12;
    QColor base_; // the background the token colours are chosen for
};

} // namespace bytebench

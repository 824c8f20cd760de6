#pragma once
// The line numbers left of the source editor, with a red dot on each line that carries
// a breakpoint. It scrolls with the text, draws in the editor's font and never takes
// the focus; a click asks for the line's breakpoint to be toggled.
#include <QTextBlockUserData>
#include <QWidget>

namespace bytebench {

class SourceEditor;

// Marks a block (a line) as carrying a breakpoint. The document moves it with its
// line while text is edited above it.
class BreakpointMark : public QTextBlockUserData {};

class LineGutter : public QWidget {
    Q_OBJECT
public:
    explicit LineGutter(SourceEditor& editor);

    static bool marked(const QTextBlock& block);
    // The breakpoint dot: red, kept at 3:1 or more on the gutter's button face.
    static QColor breakpointColour(const QPalette& palette);
    // Fits the width to the line count and the font, and the height to the editor.
    void relayout();

signals:
    void lineClicked(int blockNumber);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int wantedWidth() const;

    SourceEditor& editor_;
};

} // namespace bytebench

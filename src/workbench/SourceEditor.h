#pragma once
// The source editor. It holds the document as single-byte (Latin-1) text with one
// character per line break; the core counts CR LF as two characters. Every conversion
// between the two, in text and in offsets, happens here.
#include <QByteArray>
#include <QImage>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <string>

namespace bytebench {

class SourceEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SourceEditor(QWidget* parent = nullptr);

    // The text as the core reads it: CR LF line breaks, one byte per character.
    // A character with no single-byte form becomes "?" (saving refuses such text).
    const std::string& coreText() const;

    // Select a range given in the core's CR LF offsets and scroll it into view.
    // Moving the selection never counts as an edit.
    void selectCoreRange(int crLfStart, int crLfLength);

    // Read-only with the button-face colour, or editable with the window colour.
    void setLocked(bool locked);
    bool isLocked() const { return isReadOnly(); }
    // The button-face colour of a palette, moved away from its text-base colour where
    // the two are too close to tell a locked editor from an open one.
    static QColor lockedColour(const QPalette& palette);

    // The unsaved-changes mark: set by every edit, cleared only by setUserModified.
    bool userModified() const { return userModified_; }
    void setUserModified(bool modified) { userModified_ = modified; }

    // File contents byte for byte; a lone CR or LF also ends a line. Clears the mark.
    void loadBytes(const QByteArray& bytes);
    void clearDocument();
    // The editor's first character with no single-byte form (0-based), or -1.
    int firstNonLatin1() const;
    // The file image: CR LF line breaks, no break added after the last line.
    // Only meaningful when firstNonLatin1() is -1.
    QByteArray fileBytes() const;

    // Colours the text as assembly, with the colours of AsmHighlighter.h. Lines are
    // coloured when first shown, and again after an edit: colouring a whole document at
    // once gave every line a layout of its own, 250 bytes a line, 130 MB for a file of
    // empty lines. Colouring changes no text, no undo step and no unsaved-changes mark.
    void setColoured(bool coloured);

    // Room left of the text for a line-number gutter (a child widget of the editor).
    void setGutterWidth(int width) { setViewportMargins(width, 0, 0, 0); }

    // The text with "\n" breaks, one QChar per editor position.
    QString editorText() const;

    // The first block on the screen and where a block stands in the viewport.
    QTextBlock firstShownBlock() const { return firstVisibleBlock(); }
    QRectF shownGeometry(const QTextBlock& block) const
    {
        return blockBoundingGeometry(block).translated(contentOffset());
    }

protected:
    // Tab stops every eight characters of the editor's font.
    void changeEvent(QEvent* event) override;
    // Lines on the screen that are long keep their shaped glyphs, and a blink of the
    // caret on a long line is drawn over a picture of the rest (SourceEditorPaint.cpp).
    void paintEvent(QPaintEvent* event) override;
    // A new width lays a long document out anew only where it changes something.
    void resizeEvent(QResizeEvent* event) override;

public:
    // Paints that drew the text (not only the caret), for tests and measurements.
    int textPaints() const { return textPaints_; }
    // Paste and drop take plain text only, and only when the source offers text. Qt's
    // own handling reads the first of the offered formats without asking whether there
    // is one: an X clipboard with no owner offers none, and Paste then crashed.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

signals:
    // Every change of the text, whatever made it (needsAssembly).
    void sourceChanged();

private:
    void contentsChanged(int from, int removed, int added);
    void replaceAll(const QString& text);

    // The state a picture of the viewport shows; any change makes the picture stale.
    struct Shown {
        qint64 revision = -1;
        int h = 0, v = 0, position = -1, anchor = -1;
        QSize size;
        qint64 palette = 0;
        QString font;
        bool readOnly = false, enabled = true;
        qint64 extra = 0;
        bool operator==(const Shown&) const = default;
    };
    Shown shownNow() const;
    QRect caretArea() const;
    bool onLongLine() const;
    void keepLongLayouts();
    void colourShownBlocks();
    void forgetColours();
    void takePicture();
    void drawCaret(QPainter& painter) const;

    QImage picture_; // the viewport without the caret, as of pictured_
    Shown pictured_;
    bool pictureValid_ = false;
    bool picturing_ = false;
    bool pictureQueued_ = false;
    int textPaints_ = 0;
    bool coloured_ = false;
    QColor colouredOn_; // the base the token colours were chosen for
    bool loading_ = false;
    bool userModified_ = false;
    mutable bool cacheValid_ = false;
    mutable std::string crLfCache_;
};

} // namespace bytebench

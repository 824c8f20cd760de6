#pragma once
// The source editor. It holds the document as single-byte (Latin-1) text with one
// character per line break; the core counts CR LF as two characters. Every conversion
// between the two, in text and in offsets, happens here.
#include <QByteArray>
#include <QPlainTextEdit>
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

    // Room left of the text for a line-number gutter (a child widget of the editor).
    void setGutterWidth(int width) { setViewportMargins(width, 0, 0, 0); }

    // The text with "\n" breaks, one QChar per editor position.
    QString editorText() const;

protected:
    // Tab stops every eight characters of the editor's font.
    void changeEvent(QEvent* event) override;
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

    bool loading_ = false;
    bool userModified_ = false;
    mutable bool cacheValid_ = false;
    mutable std::string crLfCache_;
};

} // namespace bytebench

#include "workbench/SourceEditor.h"

#include <QApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>

#include "machine/SourceText.h"
#include "workbench/AsmHighlighter.h"

namespace bytebench {

SourceEditor::SourceEditor(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(false);
    setUndoRedoEnabled(true);
    // The current instruction is shown as the selection, also while the editor has
    // no focus: the inactive selection keeps the active colours.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    // Tied to the present document object: after a setDocument the cache and the mark would no
    // longer follow the text.
    connect(document(), &QTextDocument::contentsChange, this, &SourceEditor::contentsChanged);
}

void SourceEditor::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        setTabStopDistance(8 * QFontMetricsF(font()).horizontalAdvance(u' '));
    if (event->type() == QEvent::PaletteChange && coloured_ && palette().color(QPalette::Base) != colouredOn_)
        forgetColours(); // the colours follow the base, the locked one included
}

bool SourceEditor::canInsertFromMimeData(const QMimeData* source) const
{
    return source && source->hasText();
}

void SourceEditor::insertFromMimeData(const QMimeData* source)
{
    // A text cursor can change the document of a read-only widget, so a locked editor has to be
    // refused here.
    if (isReadOnly() || !canInsertFromMimeData(source))
        return;
    const QString text = source->text();
    if (text.isEmpty())
        return;
    // Line breaks of any kind become the editor's own; the rest goes in as it is.
    QString lines = text;
    // The pair goes first: replacing lone CRs first would turn one CR LF into two line breaks.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    QTextCursor cursor = textCursor();
    cursor.insertText(lines);
    // textCursor() gave a copy; setting it back puts the caret behind the inserted text.
    setTextCursor(cursor);
    ensureCursorVisible();
}

void SourceEditor::contentsChanged(int from, int removed, int added)
{
    if (removed == 0 && added == 0)
        return;
    if (coloured_) {
        // Lines the edit made are new and not coloured yet; the first and the last it
        // touched may have been.
        document()->findBlock(from).setUserState(-1);
        document()->findBlock(from + added).setUserState(-1);
    }
    cacheValid_ = false;
    if (!loading_)
        userModified_ = true;
    emit sourceChanged();
}

QString SourceEditor::editorText() const
{
    // toPlainText() would turn a no-break space (A0) into a blank; the raw text keeps
    // every character and marks line breaks with the paragraph separator.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

const std::string& SourceEditor::coreText() const
{
    if (!cacheValid_) {
        const QByteArray bytes = editorText().toLatin1();
        crLfCache_ = lfToCrLf(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        cacheValid_ = true;
    }
    // The reference shows the cache itself, so its contents change with the first call after an
    // edit.
    return crLfCache_;
}

void SourceEditor::selectCoreRange(int crLfStart, int crLfLength)
{
    const std::string& text = coreText();
    // The count includes the final paragraph separator: an empty document counts 1, which makes 0
    // the only position.
    const int last = document()->characterCount() - 1; // the document's end
    const int start = qBound(0, crLfToEditorOffset(text, crLfStart), last);
    // Both ends are converted separately, since the range may span line breaks: in "AB", CR LF,
    // "CD" the core's 4 to 6 is the editor's 3 to 5.
    const int end = qBound(start, crLfToEditorOffset(text, crLfStart + crLfLength), last);
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

QColor SourceEditor::lockedColour(const QPalette& palette)
{
    const QColor base = palette.color(QPalette::Base);
    const QColor button = palette.color(QPalette::Button);
    constexpr int kLeast = 16; // lightness steps that still read as a different colour
    if (qAbs(base.lightness() - button.lightness()) >= kLeast)
        return button;
    // A base of 255 and a button of 240 differ by only 15, so the result has lightness 223; a dark
    // base of 30 gives 62. Hue and saturation stay the button's.
    const int lightness = base.lightness() >= 128 ? base.lightness() - 2 * kLeast : base.lightness() + 2 * kLeast;
    return QColor::fromHsl(button.hslHue(), button.hslSaturation(), lightness);
}

void SourceEditor::setLocked(bool locked)
{
    setReadOnly(locked);
    QPalette p = palette();
    // Taken from the application, not from the editor's own palette, which may still hold the
    // locked colour.
    const QPalette system = QApplication::palette(this);
    const QColor background = locked ? lockedColour(system) : system.color(QPalette::Base);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, background);
    setPalette(p);
}

void SourceEditor::replaceAll(const QString& text)
{
    loading_ = true;
    // The change signal fires inside this call, so the flag must already be set; sourceChanged
    // still goes out.
    setPlainText(text);
    loading_ = false;
    userModified_ = false;
}

void SourceEditor::loadBytes(const QByteArray& bytes)
{
    const std::string crLf = toCrLf(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // By way of CR LF, so that mixed line ends all arrive as one "\n" each.
    const std::string lf = crLfToLf(crLf);
    replaceAll(QString::fromLatin1(lf.data(), static_cast<qsizetype>(lf.size())));
}

void SourceEditor::clearDocument()
{
    replaceAll(QString());
}

int SourceEditor::firstNonLatin1() const
{
    const QString text = editorText();
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond FFFF is found at its first surrogate.
        if (text.at(i).unicode() > 0xFF)
            return static_cast<int>(i);
    }
    return -1;
}

QByteArray SourceEditor::fileBytes() const
{
    const std::string& text = coreText();
    // A deep copy, unaffected by later changes of the cache.
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace bytebench

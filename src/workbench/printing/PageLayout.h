#pragma once
// Page make-up of a printed view: which lines go on which page, the header, and where
// each piece of text lands on the sheet. Pure functions: no printer and no dialog needed.
#include <QList>
#include <QString>
#include <QStringList>

class QFontMetricsF;

namespace bytebench {

inline constexpr int kLinesPerPage = 50;
inline constexpr int kEmptyLinesAfterHeader = 3;
inline constexpr int kTabStopChars = 8;

// The lines of a plain text as a view counts them: an empty text has no lines, and a
// line break at the very end does not begin another line. Accepts "\n", "\r\n" and the
// paragraph separator (U+2029) that Qt's editors use.
QStringList linesOfText(const QString& text);

int pageCount(int lineCount);

// "Page " + number (from 1) + four blanks + the window caption.
QString pageHeader(int pageNumber, const QString& caption);

// Everything printed for page pageIndex (from 0): the header, three empty lines, then
// that page's share of the view's lines (at most 50).
QStringList pageText(const QStringList& lines, int pageIndex, const QString& caption);

// A piece of text drawn at x (device units) on a printed row (from 0).
struct TextRun {
    int row = 0;
    qreal x = 0;
    QString text;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// The mean advance of the printable ASCII characters. The font's own average width is
// rounded per device (at 1200 dots per inch it comes out wider than the advance of a
// fixed-pitch font), and eight of those would put the tab stops in the wrong columns.
qreal averageCharWidth(const QFontMetricsF& metrics);

// Lays lines out for a sheet `width` wide, one row per line: a TAB moves on to the next
// multiple of eight average character widths, and a line too wide for the sheet goes
// on at the left of the next row. Empty lines take a row and give no run.
QList<TextRun> layOutLines(const QStringList& lines, const QFontMetricsF& metrics, qreal width);

} // namespace bytebench

/*
 * Splits text into lines, shares the lines out over pages and works out where each piece of a line
 * is drawn. The lines of linesOfText go to pageText one page at a time, and layOutLines turns the
 * result, header included, into positioned runs. No function keeps state between calls.
 */
#include "workbench/printing/PageLayout.h"

#include <QFontMetricsF>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace bytebench {

QStringList linesOfText(const QString& text)
{
    if (text.isEmpty())
        return {};
    // CR LF stands first so that the pair counts as one break, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r|\u2029"));
    QStringList lines = text.split(lineBreak);
    // Only one trailing empty line goes: "a\n" gives one line, "a\n\n" gives two.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

int pageCount(int lineCount)
{
    // Rounds up: 50 lines make one page, 51 make two.
    return lineCount <= 0 ? 0 : (lineCount + kLinesPerPage - 1) / kLinesPerPage;
}

QString pageHeader(int pageNumber, const QString& caption)
{
    return QStringLiteral("Page ") + QString::number(pageNumber) + QStringLiteral("    ") + caption;
}

QStringList pageText(const QStringList& lines, int pageIndex, const QString& caption)
{
    QStringList text{pageHeader(pageIndex + 1, caption)};
    for (int i = 0; i < kEmptyLinesAfterHeader; ++i)
        text.append(QString());
    const qsizetype first = qsizetype(pageIndex) * kLinesPerPage;
    // With 120 lines, page index 2 starts at 100 and takes 20. An index past the end takes none.
    const qsizetype count = std::clamp<qsizetype>(lines.size() - first, 0, kLinesPerPage);
    text.append(lines.mid(first, count));
    return text;
}

qreal averageCharWidth(const QFontMetricsF& metrics)
{
    QString printable;
    for (char16_t c = u' '; c <= u'~'; ++c)
        printable.append(QChar(c));
    return metrics.horizontalAdvance(printable) / qreal(printable.size());
}

QList<TextRun> layOutLines(const QStringList& lines, const QFontMetricsF& metrics, qreal width)
{
    const qreal tabWidth = kTabStopChars * averageCharWidth(metrics);
    // Keeps a position that sits on a tab stop up to rounding from counting as short of it.
    const qreal slack = tabWidth * 1e-6;

    QList<TextRun> runs;
    int row = 0;
    for (const QString& line : lines) {
        qreal x = 0;
        TextRun run{row, 0, {}};
        auto flush = [&] {
            if (!run.text.isEmpty())
                runs.append(run);
            run = TextRun{row, x, {}};
        };
        for (const QChar c : line) {
            if (c == u'\t') {
                flush();
                // Moves strictly onwards: at a tab width of 80, both x = 0 and x = 79.99999
                // matter, giving 80 and 160.
                x = (std::floor((x + slack) / tabWidth) + 1) * tabWidth;
                if (x > width) {
                    ++row;
                    x = 0;
                }
                run = TextRun{row, x, {}};
                continue;
            }
            const qreal advance = metrics.horizontalAdvance(c);
            // The test for x > 0 lets a character wider than the sheet stay on its row instead of
            // leaving an empty row before it.
            if (x > 0 && x + advance > width + slack) {
                flush();
                ++row;
                x = 0;
                run = TextRun{row, x, {}};
            }
            run.text.append(c);
            x += advance;
        }
        flush();
        ++row;
    }
    return runs;
}

} // namespace bytebench

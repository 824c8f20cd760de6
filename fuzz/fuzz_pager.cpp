// The printing pager: any text (as Latin-1, with the editors' line separators mixed in)
// split into lines and pages. Every line lands on exactly one page, in order; a page
// holds the header, three empty lines and at most fifty lines; nothing is lost or added.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "workbench/printing/PageLayout.h"

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace bytebench;
    // Byte 01 stands for the paragraph separator Qt's editors use as a line break.
    QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    text.replace(QChar(0x01), QChar(0x2029));
    const QString caption = QStringLiteral("Untitled");

    const QStringList lines = linesOfText(text);
    for (const QString& line : lines)
        check(!line.contains(u'\n') && !line.contains(QChar(0x2029)));
    // Joined with the break they came from, the lines give the text back, less a
    // trailing break (which begins no line).
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(u'\r', u'\n')
        .replace(QChar(0x2029), u'\n');
    if (normalised.endsWith(u'\n'))
        normalised.chop(1);
    check(lines.join(u'\n') == normalised || (lines.isEmpty() && normalised.isEmpty()));

    const int pages = pageCount(static_cast<int>(lines.size()));
    check(pages * kLinesPerPage >= lines.size() && (pages == 0 || (pages - 1) * kLinesPerPage < lines.size()));
    QStringList again;
    for (int p = 0; p < pages; ++p) {
        const QStringList page = pageText(lines, p, caption);
        check(page.size() > kEmptyLinesAfterHeader);
        check(page.first() == pageHeader(p + 1, caption));
        for (int i = 1; i <= kEmptyLinesAfterHeader; ++i)
            check(page[i].isEmpty());
        const qsizetype body = page.size() - 1 - kEmptyLinesAfterHeader;
        check(body >= 1 && body <= kLinesPerPage);
        again += page.mid(1 + kEmptyLinesAfterHeader);
    }
    check(again == lines);
    return 0;
}

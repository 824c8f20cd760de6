#include "workbench/help/HelpStyle.h"

#include "workbench/Contrast.h"

namespace bytebench {

namespace {

struct Design {
    const char* name;
    QColor light, dark;
};

// Backgrounds of the boxes, then the inks; the second colour is for a dark base.
const Design kNoteBack{"note-back", QColor(0xFF, 0xF6, 0xD5), QColor(0x3D, 0x35, 0x18)};
const Design kCodeBack{"code-back", QColor(0xF1, 0xF4, 0xF0), QColor(0x22, 0x2B, 0x22)};
const Design kThBack{"th-back", QColor(0xDC, 0xEB, 0xEE), QColor(0x1B, 0x3A, 0x41)};

QColor pick(const Design& d, bool dark)
{
    return dark ? d.dark : d.light;
}

} // namespace

QList<HelpInk> helpInks(const QPalette& palette)
{
    const QColor base = palette.color(QPalette::Base);
    const bool dark = base.lightness() < 128;
    const QColor note = pick(kNoteBack, dark), code = pick(kCodeBack, dark), th = pick(kThBack, dark);
    // Body text can stand in a note or a code table as well as on the page.
    const QList<QColor> page{base, note, code}, onTh{th};
    struct Use {
        Design design;
        QList<QColor> on;
        double least;
    };
    const QColor text = palette.color(QPalette::Text);
    const QColor link = palette.color(QPalette::Link);
    const Use uses[] = {
        {{"text", text, text}, page, kTextContrast},
        {{"heading", QColor(0x0B, 0x55, 0x63), QColor(0x7F, 0xCF, 0xDC)}, page, kTextContrast},
        {{"lead-text", QColor(0x2C, 0x3E, 0x46), QColor(0xC8, 0xD6, 0xDC)}, page, kTextContrast},
        {{"nav", QColor(0x6B, 0x7C, 0x83), QColor(0xA8, 0xB6, 0xBC)}, page, kTextContrast},
        {{"code", QColor(0x7A, 0x2E, 0x0E), QColor(0xF0, 0xA8, 0x80)}, page, kTextContrast},
        {{"pre", QColor(0x1C, 0x2B, 0x1C), QColor(0xD8, 0xE8, 0xD0)}, page, kTextContrast},
        {{"msg", QColor(0x9B, 0x11, 0x11), QColor(0xFF, 0x9C, 0x9C)}, page, kTextContrast},
        {{"key", QColor(0x33, 0x41, 0x4A), QColor(0xD8, 0xE0, 0xE6)}, page, kTextContrast},
        {{"link", link, link}, page, kTextContrast},
        {{"th-text", QColor(0x0B, 0x3D, 0x47), QColor(0xE0, 0xF4, 0xF8)}, onTh, kTextContrast},
        // Table rules: the grid of a table is a graphic that carries its structure.
        {{"code-border", QColor(0x8E, 0x9E, 0x8A), QColor(0x6E, 0x86, 0x6A)}, {code, base}, kGraphicsContrast},
        {{"th-border", QColor(0x6F, 0x8F, 0x95), QColor(0x5C, 0x8A, 0x93)}, {th, base}, kGraphicsContrast},
        {{"td-border", QColor(0x8A, 0x9C, 0xA0), QColor(0x6A, 0x80, 0x84)}, {base}, kGraphicsContrast},
    };
    QList<HelpInk> inks;
    for (const Use& use : uses) {
        QColor ink = pick(use.design, dark);
        // The backgrounds lie on the same side of the middle, so each pass only moves
        // the ink further from all of them.
        for (int pass = 0; pass < 2; ++pass)
            for (const QColor& background : use.on)
                ink = readableOn(ink, background, use.least);
        inks.append({use.design.name, ink, use.on, use.least});
    }
    return inks;
}

QString helpStyleSheet(const QString& css, const QPalette& palette, const QFont& font)
{
    QString sheet = css;
    const bool dark = palette.color(QPalette::Base).lightness() < 128;
    for (const Design* d : {&kNoteBack, &kCodeBack, &kThBack})
        sheet.replace(QStringLiteral("@%1@").arg(QLatin1String(d->name)), pick(*d, dark).name());
    for (const HelpInk& ink : helpInks(palette))
        sheet.replace(QStringLiteral("@%1@").arg(QLatin1String(ink.name)), ink.ink.name());
    // The book was laid out for a 10-point body; every size keeps its proportion.
    const double body = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    const std::pair<const char*, double> sizes[] = {
        {"body", 1.0}, {"h1", 1.6}, {"h2", 1.15}, {"lead", 1.1}, {"small", 0.9}};
    for (const auto& [name, factor] : sizes)
        sheet.replace(QStringLiteral("@%1@").arg(QLatin1String(name)), QString::number(body * factor, 'f', 1));
    return sheet;
}

} // namespace bytebench

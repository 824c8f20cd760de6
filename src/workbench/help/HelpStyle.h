#pragma once
// The help book's colours and sizes, made from the palette and the font the browser
// has: the book's designed colours on a light base, their lighter twins on a dark one,
// each kept readable on every background it is drawn on (Contrast.h); sizes in
// proportion to the browser's font, which follows the system's.
#include <QColor>
#include <QFont>
#include <QList>
#include <QPalette>
#include <QString>

namespace bytebench {

struct HelpInk {
    const char* name; // the style sheet's placeholder
    QColor ink;
    QList<QColor> on; // every background it may stand on
    double least;     // the ratio it must reach on each
};

// The text and border colours of the book for a palette, with their backgrounds.
QList<HelpInk> helpInks(const QPalette& palette);
// help.css with every placeholder filled.
QString helpStyleSheet(const QString& css, const QPalette& palette, const QFont& font);

} // namespace bytebench

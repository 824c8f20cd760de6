#pragma once
// The help page's links and tables as a screen reader's objects: the page's viewport
// holds, in reading order, one child per link of the topic on show (the role of a link,
// named by its text, placed where it stands, with a press action that follows it as a
// click does) and one per table (rows and columns of cells, the heading row as the
// columns' headers). Qt's bridge on Linux serves no hypertext interface, and a table in
// a text is read as one run of text, so both are otherwise plain text to a reader.
#include <QList>
#include <QString>
#include <QStringList>

class QAccessibleInterface;
class QTextDocument;
class QWidget;

namespace bytebench {

struct HelpLink {
    QString text;           // as shown, blanks run together
    QString href;           // as written in the page
    int start = 0, end = 0; // its characters in the document, end excluded
    bool operator==(const HelpLink&) const = default;
};

// Every link of the document in reading order: neighbouring runs of one target are one link.
QList<HelpLink> linksOf(const QTextDocument& document);

struct HelpTable {
    int start = 0; // its first character in the document
    QString name;  // the heading it stands under, or "Table"
    int rows = 0, columns = 0;
    bool headed = false; // the first row heads the columns (its cells all bold, as <th> makes them)
    QStringList cells;   // row by row, the heading row included
    bool operator==(const HelpTable&) const = default;
};

// Every table of the document with more than one cell, in reading order (a table of one
// cell is a box around an example, read as the text it holds).
QList<HelpTable> tablesOf(const QTextDocument& document);

// The help page's object name, by which its viewport is found.
inline constexpr char kHelpPageName[] = "helpPage";

// The interface of the help page's viewport, or nullptr for any other widget.
QAccessibleInterface* makeHelpViewportInterface(QWidget* widget);

} // namespace bytebench

#pragma once
// The help page's links as a screen reader's objects: the page's viewport holds one child
// per link of the topic on show, with the role of a link, named by its text, placed where
// it stands, and with a press action that follows it as a click does. Qt's bridge on
// Linux serves no hypertext interface, so a link inside the page's text is otherwise
// plain text to a reader.
#include <QList>
#include <QString>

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

// The help page's object name, by which its viewport is found.
inline constexpr char kHelpPageName[] = "helpPage";

// The interface of the help page's viewport, or nullptr for any other widget.
QAccessibleInterface* makeHelpViewportInterface(QWidget* widget);

} // namespace bytebench

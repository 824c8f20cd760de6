#pragma once
// Which help topic the workbench asks for: the word table of F1 in the main window, the
// context numbers of the tool windows, and the catalogue of topics that the help book
// holds (HTML pages compiled into the program under :/help/).
#include <QList>
#include <QString>
#include <QStringList>

namespace bytebench {

inline const QString kContentsTopic = QStringLiteral("Contents001");
inline const QString kDefaultTopic = QStringLiteral("Default");

// The topic of a selected word: compared with the table's words, case-blind for the
// letters A to Z only; the first row holding an equal word wins; anything else gives
// "Default".
QString helpTopicForWord(const QString& text);

// F1 in the main window. No selection: "Contents001". Otherwise every character with a
// code from 0 to 32 is trimmed from both ends and the rest goes to helpTopicForWord, so
// a selection of blanks only gives "Default". Line breaks as Qt's editor reports them in
// a selection (U+2029) count as the CR LF they stand for.
QString helpTopicForSelection(const QString& selection);

// Help context numbers of the windows: 1 main window, 2 seven-segment displays, 3 traffic
// lights, 4 VDU, 5 heater and thermostat, 6 snake and maze, 7 stepper motor, 8 keyboard
// input. Any other number gives the contents.
QString helpTopicForContext(int contextNumber);

// Every topic ID that the word table can give, in table order, without "Default".
QStringList wordTableTopics();

struct HelpTopicEntry {
    QString id;
    QString title;
    QString group;
};

// The help book's topics in the order of its contents list.
const QList<HelpTopicEntry>& helpCatalogue();

QString helpTopicUrl(const QString& topicId);  // "qrc:/help/<id>.html"
QString helpTopicPath(const QString& topicId); // ":/help/<id>.html"
bool helpTopicExists(const QString& topicId);

// Makes sure the help pages are registered: they live in a static library, from which the
// linker would otherwise drop their unreferenced resource object.
void initHelpResources();

} // namespace bytebench

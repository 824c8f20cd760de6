/*
 * Turns a selection, a single word or a context number into a help topic id, and a topic id into
 * the address of its HTML page in the Qt resources. A selection is trimmed and then looked up in
 * the word table, with fallback topics for an empty selection and for an unknown word. The
 * catalogue is a separate list that gives topics a title and a group; the ids tie it to the word
 * table, the context numbers and the page names, so a renamed id has to change in all of them.
 */
#include "workbench/help/HelpTopics.h"

#include <QFile>

#include <array>
#include <initializer_list>
#include <string_view>

// Q_INIT_RESOURCE has to be used outside any namespace.
static void registerHelpResources()
{
    // The argument is the base name of the .qrc file. The explicit call matters when this code
    // sits in a static library, where the linker may otherwise drop the resource data.
    Q_INIT_RESOURCE(help);
}

namespace bytebench {

namespace {

// Words that share one help page. The members only refer to their data: string literals, and a
// word array that lives as long as kWordTable because the table is brace-initialised in place. The
// table's size is written by hand: too small does not compile, too large adds rows without words
// and an empty topic in wordTableTopics().
struct WordRow {
    std::initializer_list<std::string_view> words;
    std::string_view topic;
};

// Order matters only for the search: the first row that holds the word wins.
const std::array<WordRow, 36> kWordTable{{
    {{"AL", "BL", "CL", "DL", "CPU"}, "CPU"},
    {{";"}, "Semicolon"},
    {{"["}, "RAMADDRESS"},
    {{"RAM"}, "RAMADDRESS"},
    {{"ADD"}, "ADD"},
    {{"AND"}, "AND"},
    {{"CALL", "RET"}, "CALL"},
    {{"CLI", "STI"}, "CLI"},
    {{"CLO"}, "CLO"},
    {{"CMP"}, "CMP"},
    {{"DB"}, "DB"},
    {{"DEC", "INC"}, "INC"},
    {{"DIV", "MOD"}, "DIV"},
    {{"END"}, "END"},
    {{"HALT"}, "HALT"},
    {{"IN", "OUT"}, "IN"},
    {{"INT", "IRET"}, "INT"},
    {{"JMP"}, "JMP"},
    {{"JNO"}, "JNO"},
    {{"JNS"}, "JNS"},
    {{"JNZ"}, "JNZ"},
    {{"JO"}, "JO"},
    {{"JS"}, "JS"},
    {{"JZ"}, "JZ"},
    {{"MOV"}, "MOV"},
    {{"MUL"}, "MUL"},
    {{"NOP"}, "NOP"},
    {{"NOT"}, "NOT"},
    {{"OR"}, "OR"},
    {{"ORG"}, "ORG"},
    {{"POP", "PUSH"}, "PUSH"},
    {{"POPF", "PUSHF"}, "PUSHF"},
    {{"ROL", "ROR"}, "ROL"},
    {{"SHL", "SHR"}, "SHL"},
    {{"SUB"}, "SUB"},
    {{"XOR"}, "XOR"},
}};

// Equal up to the case of A..Z; the table's words are upper case already.
bool sameWord(const QString& text, std::string_view word)
{
    // Equal lengths are required first, so "J" does not match "JO" and the loop can index both
    // texts with i.
    if (text.size() != qsizetype(word.size()))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        // Going through unsigned char keeps a byte above 127 from being sign-extended where char
        // is signed.
        if (c != char16_t(static_cast<unsigned char>(word[std::size_t(i)])))
            return false;
    }
    return true;
}

// The size is passed along because a string_view need not end in a null character.
QString fromView(std::string_view s)
{
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

} // namespace

// Compares the whole text without trimming it: "bl" gives "CPU", while "MOV AL" matches no row and
// gives kDefaultTopic.
QString helpTopicForWord(const QString& text)
{
    for (const WordRow& row : kWordTable)
        for (std::string_view word : row.words)
            if (sameWord(text, word))
                return fromView(row.topic);
    return kDefaultTopic;
}

QString helpTopicForSelection(const QString& selection)
{
    // Tested before trimming, so a selection of blanks alone does not end here: it shrinks to
    // empty text, matches no word and gets the default topic.
    if (selection.isEmpty())
        return kContentsTopic;
    QString text = selection;
    // Qt's text cursors mark a line end in a selection with U+2029, which the trimming below would
    // keep because it lies above 32. As CR LF it is trimmed at the ends: " mov" plus a separator
    // becomes six characters, first stops at 1, last at 4, and "mov" remains. A line end between
    // two words stays and prevents a match.
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 32)
        ++first;
    while (last > first && text[last - 1].unicode() <= 32)
        --last;
    return helpTopicForWord(text.mid(first, last - first));
}

QString helpTopicForContext(int contextNumber)
{
    // Cases 2, 3, 4 and 7 equal the numbers that the seven-segment, traffic-lights, VDU and
    // stepper windows pass to their base constructors.
    switch (contextNumber) {
    case 1: return QStringLiteral("MainWindow");
    case 2: return QStringLiteral("SevenSegment");
    case 3: return QStringLiteral("TrafficLights");
    case 4: return QStringLiteral("VDU");
    case 5: return QStringLiteral("Heater");
    case 6: return QStringLiteral("Maze");
    case 7: return QStringLiteral("Stepper");
    case 8: return QStringLiteral("Keyboard");
    default: return kContentsTopic;
    }
}

// Lists each topic once, in table order: "RAMADDRESS" stands in two rows, for "[" and for "RAM",
// but is added only at the first.
QStringList wordTableTopics()
{
    QStringList topics;
    for (const WordRow& row : kWordTable)
        if (!topics.contains(fromView(row.topic)))
            topics.append(fromView(row.topic));
    return topics;
}

const QList<HelpTopicEntry>& helpCatalogue()
{
    // Built by the lambda on the first call and kept until the program ends, so callers may hold
    // on to the returned reference.
    static const QList<HelpTopicEntry> catalogue = [] {
        const QString start = QStringLiteral("Getting started");
        const QString machine = QStringLiteral("The machine");
        const QString language = QStringLiteral("Writing programs");
        const QString moves = QStringLiteral("Moving and comparing");
        const QString arithmetic = QStringLiteral("Arithmetic and logic");
        const QString flow = QStringLiteral("Jumps, calls and the stack");
        const QString control = QStringLiteral("Directives and control");
        const QString windows = QStringLiteral("Windows and devices");
        const QString reference = QStringLiteral("Reference");
        // Titles are read as UTF-8 because many contain an en dash; the ids are plain ASCII.
        auto t = [](const char* id, const char* title, const QString& group) {
            return HelpTopicEntry{QString::fromLatin1(id), QString::fromUtf8(title), group};
        };
        // The entries of a group stand together. Every topic that the word table or a context
        // number can yield has an entry here; some entries, such as "Stack" or "ListFile", are in
        // neither.
        return QList<HelpTopicEntry>{
            t("Contents001", "Contents", start),
            t("FirstProgram", "Your first program", start),
            t("MainWindow", "The main window", start),
            t("CPU", "CPU, registers and flags", machine),
            t("RAMADDRESS", "RAM and addressing", machine),
            t("Stack", "The stack", machine),
            t("Language", "The assembly language", language),
            t("Semicolon", "Comments and the semicolon", language),
            t("ListFile", "The list file", language),
            t("MOV", "MOV – copy a byte", moves),
            t("CMP", "CMP – compare", moves),
            t("ADD", "ADD – add", arithmetic),
            t("SUB", "SUB – subtract", arithmetic),
            t("MUL", "MUL – multiply", arithmetic),
            t("DIV", "DIV and MOD – divide", arithmetic),
            t("INC", "INC and DEC – count", arithmetic),
            t("AND", "AND – keep chosen bits", arithmetic),
            t("OR", "OR – set chosen bits", arithmetic),
            t("XOR", "XOR – flip chosen bits", arithmetic),
            t("NOT", "NOT – invert every bit", arithmetic),
            t("ROL", "ROL and ROR – rotate", arithmetic),
            t("SHL", "SHL and SHR – shift", arithmetic),
            t("Jumps", "Jumps and labels", flow),
            t("JMP", "JMP – jump always", flow),
            t("JZ", "JZ – jump if zero", flow),
            t("JNZ", "JNZ – jump if not zero", flow),
            t("JS", "JS – jump if sign", flow),
            t("JNS", "JNS – jump if not sign", flow),
            t("JO", "JO – jump if overflow", flow),
            t("JNO", "JNO – jump if no overflow", flow),
            t("CALL", "CALL and RET – procedures", flow),
            t("INT", "INT and IRET – interrupts", flow),
            t("PUSH", "PUSH and POP", flow),
            t("PUSHF", "PUSHF and POPF", flow),
            t("ORG", "ORG – set the address", control),
            t("DB", "DB – define bytes", control),
            t("END", "END – end of the program", control),
            t("HALT", "HALT – stop the program", control),
            t("NOP", "NOP – do nothing", control),
            t("CLI", "CLI and STI – interrupt flag", control),
            t("CLO", "CLO – close device windows", control),
            t("IN", "IN and OUT – ports", control),
            t("TrafficLights", "Traffic lights (port 01)", windows),
            t("SevenSegment", "Seven-segment displays (port 02)", windows),
            t("Heater", "Heater and thermostat (port 03)", windows),
            t("Maze", "Snake and maze (port 04)", windows),
            t("Stepper", "Stepper motor (port 05)", windows),
            t("Keyboard", "Keyboard input (port 00)", windows),
            t("VDU", "VDU screen (C0..FF)", windows),
            t("RamView", "RAM view", windows),
            t("Errors", "Error messages", reference),
            t("Default", "No help for this word", reference),
        };
    }();
    return catalogue;
}

// The URL form of a resource: "MOV" gives "qrc:/help/MOV.html". The id is inserted as it stands,
// without escaping or a check that the page exists.
QString helpTopicUrl(const QString& topicId)
{
    return QStringLiteral("qrc:/help/") + topicId + QStringLiteral(".html");
}

// The same page as helpTopicUrl() names, in the ":/" form that QFile understands; QFile does not
// open "qrc:" URLs.
QString helpTopicPath(const QString& topicId)
{
    return QStringLiteral(":/help/") + topicId + QStringLiteral(".html");
}

bool helpTopicExists(const QString& topicId)
{
    // Has to come before the lookup, since QFile finds only resources that are already registered.
    initHelpResources();
    return !topicId.isEmpty() && QFile::exists(helpTopicPath(topicId));
}

void initHelpResources()
{
    // A local static is initialised once, even with several threads, so repeated calls register
    // nothing again. The comma expression runs the registration and then yields true as the value
    // to store.
    static const bool done = (registerHelpResources(), true);
    (void)done;
}

} // namespace bytebench

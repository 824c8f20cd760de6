#pragma once
// What a screen reader is told beyond what Qt's widgets say of themselves: the status line
// is the window's status bar, controls that exist only for their keys are kept out of the
// reader's tree, and messages the program shows are spoken once, through a notification
// that the status line carries (this Qt has no announcement event of its own).
#include <QLabel>
#include <QPushButton>
#include <QString>

class QWidget;

namespace bytebench {

// Installs the interfaces below; once per program, before any window is read (safe to
// call again).
void installAccessibility();

// Drops the interface Qt made for a widget while it was still being built (as its base
// class), so that the next reader's look makes the
// right one. Called at the end of the constructors of the classes that have their own.
void renewReaderInterface(QWidget* widget);

// While a program runs, the source editor's every step moves its selection, and a reader
// would speak each one. Quiet: the editor reads as a plain text field with its name only,
// and sends no caret or selection news; loud again, it reads its text as before and takes
// the reader's focus back if it has the keyboard's.
void setEditorQuiet(QWidget* editor, bool quiet);

// A push button kept only for its accelerator: a reader's tree has it as invisible.
class KeyOnlyButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
};

// A label of no size that carries a message to the reader: each announce() shows it anew
// with the message as its name, which readers speak as a notification. It draws nothing.
class Announcer : public QLabel {
    Q_OBJECT
public:
    explicit Announcer(QWidget* parent);
    void announce(const QString& message);
    // What was last said (empty before the first message).
    QString lastMessage() const { return last_; }

private:
    QString last_;
};

} // namespace bytebench

#pragma once
// The one source document: the editor's text and the file it belongs to. New, Open,
// Save and Save As, the questions before unsaved text would be lost, the caption and
// the file named on the command line.
#include <QObject>
#include <QString>

#include "machine/SourceText.h"

class QWidget;

namespace bytebench {

class Dialogs;
class Machine;
class SourceEditor;

class SourceDocument : public QObject {
    Q_OBJECT
public:
    static inline const QString kUntitled = QStringLiteral("Untitled");
    // The largest file Open takes. The assembler copes with far more than any program
    // for 256 bytes needs.
    static constexpr qint64 kMaxDocumentBytes = static_cast<qint64>(kMaxSourceFileBytes);
    // The longest line Open takes, in characters.
    static constexpr qsizetype kMaxLineLength = static_cast<qsizetype>(kMaxSourceLineLength);

    SourceDocument(Machine& machine, SourceEditor& editor, Dialogs& dialogs, QWidget& window);

    const QString& fileName() const { return fileName_; }
    const QString& openDialogName() const { return openDialogName_; }

    // The commands, after their enterEditMode.
    void newSource();
    void open();
    bool saveSource();
    bool saveSourceAs();
    // The save at the start of Assemble. As saveSource, except for a named file that
    // cannot be written: that is said once, and later assemblies of the same document
    // work from the text in memory without trying again.
    bool saveForAssembly();
    // Closing the main window: true when it may close.
    bool closeQuery();
    // The command-line arguments, joined by single blanks into one file name.
    void loadCommandLine(const QStringList& arguments);

signals:
    // Bring the Source page to the front and focus the editor.
    void sourcePageWanted();

private:
    bool openSourceFile();
    bool load(const QString& path);
    bool writeTo(const QString& path, bool forAssembly = false);
    void setFileName(const QString& name);
    // "Save source code now?" or "... before quitting?": true when the command may go on.
    bool askToSave(const QString& question);

    Machine& machine_;
    SourceEditor& editor_;
    Dialogs& dialogs_;
    QWidget& window_;
    QString fileName_ = kUntitled;
    QString openDialogName_ = kUntitled;
    // The current file could not be written by an assembly; cleared with a new name or a
    // successful save.
    bool workingFromMemory_ = false;
};

} // namespace bytebench

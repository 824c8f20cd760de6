#pragma once
// The one source document: the editor's text and the file it belongs to. New, Open,
// Save and Save As, the questions before unsaved text would be lost, the caption and
// the file named on the command line; the recovery copy of unsaved text, and the check
// before Save writes over a file that changed on disk.
#include <QObject>
#include <QString>

#include "machine/SourceText.h"
#include "workbench/Recovery.h"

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

    // Recovery copies are kept in recoveryFolder.
    SourceDocument(Machine& machine, SourceEditor& editor, Dialogs& dialogs, QWidget& window,
                   const QString& recoveryFolder);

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
    // Open of a file already chosen (File > Recent Files): the same question first.
    void openFile(const QString& path);
    // Loads the file at the start, in place of a command-line file: false, and nothing
    // said, when it is not there any more or cannot be read.
    bool restoreFile(const QString& path);

    // At the start: copies left by workbenches that ended with unsaved text, newest
    // first, each offered to be restored until one is.
    void offerRecovery();
    // The window closes for good: what was not saved was given up.
    void closed();
    // The recovery copy as the text stands, now rather than after the pause.
    bool keepRecoveryCopy() { return keeper_.flush(); }
    const RecoveryFolder& recoveryFolder() const { return recovery_; }

signals:
    // Bring the Source page to the front and focus the editor.
    void sourcePageWanted();
    // The editor's text is about to be replaced by another document's: until
    // documentReplaced() it belongs to no file.
    void textReplacing();
    // The editor holds the text of fileName() now, just read or made (Open, New, a
    // recovered copy, the command-line file).
    void documentReplaced();
    // Save As wrote the text under a new name: the same text, now fileName()'s.
    void renamed(const QString& previous);

private:
    bool openSourceFile();
    bool load(const QString& path);
    bool writeTo(const QString& path, bool forAssembly = false);
    void setFileName(const QString& name);
    // "Save source code now?" or "... before quitting?": true when the command may go on.
    bool askToSave(const QString& question);
    // The current file holds something else than the document last read or wrote.
    bool changedOnDisk() const;
    // Before a save over the current file: nothing when it may be written; otherwise
    // the save's result, as the user chose (reload, Save As, or nothing).
    std::optional<bool> askIfChangedOnDisk();
    std::optional<RecoveredText> unsavedText() const;
    void restore(const RecoveredText& copy);

    Machine& machine_;
    SourceEditor& editor_;
    Dialogs& dialogs_;
    QWidget& window_;
    QString fileName_ = kUntitled;
    QString openDialogName_ = kUntitled;
    // The current file could not be written by an assembly; cleared with a new name or a
    // successful save.
    bool workingFromMemory_ = false;
    // The current file as last read or written; nothing known for an untitled document.
    DiskStamp disk_;
    RecoveryFolder recovery_;
    RecoveryKeeper keeper_;
};

} // namespace bytebench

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
    // for 256 bytes needs; beyond this the editor itself takes seconds to lay it out.
    static constexpr qint64 kMaxDocumentBytes = static_cast<qint64>(kMaxSourceFileBytes);

    SourceDocument(Machine& machine, SourceEditor& editor, Dialogs& dialogs, QWidget& window);

    const QString& fileName() const { return fileName_; }
    const QString& openDialogName() const { return openDialogName_; }

    // The commands, after their enterEditMode.
    void newSource();
    void open();
    bool saveSource();
    bool saveSourceAs();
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
    bool writeTo(const QString& path);
    void setFileName(const QString& name);
    // "Save source code now?" or "... before quitting?": true when the command may go on.
    bool askToSave(const QString& question);

    Machine& machine_;
    SourceEditor& editor_;
    Dialogs& dialogs_;
    QWidget& window_;
    QString fileName_ = kUntitled;
    QString openDialogName_ = kUntitled;
};

} // namespace bytebench

/*
 * Moves the source text between the editor and the disk, and keeps the file name, the unsaved
 * mark, the disk stamp and the recovery copy in step with it. Reading goes through load, which
 * makes its checks before it touches the editor; writing goes through writeTo, which updates that
 * state only after the commit. New and Open ask through askToSave first. The editor's change
 * signal feeds the recovery keeper, which calls back for the unsaved text.
 */
#include "workbench/SourceDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QWidget>

#include "machine/BoundedFile.h"
#include "machine/Machine.h"
#include "machine/SavedStatus.h"
#include "workbench/Dialogs.h"
#include "workbench/SourceEditor.h"

namespace bytebench {

namespace {
const QString kOpenTitle = QStringLiteral("Open Source File");
const QString kSaveTitle = QStringLiteral("Save Source FIle");

const QString kFromMemory = QStringLiteral("\n\nThe source stays in memory: Assemble and Run go on without saving it. "
                                           "Save As keeps it in a file of your choice.");
} // namespace

// The class declares recovery_ before keeper_, so it is built first and can be handed to the
// keeper here; the order of those two members matters.
SourceDocument::SourceDocument(Machine& machine, SourceEditor& editor, Dialogs& dialogs, QWidget& window,
                               const QString& recoveryFolder)
    : machine_(machine), editor_(editor), dialogs_(dialogs), window_(window), recovery_(recoveryFolder),
      keeper_(recovery_, [this] { return unsavedText(); })
{
    window_.setWindowTitle(kUntitled);
    connect(&editor_, &SourceEditor::sourceChanged, &keeper_, &RecoveryKeeper::changed);
}

// Ends working from memory, so the next assembly tries to write again. disk_ is left alone: a
// caller that moves to another file must set it too, or the next save compares against the wrong
// stamp.
void SourceDocument::setFileName(const QString& name)
{
    fileName_ = name;
    workingFromMemory_ = false;
    window_.setWindowTitle(name);
}

// Yes passes on the save's result, so a cancelled Save As or a failed write stops the command just
// as Cancel does. No leaves the text and its mark untouched, so nothing is lost if the load that
// follows is refused.
bool SourceDocument::askToSave(const QString& question)
{
    if (!editor_.userModified())
        return true;
    switch (dialogs_.ask(&window_, Dialogs::Kind::Warning, question)) {
    case Dialogs::Answer::Yes: return saveSource();
    case Dialogs::Answer::No: return true;
    case Dialogs::Answer::Cancel: return false;
    }
    return false;
}

void SourceDocument::newSource()
{
    // The records go before the question: a New answered with Cancel keeps the text
    // but no longer has an assembled program.
    machine_.newSource();
    emit sourcePageWanted();
    if (!askToSave(QStringLiteral("Save source code now?")))
        return;
    emit textReplacing();
    editor_.clearDocument();
    // Clearing a text emits sourceChanged, which reaches the keeper, so the discard has to come
    // after it.
    keeper_.discard();
    machine_.sourceEdited(); // also when the editor was empty already
    setFileName(kUntitled);
    disk_ = {};
    emit documentReplaced();
}

void SourceDocument::open()
{
    machine_.stop();
    emit sourcePageWanted();
    if (!askToSave(QStringLiteral("Save source code now?")))
        return;
    openSourceFile();
}

void SourceDocument::openFile(const QString& path)
{
    machine_.stop();
    emit sourcePageWanted();
    if (askToSave(QStringLiteral("Save source code now?")))
        load(path);
}

// The trial read keeps a missing or unreadable file silent, where load would show an error. load
// then reads the file again, and still reports a line that is too long.
bool SourceDocument::restoreFile(const QString& path)
{
    std::string read;
    if (readBoundedFile(QFile::encodeName(path).toStdString(), kMaxDocumentBytes, read) != FileReadProblem::None)
        return false;
    return load(path);
}

// True means a file was chosen, even when load then refused it; false means the dialog gave no
// name.
bool SourceDocument::openSourceFile()
{
    const QString path = dialogs_.openFileName(&window_, kOpenTitle, openDialogName_);
    if (path.isEmpty())
        return false;
    load(path);
    return true;
}

bool SourceDocument::load(const QString& path)
{
    // Regular files only, and nothing past the limit (BoundedFile.h).
    std::string read;
    if (readBoundedFile(QFile::encodeName(path).toStdString(), kMaxDocumentBytes, read) != FileReadProblem::None) {
        dialogs_.tell(&window_, Dialogs::Kind::Error, QStringLiteral("Cannot open file %1").arg(path));
        return false;
    }
    const QByteArray bytes(read.data(), static_cast<qsizetype>(read.size()));
    if (const std::size_t line =
            firstLineLongerThan(std::string_view(bytes.constData(), bytes.size()), kMaxLineLength)) {
        dialogs_.tell(&window_, Dialogs::Kind::Error,
                      QStringLiteral("Cannot open file %1: line %2 is longer than %3 characters, the longest "
                                     "line the editor takes.")
                          .arg(path)
                          .arg(line)
                          .arg(kMaxLineLength));
        return false;
    }
    emit textReplacing();
    editor_.loadBytes(bytes);
    keeper_.discard();
    machine_.sourceEdited();
    setFileName(path);
    openDialogName_ = path;
    // Stamped from the bytes as read, not from the editor's text, whose line breaks are
    // normalised: a file with lone LFs would otherwise seem changed at the next save.
    disk_ = DiskStamp::of(path, bytes);
    emit documentReplaced();
    return true;
}

bool SourceDocument::saveSource()
{
    if (fileName_ == kUntitled) // compared with case, as the name is shown
        return saveSourceAs();
    // Tested for being set, not for its value: a set false, as after Reload or Cancel, also ends
    // the save here.
    if (const std::optional<bool> decided = askIfChangedOnDisk())
        return *decided;
    return writeTo(fileName_);
}

bool SourceDocument::saveSourceAs()
{
    const QString path = dialogs_.saveFileName(&window_, kSaveTitle, fileName_);
    if (path.isEmpty())
        return false;
    // The name changes only after a successful write, so a failed Save As leaves the document tied
    // to its old file.
    if (!writeTo(path))
        return false;
    const QString previous = fileName_;
    setFileName(path);
    openDialogName_ = path;
    emit renamed(previous);
    return true;
}

bool SourceDocument::saveForAssembly()
{
    // This path does not pass forAssembly on, so a failed write here is a plain error and does not
    // switch to working from memory.
    if (fileName_ == kUntitled)
        return saveSourceAs();
    // An installed example is read-only: saying so on every Run would only get in the way.
    if (workingFromMemory_)
        return false;
    if (const std::optional<bool> decided = askIfChangedOnDisk())
        return *decided;
    return writeTo(fileName_, true);
}

bool SourceDocument::writeTo(const QString& path, bool forAssembly)
{
    // Refuse before anything is written: the file holds one byte per character.
    const int bad = editor_.firstNonLatin1();
    if (bad >= 0) {
        const QString text = editor_.editorText();
        const int line = static_cast<int>(text.left(bad).count(u'\n')) + 1;
        dialogs_.tell(&window_, Dialogs::Kind::Error,
                      QStringLiteral("Cannot save %1: line %2 holds the character \"%3\", which has no "
                                     "single-byte form. Nothing was written.")
                          .arg(path)
                          .arg(line)
                          .arg(text.at(bad)));
        return false;
    }
    // Written beside the file and renamed over it, so a failure never truncates it. Only
    // onto a regular file or a new name: the rename would replace a device or a pipe.
    // Unbuffered, so a short write (a full disk) shows here and nothing is committed;
    // a buffered one would only fail while committing, and commit the part it wrote.
    const QFileInfo target(path);
    QSaveFile file(path);
    const QByteArray bytes = editor_.fileBytes();
    // The chain stops at the first failure, and without commit QSaveFile drops what it wrote. An
    // empty document passes, as 0 bytes written equals its size.
    const bool written = (!target.exists() || target.isFile()) &&
                         file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size() &&
                         file.commit();
    if (!written) {
        const QString message = QStringLiteral("Cannot create file %1").arg(path);
        if (forAssembly) {
            // Only saveForAssembly looks at this flag; a plain Save still tries the file again.
            workingFromMemory_ = true;
            dialogs_.tell(&window_, Dialogs::Kind::Warning, message + kFromMemory);
        } else {
            dialogs_.tell(&window_, Dialogs::Kind::Error, message);
        }
        return false;
    }
    workingFromMemory_ = false;
    disk_ = DiskStamp::of(path, bytes);
    // With the mark cleared, unsavedText returns nothing, so the keeper finds no text to copy
    // again.
    editor_.setUserModified(false);
    keeper_.discard();
    showSaved(machine_.display(), path.toLatin1().toStdString());
    return true;
}

// After No the recovery copy is still there; closed() discards it.
bool SourceDocument::closeQuery()
{
    return askToSave(QStringLiteral("Save source code before quitting?"));
}

void SourceDocument::loadCommandLine(const QStringList& arguments)
{
    if (arguments.isEmpty()) {
        setFileName(kUntitled);
        openDialogName_ = kUntitled;
        return;
    }
    // Arguments "my" and "prog.asm" become "my prog.asm", so a name with single blanks works
    // without quotes.
    const QString name = arguments.join(u' ');
    if (QFileInfo(name).isFile()) {
        load(name);
        return;
    }
    // The missing name is not adopted, so a later Save does not create a file under it.
    dialogs_.tell(&window_, Dialogs::Kind::Error, name + QStringLiteral(" : File not found."));
}

} // namespace bytebench

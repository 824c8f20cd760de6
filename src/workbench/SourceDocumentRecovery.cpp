// The two ways the document keeps a text from being lost without a word: the recovery
// copy of unsaved text, offered again after a crash, and the question before Save
// writes over a file that someone else changed since the document read or wrote it.
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include "machine/BoundedFile.h"
#include "machine/Machine.h"
#include "workbench/Dialogs.h"
#include "workbench/SourceDocument.h"
#include "workbench/SourceEditor.h"

namespace bytebench {

namespace {

// The file's bytes, when it is a regular file of at most maxBytes.
std::optional<QByteArray> readWhole(const QString& path, qint64 maxBytes)
{
    std::string bytes;
    if (readBoundedFile(QFile::encodeName(path).toStdString(), static_cast<std::size_t>(maxBytes), bytes) !=
        FileReadProblem::None)
        return std::nullopt;
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString restoreQuestion(const RecoveredText& copy)
{
    const QString what =
        copy.fileName == SourceDocument::kUntitled ? QStringLiteral("an untitled document") : copy.fileName;
    const QDateTime local = copy.written.toLocalTime();
    return QStringLiteral("A workbench ended without saving its changes to %1. A copy of the text was kept, "
                          "written on %2 at %3.\n\n"
                          "Restore puts that text in the editor as unsaved changes. Discard deletes the copy. "
                          "Later keeps it for the next start.")
        .arg(what, local.toString(QStringLiteral("yyyy-MM-dd")), local.toString(QStringLiteral("HH:mm:ss")));
}

} // namespace

std::optional<RecoveredText> SourceDocument::unsavedText() const
{
    if (!editor_.userModified())
        return std::nullopt;
    RecoveredText copy;
    copy.fileName = fileName_;
    copy.disk = disk_;
    if (editor_.firstNonLatin1() < 0) {
        copy.text = editor_.fileBytes();
    } else {
        // Saving refuses this text until the character is gone; the copy keeps it whole.
        QString text = editor_.editorText();
        text.replace(u'\n', QStringLiteral("\r\n"));
        copy.text = text.toUtf8();
        copy.utf8 = true;
    }
    return copy;
}

void SourceDocument::restore(const RecoveredText& copy)
{
    emit textReplacing();
    if (copy.utf8) {
        QString text = QString::fromUtf8(copy.text);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        editor_.setPlainText(text);
    } else {
        editor_.loadBytes(copy.text);
    }
    editor_.setUserModified(true);
    machine_.sourceEdited();
    setFileName(copy.fileName);
    if (copy.fileName != kUntitled)
        openDialogName_ = copy.fileName;
    disk_ = copy.disk;
    emit documentReplaced();
    emit sourcePageWanted();
}

void SourceDocument::offerRecovery()
{
    if (editor_.userModified())
        return;
    std::vector<RecoveryFolder::Orphan> orphans = recovery_.claimOrphans();
    for (RecoveryFolder::Orphan& orphan : orphans) {
        const RecoveredText& copy = orphan.text;
        // Ended between saving and removing its copy: the file holds the text already.
        if (copy.fileName != kUntitled && !copy.utf8 && readWhole(copy.fileName, copy.text.size()) == copy.text) {
            RecoveryFolder::discard(orphan);
            continue;
        }
        const int answer =
            dialogs_.choose(&window_, Dialogs::Kind::Confirmation, restoreQuestion(copy),
                            {QStringLiteral("&Restore"), QStringLiteral("&Discard"), QStringLiteral("&Later")}, 0, 2);
        if (answer == 1) {
            RecoveryFolder::discard(orphan);
            continue;
        }
        if (answer != 0)
            return; // this one and the rest stay for the next start
        restore(copy);
        // Only once the text is in this workbench's own copy does the old one go.
        if (keeper_.flush())
            RecoveryFolder::discard(orphan);
        return;
    }
}

void SourceDocument::closed()
{
    keeper_.discard();
}

bool SourceDocument::changedOnDisk() const
{
    if (!disk_.known() || fileName_ == kUntitled)
        return false;
    const QFileInfo info(fileName_);
    // Gone: a save makes it again. Not a regular file: the save refuses it.
    if (!info.isFile())
        return false;
    if (const std::optional<QByteArray> now = readWhole(fileName_, RecoveryFolder::kMaxTextBytes))
        return DiskStamp::hashOf(*now) != disk_.hash;
    // Unreadable, or too large to compare: its size and time tell.
    return info.size() != disk_.size || info.lastModified().toMSecsSinceEpoch() != disk_.modifiedMs;
}

std::optional<bool> SourceDocument::askIfChangedOnDisk()
{
    if (!changedOnDisk())
        return std::nullopt;
    const QString text =
        QStringLiteral("%1 has changed on disk since this workbench opened or saved it.\n\n"
                       "Reload from Disk loads the file as it is now and discards the changes in the editor. "
                       "Overwrite replaces the file with the editor's text. Save As writes the editor's text "
                       "to another file and leaves this one as it is.")
            .arg(fileName_);
    enum { Reload, Overwrite, SaveAs, Cancel };
    switch (dialogs_.choose(&window_, Dialogs::Kind::Warning, text,
                            {QStringLiteral("&Reload from Disk"), QStringLiteral("&Overwrite"),
                             QStringLiteral("Save &As\u2026"), QStringLiteral("Cancel")},
                            SaveAs, Cancel)) {
    case Reload: load(fileName_); return false;
    case Overwrite: return std::nullopt;
    case SaveAs: return saveSourceAs();
    default: return false;
    }
}

} // namespace bytebench

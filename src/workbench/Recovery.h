#pragma once
// Recovery copies: the unsaved text of the document, kept in the user's state folder a
// few seconds after each change, so that a crash, a kill or a power cut loses at most
// those seconds. Each running workbench keeps one copy of its own, beside a lock file
// that it holds for as long as it runs; a copy whose owner has ended is offered when the
// next workbench starts. A copy is never written over a source file.
//
// The locks are flock()s, which the kernel lets go when their holder ends in any way,
// kill -9 included, and which nobody holds after a power cut: no process ids to trust.
#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace bytebench {

class CopyLock;

// What a file held when the document last read or wrote it.
struct DiskStamp {
    qint64 size = -1;      // -1: nothing known (an untitled document)
    qint64 modifiedMs = 0; // last modification, ms since the epoch
    QByteArray hash;       // SHA-256 of the content

    bool known() const { return size >= 0; }
    // The stamp of `path` just after `content` was read from it or written to it.
    static DiskStamp of(const QString& path, const QByteArray& content);
    static QByteArray hashOf(const QByteArray& content);
};

struct RecoveredText {
    QString fileName; // the document's file name, or "Untitled"
    // The file image: CR LF line breaks, one byte per character. When the editor held a
    // character with no single-byte form (which saving refuses), the text is UTF-8.
    QByteArray text;
    bool utf8 = false;
    DiskStamp disk;    // the named file as the document last saw it
    QDateTime written; // when the copy was made, UTC

    // The file format; decode() refuses anything that is not one whole, intact copy.
    QByteArray encode() const;
    static std::optional<RecoveredText> decode(const QByteArray& bytes);
};

// The folder of recovery copies, as one workbench sees it.
class RecoveryFolder {
public:
    // The longest text a copy keeps: a longer one is not copied (the last copy stays).
    static constexpr qint64 kMaxTextBytes = 4 * 1024 * 1024;
    // The largest copy file read; anything larger is not a copy of ours.
    static constexpr qint64 kMaxCopyBytes = kMaxTextBytes + 64 * 1024;
    // Copies looked at on a start, newest first by file time.
    static constexpr int kMaxCopiesRead = 32;

    // $XDG_STATE_HOME/bytebench/recovery, or ~/.local/state/bytebench/recovery.
    static QString defaultFolder();

    explicit RecoveryFolder(QString folder);
    // Releases the lock and its file; the copy stays. Only remove() deletes it.
    ~RecoveryFolder();
    RecoveryFolder(const RecoveryFolder&) = delete;
    RecoveryFolder& operator=(const RecoveryFolder&) = delete;

    const QString& folder() const { return folder_; }
    // This workbench's copy; empty before the first write.
    const QString& copyPath() const { return copyPath_; }

    // Writes this workbench's copy: beside it first, flushed to the disk, then renamed
    // over the last one, so that a copy is always whole. False when it could not be.
    bool write(const RecoveredText& text);
    void remove();

    // A copy whose owner has ended, locked by this workbench until it is discarded or
    // the object goes (the copy then stays for the next start).
    struct Orphan {
        QString path;
        RecoveredText text;
        std::unique_ptr<CopyLock> lock;
        Orphan();
        Orphan(Orphan&&) noexcept;
        Orphan& operator=(Orphan&&) noexcept;
        ~Orphan();
    };
    // The copies of workbenches that have ended, newest first. Files that are no copy
    // (garbage, cut short, too large) are left where they are and not offered.
    std::vector<Orphan> claimOrphans();
    // Deletes the copy and its lock.
    static void discard(Orphan& orphan);

private:
    bool lockOwnCopy();

    QString folder_;
    QString copyPath_;
    std::unique_ptr<CopyLock> lock_;
};

// Keeps the copy in step with the editor: written a short while after the last change,
// and at least every few seconds while changes go on; removed when there is nothing
// unsaved.
class RecoveryKeeper : public QObject {
    Q_OBJECT
public:
    static constexpr int kQuietMs = 2000;   // after the last change
    static constexpr int kLongestMs = 5000; // from the first change not yet copied

    // `unsaved` gives the text to keep, or nothing when everything is saved.
    RecoveryKeeper(RecoveryFolder& folder, std::function<std::optional<RecoveredText>()> unsaved);

    // The text changed: a copy is due.
    void changed();
    // Writes or removes the copy now, as the document stands.
    bool flush();
    // Nothing unsaved any more (saved, loaded, cleared): the copy goes now.
    void discard();

private:
    RecoveryFolder& folder_;
    std::function<std::optional<RecoveredText>()> unsaved_;
    QTimer quiet_;
    QTimer longest_;
    std::optional<RecoveredText> lastWritten_; // the copy on disk
};

} // namespace bytebench

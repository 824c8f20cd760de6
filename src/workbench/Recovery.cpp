/*
 * Saves unsaved text in a checksummed copy and finds the copies that ended workbenches left
 * behind. RecoveryKeeper's two timers lead to flush(), which asks unsaved_ for the text and hands
 * it to RecoveryFolder::write(); that locks a fresh name on first use, encodes the text and
 * replaces the copy in one rename. On the next start claimOrphans() takes a copy's lock before
 * reading it, so copies with a living owner are passed over, and decode() checks the bytes against
 * their closing hash. Both sides depend on the lock being held before a copy is touched.
 */
#include "workbench/Recovery.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <limits>

#include "machine/BoundedFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bytebench {

namespace {

const QByteArray kMagic = QByteArrayLiteral("BYTEBENCH RECOVERY 1");
const QString kSuffix = QStringLiteral(".recovery");
const QString kLockSuffix = QStringLiteral(".lock");
// With the longest text, the longest name still leaves 32 KiB of the 64 KiB that kMaxCopyBytes
// grants beyond the text, ample for the header lines.
constexpr qsizetype kMaxNameBytes = 32 * 1024;
constexpr qsizetype kMaxHeaderLine = 256;

// Reads a copy's lines and byte runs, refusing anything out of shape.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}

    std::optional<QByteArray> line()
    {
        const qsizetype end = bytes_.indexOf('\n', pos_);
        if (end < 0 || end - pos_ > kMaxHeaderLine)
            return std::nullopt;
        QByteArray text = bytes_.mid(pos_, end - pos_);
        pos_ = end + 1;
        return text;
    }
    // `count` bytes followed by a line break.
    std::optional<QByteArray> run(qint64 count)
    {
        // Comparing with what is left, rather than adding to pos_, keeps a huge count from
        // overflowing. With 5 bytes left the largest count is 4, as the fifth must be the line
        // break.
        if (count < 0 || count >= bytes_.size() - pos_ || bytes_.at(pos_ + count) != '\n')
            return std::nullopt;
        QByteArray run = bytes_.mid(pos_, count);
        pos_ += count + 1;
        return run;
    }
    qsizetype position() const { return pos_; }
    bool atEnd() const { return pos_ == bytes_.size(); }

private:
    // A reference: the bytes must outlive the reader.
    const QByteArray& bytes_;
    qsizetype pos_ = 0;
};

// "word value..." with exactly `count` values after the word.
std::optional<QList<QByteArray>> fields(const std::optional<QByteArray>& line, const char* word, int count)
{
    if (!line)
        return std::nullopt;
    // split() keeps empty parts, so a doubled space makes one value too many and the line is
    // refused.
    QList<QByteArray> parts = line->split(' ');
    if (parts.size() != count + 1 || parts.first() != word)
        return std::nullopt;
    parts.removeFirst();
    return parts;
}

// A decimal number, at least `least`.
std::optional<qint64> number(const QByteArray& text, qint64 least = 0)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok && value >= least ? std::optional<qint64>(value) : std::nullopt;
}

// Process id, time and 32 random bits make a clash unlikely; if the lock file exists all the same,
// the exclusive take() in lockOwnCopy() fails and another name is tried.
QString newCopyName()
{
    return QStringLiteral("copy-%1-%2-%3%4")
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch())
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
        .arg(kSuffix);
}

// Makes the rename itself last through a power cut.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The lock file of the copy at copyPath.
QString lockPathOf(const QString& copyPath)
{
    return copyPath + kLockSuffix;
}

} // namespace

// An flock() held on a lock file through an open descriptor of it.
class CopyLock {
public:
    // The lock on `path`, or nothing when someone holds it. `fresh`: the file must not
    // exist yet.
    static std::unique_ptr<CopyLock> take(const QString& path, bool fresh)
    {
        const QByteArray name = QFile::encodeName(path);
        // O_NOFOLLOW fails the open on a symbolic link. O_CLOEXEC matters for the lock itself: a
        // started program that inherited the descriptor would keep the flock() held after this
        // process ended.
        const int flags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (fresh ? O_EXCL : 0);
        const int fd = ::open(name.constData(), flags, 0600);
        if (fd < 0)
            return nullptr;
        // Held, and still the file at that name: a holder that was just letting go may
        // have unlinked it after we opened it.
        struct stat held {};
        struct stat named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) ||
            ::lstat(name.constData(), &named) != 0 || held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
            ::close(fd);
            return nullptr;
        }
        return std::unique_ptr<CopyLock>(new CopyLock(fd, path));
    }
    // The file goes first, while it is held, so that nobody takes a lock on a name that
    // is about to go.
    ~CopyLock()
    {
        QFile::remove(path_);
        ::close(fd_);
    }
    // Two objects sharing one descriptor would unlink and close it twice.
    CopyLock(const CopyLock&) = delete;
    CopyLock& operator=(const CopyLock&) = delete;

private:
    CopyLock(int fd, QString path) : fd_(fd), path_(std::move(path)) {}
    int fd_;
    QString path_;
};

// Size and hash come from the bytes in hand and only the time from the disk, so a later change to
// the file shows up as a difference from the stamp.
DiskStamp DiskStamp::of(const QString& path, const QByteArray& content)
{
    DiskStamp stamp;
    stamp.size = content.size();
    stamp.modifiedMs = QFileInfo(path).lastModified().toMSecsSinceEpoch();
    stamp.hash = hashOf(content);
    return stamp;
}

QByteArray DiskStamp::hashOf(const QByteArray& content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256);
}

// Name and text follow their byte counts, so they may hold line breaks without escaping. For the
// file A.asm, no stamp and the text HLT, the lines after the magic and the time are "name 5",
// "A.asm", "disk none", "text latin1 3", "HLT" and the check.
QByteArray RecoveredText::encode() const
{
    const QByteArray name = fileName.toUtf8();
    QByteArray out;
    out.reserve(text.size() + name.size() + 512);
    out += kMagic + '\n';
    out += "written " + QByteArray::number(written.toMSecsSinceEpoch()) + '\n';
    out += "name " + QByteArray::number(name.size()) + '\n' + name + '\n';
    if (disk.known())
        out += "disk " + QByteArray::number(disk.size) + ' ' + QByteArray::number(disk.modifiedMs) + ' ' +
               disk.hash.toHex() + '\n';
    else
        out += "disk none\n";
    out += QByteArray("text ") + (utf8 ? "utf8 " : "latin1 ") + QByteArray::number(text.size()) + '\n';
    out += text + '\n';
    // The right side is worked out before it is appended, so the hash covers everything up to and
    // including the line break after the text.
    out += "check " + DiskStamp::hashOf(out).toHex() + '\n';
    return out;
}

std::optional<RecoveredText> RecoveredText::decode(const QByteArray& bytes)
{
    Reader in(bytes);
    RecoveredText copy;
    if (in.line() != kMagic)
        return std::nullopt;
    // Each in.line() moves the reader on, so these reads must keep the order in which encode()
    // writes the lines.
    const auto written = fields(in.line(), "written", 1);
    const auto nameLength = fields(in.line(), "name", 1);
    if (!written || !nameLength)
        return std::nullopt;
    const auto ms = number(written->at(0));
    const auto nameBytes = number(nameLength->at(0));
    if (!ms || !nameBytes || *nameBytes > kMaxNameBytes)
        return std::nullopt;
    copy.written = QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC);
    const auto name = in.run(*nameBytes);
    if (!name || name->isEmpty())
        return std::nullopt;
    copy.fileName = QString::fromUtf8(*name);

    const auto disk = in.line();
    if (!disk)
        return std::nullopt;
    // For "disk none" the stamp keeps its default size of -1, which known() reports as unknown.
    if (*disk != "disk none") {
        const auto parts = fields(disk, "disk", 3);
        if (!parts)
            return std::nullopt;
        const auto size = number(parts->at(0));
        const auto modified = number(parts->at(1), std::numeric_limits<qint64>::min()); // before 1970 too
        copy.disk.hash = QByteArray::fromHex(parts->at(2));
        // fromHex() skips characters that are not hex digits, so the digits are turned back and
        // compared; this also refuses upper case, which encode() does not write.
        if (!size || !modified || copy.disk.hash.size() != 32 || copy.disk.hash.toHex() != parts->at(2))
            return std::nullopt;
        copy.disk.size = *size;
        copy.disk.modifiedMs = *modified;
    }

    const auto text = fields(in.line(), "text", 2);
    if (!text || (text->at(0) != "latin1" && text->at(0) != "utf8"))
        return std::nullopt;
    copy.utf8 = text->at(0) == "utf8";
    const auto textBytes = number(text->at(1));
    if (!textBytes || *textBytes > RecoveryFolder::kMaxTextBytes)
        return std::nullopt;
    const auto body = in.run(*textBytes);
    if (!body)
        return std::nullopt;
    copy.text = *body;

    // Noted before the check line is read: the hash must cover the same bytes as in encode(). The
    // atEnd() test below refuses anything after the check line.
    const qsizetype checked = in.position();
    const auto check = fields(in.line(), "check", 1);
    if (!check || !in.atEnd() || check->at(0) != DiskStamp::hashOf(bytes.left(checked)).toHex())
        return std::nullopt;
    return copy;
}

QString RecoveryFolder::defaultFolder()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The XDG state folder: what a program keeps between runs that is neither a setting
    // nor a document. Not the working directory, where the settings file is: a copy
    // must be found again from wherever the workbench is started next.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value would depend on the working directory, so it counts as unset.
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/bytebench/recovery");
#else
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/recovery");
#endif
}

RecoveryFolder::RecoveryFolder(QString folder) : folder_(std::move(folder)) {}

// Defaulted here, where CopyLock is a complete type; the unique_ptr could not delete it from the
// header.
RecoveryFolder::~RecoveryFolder() = default;

// Runs on the first write, so a workbench with nothing to save leaves no files. copyPath_ is set
// only once its lock is held, and both then stay the same for the life of the object.
bool RecoveryFolder::lockOwnCopy()
{
    if (lock_)
        return true;
    if (!QDir().mkpath(folder_))
        return false;
    // The student's text: for the owner's eyes only.
    QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (int attempt = 0; attempt < 3 && !lock_; ++attempt) {
        const QString path = QDir(folder_).filePath(newCopyName());
        lock_ = CopyLock::take(lockPathOf(path), true);
        if (lock_)
            copyPath_ = path;
    }
    return lock_ != nullptr;
}

bool RecoveryFolder::write(const RecoveredText& text)
{
    // The same limit as in decode(), so a copy is not written with a text too long to be read
    // back.
    if (text.text.size() > kMaxTextBytes || !lockOwnCopy())
        return false;
    const QByteArray bytes = text.encode();
    QSaveFile file(copyPath_);
    // Unbuffered, so that the bytes have reached the descriptor when fsync() runs; it would not
    // flush what still sat in Qt's buffer.
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size();
    written = written && ::fsync(file.handle()) == 0;
    if (!written) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    syncFolder(folder_);
    return true;
}

// The name and its lock are kept, so a later write() uses the same path again.
void RecoveryFolder::remove()
{
    if (!copyPath_.isEmpty() && QFile::remove(copyPath_))
        syncFolder(folder_);
}

RecoveryFolder::Orphan::Orphan() = default;
RecoveryFolder::Orphan::Orphan(Orphan&&) noexcept = default;
RecoveryFolder::Orphan& RecoveryFolder::Orphan::operator=(Orphan&&) noexcept = default;
RecoveryFolder::Orphan::~Orphan() = default;

std::vector<RecoveryFolder::Orphan> RecoveryFolder::claimOrphans()
{
    std::vector<Orphan> found;
    const QDir dir(folder_);
    if (!dir.exists())
        return found;
    const QFileInfoList copies =
        dir.entryInfoList({QStringLiteral("*") + kSuffix}, QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Time);
    // The cap counts files looked at, whether or not they turn out to be usable copies.
    for (const QFileInfo& info : copies.mid(0, kMaxCopiesRead)) {
        const QString path = info.absoluteFilePath();
        if (path == copyPath_)
            continue;
        Orphan orphan;
        // The lock file may be gone already, so it is created if need be. From here on each
        // continue destroys orphan, which releases the lock and deletes the lock file but leaves
        // the copy.
        orphan.lock = CopyLock::take(lockPathOf(path), false);
        if (!orphan.lock)
            continue; // its owner runs
        std::string bytes;
        if (readBoundedFile(QFile::encodeName(path).toStdString(), kMaxCopyBytes, bytes) != FileReadProblem::None)
            continue;
        std::optional<RecoveredText> text =
            RecoveredText::decode(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        if (!text)
            continue;
        orphan.path = path;
        orphan.text = std::move(*text);
        found.push_back(std::move(orphan));
    }
    // Locks left by owners that ended before they wrote a copy.
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*") + kSuffix + kLockSuffix},
                                                   QDir::Files | QDir::NoSymLinks | QDir::Hidden)) {
        // A running workbench that has not written yet also has a lock without a copy; there
        // take() fails and the lock file stays.
        if (!QFileInfo::exists(info.absoluteFilePath().chopped(kLockSuffix.size())))
            CopyLock::take(info.absoluteFilePath(), false); // and let go at once, file and all
    }
    // Sorted by the time inside the copy, not the file time used for the cap above; equal times
    // keep their file order.
    std::stable_sort(found.begin(), found.end(),
                     [](const Orphan& a, const Orphan& b) { return a.text.written > b.text.written; });
    return found;
}

void RecoveryFolder::discard(Orphan& orphan)
{
    // The copy goes while the lock is still held; the other way round, a workbench starting in
    // between could claim it.
    if (QFile::remove(orphan.path))
        syncFolder(QFileInfo(orphan.path).absolutePath());
    orphan.lock.reset();
}

// The folder is held by reference and must outlive the keeper.
RecoveryKeeper::RecoveryKeeper(RecoveryFolder& folder, std::function<std::optional<RecoveredText>()> unsaved)
    : folder_(folder), unsaved_(std::move(unsaved))
{
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietMs);
    longest_.setSingleShot(true);
    longest_.setInterval(kLongestMs);
    connect(&quiet_, &QTimer::timeout, this, &RecoveryKeeper::flush);
    connect(&longest_, &QTimer::timeout, this, &RecoveryKeeper::flush);
}

void RecoveryKeeper::changed()
{
    // start() restarts quiet_ on each change, while longest_ runs on from the first. One change is
    // copied after 2 seconds; with a change every second quiet_ never runs out, and longest_
    // forces the copy at 5 seconds.
    quiet_.start();
    if (!longest_.isActive())
        longest_.start();
}

bool RecoveryKeeper::flush()
{
    quiet_.stop();
    longest_.stop();
    std::optional<RecoveredText> text = unsaved_();
    if (!text) {
        discard();
        return true;
    }
    // The time written is left out, since it would make every comparison fail.
    const auto same = [](const RecoveredText& a, const RecoveredText& b) {
        return a.fileName == b.fileName && a.utf8 == b.utf8 && a.disk.size == b.disk.size &&
               a.disk.modifiedMs == b.disk.modifiedMs && a.disk.hash == b.disk.hash && a.text == b.text;
    };
    if (lastWritten_ && same(*lastWritten_, *text))
        return true;
    text->written = QDateTime::currentDateTimeUtc();
    // On failure lastWritten_ stays as it was, so the next flush() tries again; the timers are
    // stopped, so that takes another change or a direct call.
    if (!folder_.write(*text))
        return false;
    lastWritten_ = std::move(text);
    return true;
}

void RecoveryKeeper::discard()
{
    quiet_.stop();
    longest_.stop();
    folder_.remove();
    // Without this, the same text becoming unsaved again would match lastWritten_, and flush()
    // would report success with no copy on disk.
    lastWritten_.reset();
}

} // namespace bytebench

#include "workbench/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace bytebench {

namespace {

bool isSectionLine(const QString& line)
{
    const QString t = line.trimmed();
    return t.startsWith(u'[') && t.endsWith(u']');
}

QString sectionName(const QString& line)
{
    const QString t = line.trimmed();
    return t.mid(1, t.size() - 2).trimmed();
}

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path))
{
    // A missing file is no error: every value takes its default. So does anything that
    // is not a regular file (save() then refuses it), or a file too big to be ours (save()
    // then writes a fresh one).
    QFile file(path_);
    if (!QFileInfo(path_).isFile() || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes)
        return;
    const QString text = QString::fromLatin1(bytes);
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines_.append(line);
    }
    while (!lines_.isEmpty() && lines_.last().isEmpty())
        lines_.removeLast();
}

QString IniFile::keyOf(const QString& line)
{
    const int eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.left(eq).trimmed();
}

int IniFile::findSection(const QString& section) const
{
    for (int i = 0; i < lines_.size(); ++i) {
        if (isSectionLine(lines_[i]) && sectionName(lines_[i]).compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniFile::findKey(int sectionLine, const QString& key) const
{
    for (int i = sectionLine + 1; i < lines_.size() && !isSectionLine(lines_[i]); ++i) {
        const QString name = keyOf(lines_[i]);
        if (!name.isEmpty() && name.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString IniFile::readString(const QString& section, const QString& key) const
{
    const int s = findSection(section);
    const int k = s < 0 ? -1 : findKey(s, key);
    if (k < 0)
        return {};
    const QString& line = lines_[k];
    return line.mid(line.indexOf(u'=') + 1).trimmed();
}

bool IniFile::parseInteger(const QString& text, int* value)
{
    QString t = text.trimmed();
    if (t.size() > 2 && (t.startsWith(QLatin1String("0x")) || t.startsWith(QLatin1String("0X"))))
        t = u'$' + t.mid(2);
    bool negative = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.startsWith(u'-');
        t.remove(0, 1);
    }
    const bool hex = t.startsWith(u'$');
    if (hex)
        t.remove(0, 1);
    if (t.isEmpty())
        return false;
    for (QChar c : t) {
        const bool digit = c.isDigit() && c.unicode() < 128;
        const bool hexLetter = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!digit && !(hex && hexLetter))
            return false;
    }
    bool ok = false;
    qint64 magnitude = 0;
    if (hex) {
        // Up to eight digits; FFFFFFFF reads as -1, as a 32-bit register would hold it.
        const quint64 bits = t.size() <= 8 ? t.toULongLong(&ok, 16) : 0;
        magnitude = static_cast<qint32>(static_cast<quint32>(bits));
    } else {
        magnitude = t.size() <= 10 ? t.toLongLong(&ok, 10) : 0;
        if (ok && magnitude > (negative ? 2147483648LL : 2147483647LL))
            ok = false;
    }
    if (!ok)
        return false;
    *value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    int value = defaultValue;
    const QString text = readString(section, key);
    if (text.isNull() || !parseInteger(text, &value))
        return defaultValue;
    return value;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    const QString entry = key + u'=' + value;
    int s = findSection(section);
    if (s < 0) {
        lines_.append(u'[' + section + u']');
        lines_.append(entry);
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        lines_[k] = entry;
        return;
    }
    // After the section's last non-blank line.
    int last = s;
    for (int i = s + 1; i < lines_.size() && !isSectionLine(lines_[i]); ++i) {
        if (!lines_[i].trimmed().isEmpty())
            last = i;
    }
    lines_.insert(last + 1, entry);
}

void IniFile::removeKey(const QString& section, const QString& key)
{
    const int s = findSection(section);
    const int k = s < 0 ? -1 : findKey(s, key);
    if (k >= 0)
        lines_.removeAt(k);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::save() const
{
    // Only over a regular file, or where there is none: the new file is renamed over the
    // old one, which would replace a device or a pipe (through a link, too: the link is
    // followed). Unbuffered: a short write (a full disk) shows here, and the old file stays.
    const QFileInfo target(path_);
    if (target.exists() && !target.isFile())
        return false;
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered))
        return false;
    QByteArray bytes;
    for (const QString& line : lines_) {
        bytes += line.toLatin1();
        bytes += '\n';
    }
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

} // namespace bytebench

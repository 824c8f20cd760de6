#pragma once
// The settings file: "[Section]" lines, each followed by key=value lines. Names match
// without regard to case. The file is read once when the object is made and written
// back whole by save(), through a temporary file, so a failed write leaves the old
// file as it was. Lines the program does not know are kept.
#include <QString>
#include <QStringList>

namespace bytebench {

class IniFile {
public:
    // Ours holds some forty short lines. A bigger file is not read at all: every value
    // takes its default, as if it were missing, and save() replaces it.
    static constexpr qint64 kMaxBytes = 64 * 1024;

    explicit IniFile(QString path);

    const QString& path() const { return path_; }

    // The value's text, or a null string when the section or key is missing.
    QString readString(const QString& section, const QString& key) const;
    // Decimal, "$" hexadecimal, or "0x" hexadecimal when longer than two characters;
    // anything missing or unreadable gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // An integer (default 1 or 0); true when not 0.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    // The key's line goes; the section stays, also when empty.
    void removeKey(const QString& section, const QString& key);

    // Writes every line to the file; false when it could not be written, or when what
    // stands at the path (a link followed) is not a regular file: a device or a pipe.
    bool save() const;

    // The reading rule for one value, on its own.
    static bool parseInteger(const QString& text, int* value);

private:
    int findSection(const QString& section) const;          // index of the "[...]" line
    int findKey(int sectionLine, const QString& key) const; // index of the key line
    static QString keyOf(const QString& line);

    QString path_;
    QStringList lines_;
};

} // namespace bytebench

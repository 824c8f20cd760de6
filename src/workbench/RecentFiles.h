#pragma once
// File > Recent Files: the last files opened or saved, newest first, kept in the
// settings file in a section of their own. A file that is no longer there is dropped
// when the list is read and whenever the menu opens.
#include <QObject>
#include <QStringList>

class QMenu;

namespace bytebench {

class IniFile;

class RecentFiles : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxFiles = 8;
    static inline const QString kSection = QStringLiteral("RecentFiles");

    // The submenu goes at the end of fileMenu, after a separator.
    RecentFiles(QMenu& fileMenu, QObject* parent);

    QMenu* menu() const { return menu_; }
    const QStringList& files() const { return files_; }

    // Put first; a file already listed moves up, the ninth drops off.
    void add(const QString& path);
    // The keys "File1" to "File8", as many as there are files; no section while there
    // were never any.
    void read(const IniFile& ini);
    void write(IniFile& ini) const;

signals:
    void chosen(const QString& path);

private:
    void dropMissing();
    void rebuildMenu();

    QMenu* menu_ = nullptr;
    QStringList files_;
};

} // namespace bytebench

/*
 * Keeps a list of absolute paths and mirrors it in a submenu and in numbered settings keys. add()
 * and read() change the list and rebuild the menu at once, while opening the menu first checks the
 * disk again. Choosing an entry only emits chosen(); the order changes when add() is called.
 */
#include "workbench/RecentFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include "workbench/IniFile.h"

namespace bytebench {

namespace {

QString keyOf(int index)
{
    return QStringLiteral("File%1").arg(index + 1);
}

} // namespace

RecentFiles::RecentFiles(QMenu& fileMenu, QObject* parent) : QObject(parent)
{
    fileMenu.addSeparator();
    menu_ = fileMenu.addMenu(QStringLiteral("Recent &Files"));
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        dropMissing();
        rebuildMenu();
    });
    rebuildMenu();
}

void RecentFiles::add(const QString& path)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    // Removing before prepending moves a listed file up instead of listing it twice.
    files_.removeAll(file);
    files_.prepend(file);
    while (files_.size() > kMaxFiles)
        files_.removeLast();
    rebuildMenu();
}

void RecentFiles::read(const IniFile& ini)
{
    files_.clear();
    for (int i = 0; i < kMaxFiles; ++i) {
        const QString file = ini.readString(kSection, keyOf(i));
        if (!file.isEmpty() && !files_.contains(file))
            files_ << file;
    }
    dropMissing();
    rebuildMenu();
}

void RecentFiles::write(IniFile& ini) const
{
    for (int i = 0; i < kMaxFiles; ++i) {
        // Keys past the end are removed: a list that shrank from five files to three leaves no
        // File4 or File5 for the next read().
        if (i < files_.size())
            ini.writeString(kSection, keyOf(i), files_[i]);
        else
            ini.removeKey(kSection, keyOf(i));
    }
}

void RecentFiles::dropMissing()
{
    files_.removeIf([](const QString& file) { return !QFileInfo(file).isFile(); });
}

void RecentFiles::rebuildMenu()
{
    menu_->clear();
    for (int i = 0; i < files_.size(); ++i) {
        QString shown = QDir::toNativeSeparators(files_[i]);
        // A single & would mark a shortcut key and vanish from the name.
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = menu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        connect(action, &QAction::triggered, this, [this, file = files_[i]] { emit chosen(file); });
    }
    menu_->setEnabled(!files_.isEmpty());
}

} // namespace bytebench

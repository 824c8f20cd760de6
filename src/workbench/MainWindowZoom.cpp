// View > Zoom In, Zoom Out and Reset Zoom: the editor and list text for a projector.
#include <QAction>
#include <QFontMetricsF>
#include <QMenu>
#include <QPlainTextEdit>

#include "workbench/IniFile.h"
#include "workbench/MainWindow.h"
#include "workbench/SourceEditor.h"

namespace bytebench {

namespace {
const QString kZoomSection = QStringLiteral("Zoom");
const QString kZoomKey = QStringLiteral("Level");
constexpr int kUsualPixels = 13; // the editors' usual font size

// Whole pixels, a quarter of the usual size per step.
int zoomedPixels(int level)
{
    return (kUsualPixels * (4 + level) + 2) / 4;
}
} // namespace

void MainWindow::createZoomActions(QMenu* view)
{
    // After the device items, which keep their places and accelerators.
    view->addSeparator();
    struct Entry {
        const char* caption;
        QList<QKeySequence> keys;
        int step; // 0: reset
    };
    const Entry entries[] = {
        {"Zoom &In", {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)}, 1},
        {"Zoom &Out", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, -1},
        {"Reset &Zoom", {QKeySequence(Qt::CTRL | Qt::Key_0)}, 0},
    };
    std::size_t i = 0;
    for (const Entry& e : entries) {
        QAction* action = view->addAction(QString::fromLatin1(e.caption));
        action->setShortcuts(e.keys);
        const int step = e.step;
        connect(action, &QAction::triggered, this, [this, step] { setZoomLevel(step == 0 ? 0 : zoomLevel_ + step); });
        zoomActions_[i++] = action;
    }
}

void MainWindow::setZoomLevel(int level)
{
    zoomLevel_ = qBound(kZoomMin, level, kZoomMax);
    QFont font = memoSource_->font();
    font.setPixelSize(zoomedPixels(zoomLevel_));
    memoSource_->setFont(font); // its tab stops follow its font
    memoList_->setFont(font);
    memoList_->setTabStopDistance(8 * QFontMetricsF(font).horizontalAdvance(u' '));
    zoomActions_[0]->setEnabled(zoomLevel_ < kZoomMax);
    zoomActions_[1]->setEnabled(zoomLevel_ > kZoomMin);
}

void MainWindow::readZoomSetting(const IniFile& ini)
{
    setZoomLevel(ini.readInteger(kZoomSection, kZoomKey, 0));
}

void MainWindow::writeZoomSetting(IniFile& ini) const
{
    // A file that never had a zoom gets none while the zoom is the usual one.
    if (zoomLevel_ != 0 || !ini.readString(kZoomSection, kZoomKey).isNull())
        ini.writeInteger(kZoomSection, kZoomKey, zoomLevel_);
}

} // namespace bytebench

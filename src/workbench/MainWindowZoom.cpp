// View > Zoom In, Zoom Out and Reset Zoom, for a projector: the editor, list, register,
// status line, Configuration page and RAM view text by quarter steps, the device pictures
// and the VDU by whole factors. The same text also grows with a desktop font larger than
// usual (DesktopFont.h), on top of the zoom.
//
// Window sizes: the settings file keeps each window's outer size as it is on the screen,
// at whatever zoom was in use, and the zoom beside it. So a file written while zoomed
// brings every window back exactly as it was left, and a stored size is never scaled
// when it is read. Only a change of the zoom while the program runs resizes the windows
// whose content it scales (the RAM view, both its placements, and the VDU); the device
// windows have fixed sizes, so theirs simply follow the factor, top-left corner kept.
// The main window grows so that its editor keeps the lines and columns it showed, within
// the screen's free area, and has its own place again at the level it was left at.
// A size missing from the file takes the usual default grown with the zoom.
#include <QAction>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QtMath>

#include "workbench/ConfigurationPage.h"
#include "workbench/DesktopFont.h"
#include "workbench/IniFile.h"
#include "workbench/ListFileView.h"
#include "workbench/MainWindow.h"
#include "workbench/RegisterPanel.h"
#include "workbench/SourceEditor.h"
#include "workbench/StatusLine.h"
#include "workbench/TopPanel.h"
#include "workbench/WindowPlacement.h"
#include "workbench/Zoom.h"
#include "workbench/devices/DeviceWindows.h"

namespace bytebench {

namespace {
const QString kZoomSection = QStringLiteral("Zoom");
const QString kZoomKey = QStringLiteral("Level");
constexpr int kUsualPixels = 13; // the editors' usual font size

// The outer place with its client area scaled, all but a strip of fixedTop pixels at
// its top (the RAM view's tab panel); the frame and the top-left corner stay.
QRect scaledPlace(const QWidget* w, const QRect& outer, double scale, int fixedTop)
{
    const QSize frame = outerGeometry(w).size() - w->size();
    const QSize client = outer.size() - frame;
    const QSize scaled(qRound(client.width() * scale), fixedTop + qRound((client.height() - fixedTop) * scale));
    return reachablePlace(w, {outer.x(), outer.y(), scaled.width() + frame.width(), scaled.height() + frame.height()});
}

double vduScale(int from, int to)
{
    return double(zoom::pictureFactor(to)) / zoom::pictureFactor(from);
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
    applyZoom(level, true);
}

void MainWindow::applyZoom(int level, bool resizeViews)
{
    const int before = zoomLevel_;
    // The main window's own place: what it is, unless it is what zooming made of it.
    if (resizeViews && level != before && (zoomedMain_.placed.isEmpty() || size() != zoomedMain_.placed)) {
        const QFontMetrics metrics(memoSource_->font());
        zoomedMain_ = {outerGeometry(this), before, memoSource_->viewport()->height() / metrics.lineSpacing(),
                       memoSource_->viewport()->width() / qMax(1, metrics.horizontalAdvance(u'0')), QSize()};
    }
    zoomLevel_ = qBound(kZoomMin, level, kZoomMax);
    const double fontScale = desktopFontScale();
    const auto pixels = [&](int usual) { return zoom::textPixels(usual, zoomLevel_, fontScale); };
    QFont font = memoSource_->font();
    font.setPixelSize(pixels(kUsualPixels));
    memoSource_->setFont(font); // its tab stops follow its font
    memoList_->setFont(font);   // its tab stops follow its font
    configuration_->setFont(font);
    topPanel_->registers()->setTextPixels(pixels(RegisterPanel::kUsualPixels));
    topPanel_->statusLine()->setTextPixels(pixels(StatusLine::kUsualPixels));
    RamViewWindow* ram = ramView();
    ram->setTextPixels(pixels(RamGrid::kUsualPixels));

    const int factor = zoom::pictureFactor(zoomLevel_);
    for (PeripheralWindowBase* w : peripherals_) {
        if (auto* device = qobject_cast<DevicePictureWindow*>(w))
            device->setPictureFactor(factor);
    }
    auto* vdu = qobject_cast<VduWindow*>(peripheral(PeripheralWindow::Vdu));
    vdu->setZoomFactor(factor);

    if (resizeViews && before != zoomLevel_) {
        const auto rezoom = [&](ZoomedView& z, const QWidget* w, const QRect& now, double (*scale)(int, int),
                                int fixedTop) {
            if (now != z.placed) {
                z.base = now;
                z.baseLevel = before;
            }
            z.placed = scaledPlace(w, z.base, scale(z.baseLevel, zoomLevel_), fixedTop);
            return z.placed;
        };
        const QRect vduPlace = rezoom(zoomedViews_[2], vdu, outerGeometry(vdu), vduScale, 0);
        if (vduPlace != outerGeometry(vdu))
            setOuterGeometry(vdu, vduPlace);
        const int top = RamViewWindow::kPanelHeight;
        ram->setNormalPlacement(rezoom(zoomedViews_[0], ram, ram->normalPlacement(), zoom::textScale, top));
        ram->setSourcePlacement(rezoom(zoomedViews_[1], ram, ram->sourcePlacement(), zoom::textScale, top));
        ram->applyPlacement(ram->currentTab() == RamGrid::Source ? ram->sourcePlacement() : ram->normalPlacement());

        rezoomMainWindow();
    }
    zoomActions_[0]->setEnabled(zoomLevel_ < kZoomMax);
    zoomActions_[1]->setEnabled(zoomLevel_ > kZoomMin);
}

void MainWindow::rezoomMainWindow()
{
    // Back at the level it was left at, the window takes its own place again. At any other
    // level it is made as big as the editor needs to show the lines and columns it showed
    // there, at least as big as the panel's text needs, and at most the screen's free area.
    // Taken from the new layout, so the panel's and the gutter's growth are counted.
    setMinimumSize(0, 0);
    if (isMaximized() || isFullScreen())
        return; // the window manager's size: the text finds its room in it
    const ZoomedMain& z = zoomedMain_;
    if (zoomLevel_ == z.baseLevel) {
        setOuterGeometry(this, z.base);
        zoomedMain_.placed = size();
        return;
    }
    for (int pass = 0; pass < 3; ++pass) // the panel fits its height on a layout request
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (layout())
        layout()->activate();
    const QFontMetrics metrics(memoSource_->font());
    const QSize viewport = memoSource_->viewport()->size();
    const int margins = 2 * qCeil(memoSource_->document()->documentMargin());
    const QSize wantedView(z.columns * metrics.horizontalAdvance(u'0') + margins,
                           z.lines * metrics.lineSpacing() + margins);
    const QSize frame = outerGeometry(this).size() - size();
    // Zooming never makes the window smaller than its own size.
    const QSize client = (size() - viewport + wantedView).expandedTo(minimumSize()).expandedTo(z.base.size() - frame);
    QRect outer(outerGeometry(this).topLeft(), client + frame);
    if (const QScreen* screen = this->screen()) {
        const QRect free = screen->availableGeometry();
        outer.setSize(outer.size().boundedTo(free.size()));
        outer.moveRight(qMin(outer.right(), free.right()));
        outer.moveBottom(qMin(outer.bottom(), free.bottom()));
        outer.moveLeft(qMax(outer.left(), free.left()));
        outer.moveTop(qMax(outer.top(), free.top()));
    }
    setOuterGeometry(this, outer);
    zoomedMain_.placed = size();
}

void MainWindow::readZoomSetting(const IniFile& ini)
{
    // Read before the windows are placed: the places in the file are those of this zoom.
    applyZoom(ini.readInteger(kZoomSection, kZoomKey, 0), false);
}

void MainWindow::writeZoomSetting(IniFile& ini) const
{
    // A file that never had a zoom gets none while the zoom is the usual one.
    if (zoomLevel_ != 0 || !ini.readString(kZoomSection, kZoomKey).isNull())
        ini.writeInteger(kZoomSection, kZoomKey, zoomLevel_);
}

} // namespace bytebench

#pragma once
#include <QRect>

#include "workbench/devices/PeripheralWindowBase.h"
#include "workbench/devices/RamGrid.h"

class QTabBar;
class QTimer;

namespace bytebench {

// All 256 cells in a 16 x 16 grid with the cells at IP and SP marked. Three tabs choose
// what a cell shows; the two byte tabs share one window placement, the source tab,
// whose texts need a wider grid, has its own.
class RamViewWindow : public PeripheralWindowBase {
    Q_OBJECT
public:
    explicit RamViewWindow(Machine& machine, QWidget* parent = nullptr);
    void refresh();
    // The tab and where IP and SP point, for assistive technology; the cells
    // themselves are the table of RamTableAccessible.
    QString stateSummary() const override;
    int currentTab() const;
    // The hidden X/Y/Z buttons of the main window: tab, placement, caption, redraw.
    void selectTab(int tab);
    // A placement is the window's outer place: its frame's top-left corner (x = left,
    // y = top) and its frame's size, the same convention as every window in the settings.
    QRect normalPlacement() const { return normalPlacement_; }
    QRect sourcePlacement() const { return sourcePlacement_; }
    void setNormalPlacement(const QRect& r) { normalPlacement_ = r; }
    void setSourcePlacement(const QRect& r) { sourcePlacement_ = r; }
    void applyPlacement(const QRect& r);

    // The grid's text size (the zoom); the tab bar keeps the system's font.
    void setTextPixels(int pixels);
    int textPixels() const { return grid_.textPixels(); }

    QTabBar* tabBar() const { return tabs_; }
    QTimer* placementTimer() const { return placementTimer_; }
    static constexpr int kPanelHeight = 30;
    int cellWidth() const { return width() / 17; }
    int cellHeight() const { return (height() - kPanelHeight) / 17; }
    // Top-left corner of grid position (i, j); cell 16 r + c sits at (c + 1, r + 1).
    QPoint gridPoint(int i, int j) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void tabChanged(int tab);
    void recordPlacement();

    QWidget* tabPanel_;
    QTabBar* tabs_;
    QTimer* placementTimer_;
    QRect normalPlacement_{265, 134, 375, 300};
    QRect sourcePlacement_{0, 134, 640, 300};
    RamGrid grid_;
};

} // namespace bytebench

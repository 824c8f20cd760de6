#pragma once
#include <QImage>

#include "pictures/Picture.h"
#include "workbench/devices/PeripheralWindowBase.h"

namespace bytebench {

// Cells C0..FF as 4 rows of 16 characters, white on black, drawn by the core
// (pictures/VduPicture.h). The screen keeps no state of its own: every paint draws the
// cells again from memory.
class VduWindow : public PeripheralWindowBase {
    Q_OBJECT
public:
    explicit VduWindow(Machine& machine, QWidget* parent = nullptr);
    void refresh(); // repaint after a step or a reset
    // Row 0..3 of the screen as text (DeviceText.h), and the non-blank rows in one
    // summary, "Screen blank" when there are none.
    QString lineText(int row) const;
    QString stateSummary() const override;

    int cellWidth() const { return cellWidth_; }
    int cellHeight() const { return cellHeight_; }
    // The zoom: characters `factor` times their usual size (13 pixels high). The window
    // keeps its size.
    void setZoomFactor(int factor);
    int zoomFactor() const { return factor_; }
    // The screen as the last paint showed it: the window's size, times the screen's
    // pixel ratio when that is whole.
    const pictures::Picture& screen() const { return screen_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void clearScreen();

    int cellWidth_ = 0;
    int cellHeight_ = 0;
    int factor_ = 1;
    // Activating the window blanks the screen; the characters return with the next
    // refresh or with any paint after the blank one.
    bool blankNextPaint_ = false;
    pictures::Picture screen_; // as last painted, the window's size
    QImage image_;
};

} // namespace bytebench

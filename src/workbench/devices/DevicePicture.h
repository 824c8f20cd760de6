#pragma once
// The five device windows share one shape: a fixed-size window whose picture is a
// persistent bitmap. The core draws into the bitmap (src/pictures), never a paint
// event, so the picture keeps its state while the window is hidden.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <vector>

#include "pictures/Picture.h"
#include "workbench/devices/PeripheralWindowBase.h"

class QLabel;

namespace bytebench {

inline const QColor kOlive{128, 128, 0};
inline const QColor kGreen{0, 128, 0};
inline const QColor kTeal{0, 128, 128};
inline const QColor kLime{0, 255, 0};

class DevicePictureWindow : public PeripheralWindowBase {
    Q_OBJECT
public:
    // The picture at its own size, pixel for pixel, whatever the zoom. For a device the
    // core draws, a view of the core's pixels: a copy kept follows later drawing unless
    // detached with QImage::copy().
    const QImage& picture() const { return picture_; }
    // The whole picture and its labels drawn again from the model as it is now, for a
    // model whose state was put back (stepping back in time) rather than changed by an
    // output: what a window draws step by step may then be wrong.
    virtual void redraw() = 0;
    // The zoom: the window, its picture and its labels `factor` times their own size.
    void setPictureFactor(int factor);
    int pictureFactor() const { return factor_; }
    // What the screen shows of the picture, at the zoom and the device pixel ratio.
    const QImage& shownImage();

protected:
    DevicePictureWindow(Machine& machine, PeripheralWindow id, int helpContext, QColor background, QSize clientSize,
                        QSize pictureSize, QWidget* parent);
    // The yellow, bold, monospaced "00000000" port label, its left edge at `left`.
    QLabel* addPortLabel(int left, int top);
    // A label on the picture: placed and sized (its font too) at its own size from now
    // on, and grown with the zoom.
    void keepZoomed(QWidget* child);
    // The core's picture is what the window shows from now on, until the next call:
    // after every change the core makes to it, for it may also have moved its pixels.
    void showPicture(const pictures::Picture& picture);
    void paintEvent(QPaintEvent* event) override;

    QImage picture_;

private:
    struct Zoomed {
        QPointer<QWidget> widget;
        QRect geometry;
        QFont font;
    };
    QSize clientSize_;
    int factor_ = 1;
    std::vector<Zoomed> zoomed_;
    QImage shown_; // picture_ as last shown, for the key, factor and ratio below
    qint64 shownKey_ = 0;
    int shownFactor_ = 0;
    qreal shownRatio_ = 0;
};

namespace draw {

// The port label's font.
QFont portLabelFont();
// The small bold sans-serif font of the heater's ON/OFF label.
QFont captionFont(int pixelSize);

} // namespace draw
} // namespace bytebench

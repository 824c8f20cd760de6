#pragma once
#include "debugger/SnakeTrail.h"
#include "workbench/devices/DevicePicture.h"

namespace bytebench {

// Port 04: the snake's head moves through a maze and leaves a trail: red rims of the yellow head circles.
//
// So that the picture can be drawn for an earlier step (stepping back in time), the
// window keeps a base picture and draws over it the moves its trail's history hands
// back (debugger/SnakeTrail).
class MazeWindow : public DevicePictureWindow {
    Q_OBJECT
public:
    explicit MazeWindow(Machine& machine, QWidget* parent = nullptr);
    void deviceChanged(); // after an OUT 04
    QString stateSummary() const override;
    // The picture as it stood after the moves up to the machine's step count.
    void redraw() override;
    SnakeTrail& trail() { return trail_; }
    std::size_t movesKept() const { return trail_.movesKept(); }

private:
    static void paintMove(QImage& image, const SnakeTrail::Move& move);

    QImage base_;
    SnakeTrail trail_;
};

} // namespace bytebench

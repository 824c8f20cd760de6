#pragma once
#include "pictures/MazePicture.h"
#include "workbench/devices/DevicePicture.h"

namespace bytebench {

// Port 04: the snake's head moves through a maze and leaves a trail: red rims of the
// yellow head circles. The core draws it (pictures/MazePicture.h), trail and history.
class MazeWindow : public DevicePictureWindow {
    Q_OBJECT
public:
    explicit MazeWindow(Machine& machine, QWidget* parent = nullptr);
    void deviceChanged(); // after an OUT 04
    QString stateSummary() const override;
    // The picture as it stood after the moves up to the machine's step count.
    void redraw() override;
    SnakeTrail& trail() { return maze_.trail(); }
    std::size_t movesKept() const { return maze_.trail().movesKept(); }

private:
    pictures::MazePicture maze_;
};

} // namespace bytebench

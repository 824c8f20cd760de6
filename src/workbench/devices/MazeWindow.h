#pragma once
#include "workbench/devices/DevicePicture.h"

namespace bytebench {

// Port 04: the snake's head moves through a maze and leaves a trail: red rims of the yellow head circles.
class MazeWindow : public DevicePictureWindow {
    Q_OBJECT
public:
    explicit MazeWindow(Machine& machine, QWidget* parent = nullptr);
    void deviceChanged(); // after an OUT 04

private:
    void resetMaze();
    void moveSnake();
};

} // namespace bytebench

#pragma once
// The pictures of the nine tool buttons and the program's own picture, drawn in code
// so they stay sharp at any device pixel ratio.
#include <QIcon>
#include <QPixmap>

namespace bytebench {

enum class ToolPicture {
    FileOpen,
    FileSave,
    FileNew,
    Vdu,
    TrafficLights,
    SevenSegment,
    Heater,
    Maze,
    Stepper,
};

// A 20 x 20 picture.
QIcon toolIcon(ToolPicture picture);
// The program's picture (a chip), size x size pixels.
QPixmap applicationPicture(int size);

} // namespace bytebench

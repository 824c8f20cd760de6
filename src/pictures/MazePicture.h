#pragma once
// The snake and maze (port 04): the field with its walls and legend, and the snake's
// trail of yellow head circles with red rims.
//
// So that the picture can be drawn for an earlier step (stepping back in time), it keeps
// a base picture and draws over it the moves its trail's history hands back
// (debugger/SnakeTrail).
#include "debugger/SnakeTrail.h"
#include "pictures/Picture.h"

namespace bytebench {
struct Snake;
}

namespace bytebench::pictures {

class MazePicture {
public:
    static constexpr int kWidth = 200, kHeight = 271;
    static constexpr int kLegendX = 5, kBitsLineY = 237;

    // The start picture; for a snake already moved (a picture made after the fact), its
    // head where it is now and the bit line of its last output.
    explicit MazePicture(const Snake& snake);

    const Picture& picture() const { return picture_; }
    // After an OUT 04: the move the model has just made, at the machine's step count.
    void deviceChanged(std::uint64_t step, const Snake& snake);
    // The picture as it stood after the moves up to the step.
    void redraw(std::uint64_t step);
    SnakeTrail& trail() { return trail_; }
    const SnakeTrail& trail() const { return trail_; }

    // The whole start picture: field, walls, legend and the head at the start.
    static void drawStart(Picture& picture);
    // One move as the window draws it: the reset if asked, the bit line, the circles.
    static void drawMove(Picture& picture, const SnakeTrail::Move& move);

private:
    Picture picture_;
    Picture base_;
    SnakeTrail trail_;
};

} // namespace bytebench::pictures

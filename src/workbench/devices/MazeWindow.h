#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "workbench/devices/DevicePicture.h"

namespace bytebench {

struct Snake;

// Port 04: the snake's head moves through a maze and leaves a trail: red rims of the yellow head circles.
//
// The trail is the picture's history, which the model does not keep. So that the
// picture can be drawn for an earlier step (stepping back in time), the window keeps
// the moves made since a base picture, each with the step count that made it; moves
// older than the oldest step that can still be gone back to are drawn into the base, and
// the moves after a step gone back to are put aside until it is gone forward again.
class MazeWindow : public DevicePictureWindow {
    Q_OBJECT
public:
    explicit MazeWindow(Machine& machine, QWidget* parent = nullptr);
    void deviceChanged(); // after an OUT 04
    // The picture as it stood after the moves up to the machine's step count.
    void redraw() override;
    // The moves after the machine's step count are forgotten: none can be gone forward to.
    void forgetFuture() { future_.clear(); }
    // The step count of the oldest position that can be gone back to. Unset, only the
    // picture as it is now is kept.
    void setOldestReachable(std::function<std::uint64_t()> oldest) { oldestReachable_ = std::move(oldest); }
    std::size_t movesKept() const { return moves_.size(); }

private:
    struct Move {
        std::uint64_t step;
        std::uint8_t x, y, from, circles, lastByte;
        std::int8_t stepSign;
        bool alongX, reset;
    };
    static Move moveOf(std::uint64_t step, const Snake& snake);
    static void paintMove(QImage& image, const Move& move);
    void bakeOldMoves();

    QImage base_;
    std::vector<Move> moves_;  // made after base_, up to the step shown, oldest first
    std::vector<Move> future_; // made after the step shown, newest first
    std::size_t bakeAt_;
    std::function<std::uint64_t()> oldestReachable_;
};

} // namespace bytebench

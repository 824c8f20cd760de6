#pragma once
// The snake's trail through time, so that the maze can be drawn for an earlier step.
//
// The trail is the maze picture's history, which the device model does not keep: the
// model knows only the head and its last move. This keeps the moves made since a base
// picture, each with the step count that made it. Moves older than the oldest step
// that can still be gone back to are handed out to be drawn into the base; the moves
// after a step gone back to are put aside until it is gone forward again, and
// forgotten when a live step replaces that future.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace bytebench {

struct Snake;

class SnakeTrail {
public:
    // One OUT 04 as the picture draws it: a reset first if asked, then `circles` head
    // circles along one axis from `from` in steps of `stepSign`, and the bit line.
    struct Move {
        std::uint64_t step;
        std::uint8_t x, y, from, circles, lastByte;
        std::int8_t stepSign;
        bool alongX, reset;
    };
    static Move moveOf(std::uint64_t step, const Snake& snake);

    // Moves kept before the older ones are handed out for the base picture.
    static constexpr std::size_t kBakeBatch = 4096;

    // The step count of the oldest position that can be gone back to. Unset, only the
    // picture as it is now is kept.
    void setOldestReachable(std::function<std::uint64_t()> oldest) { oldestReachable_ = std::move(oldest); }

    // A live move: whatever was put aside after it is gone, as is a move recorded at or
    // after its step. Answers the moves no step back can reach any more, oldest first,
    // to be drawn into the base picture (most often none).
    std::vector<Move> record(const Move& move);

    // The moves to draw for the picture as it stood after the moves up to the step.
    struct Shown {
        bool onBase;                 // draw them over the base picture; false: the first is a reset
        std::span<const Move> moves; // oldest first
    };
    Shown showAt(std::uint64_t step);

    // The moves put aside are forgotten: none can be gone forward to.
    void forgetFuture() { future_.clear(); }
    std::size_t movesKept() const { return moves_.size(); }

private:
    std::vector<Move> moves_;  // made after the base, up to the step shown, oldest first
    std::vector<Move> future_; // made after the step shown, newest first
    std::size_t bakeAt_ = kBakeBatch;
    std::function<std::uint64_t()> oldestReachable_;
};

} // namespace bytebench

// The snake trail's history; see SnakeTrail.h.
#include "debugger/SnakeTrail.h"

#include <algorithm>
#include <iterator>

#include "peripherals/Devices.h"

namespace bytebench {

SnakeTrail::Move SnakeTrail::moveOf(std::uint64_t step, const Snake& s)
{
    return {step,
            static_cast<std::uint8_t>(s.x),
            static_cast<std::uint8_t>(s.y),
            static_cast<std::uint8_t>(s.from),
            static_cast<std::uint8_t>(s.circles),
            s.lastByte,
            static_cast<std::int8_t>(s.stepSign),
            s.moveAlongX,
            s.lastWasReset};
}

std::vector<SnakeTrail::Move> SnakeTrail::record(const Move& move)
{
    // A live move makes the moves put aside unreachable, and dropping those at or after its step
    // keeps moves_ strictly ascending, as the search below needs.
    future_.clear();
    while (!moves_.empty() && moves_.back().step >= move.step)
        moves_.pop_back();
    moves_.push_back(move);
    if (moves_.size() < bakeAt_)
        return {};
    // With no callback set, the newest move's own step is the limit, so the whole batch is handed
    // out.
    const std::uint64_t oldest = oldestReachable_ ? oldestReachable_() : moves_.back().step;
    const auto reachable =
        std::find_if(moves_.begin(), moves_.end(), [oldest](const Move& m) { return m.step > oldest; });
    std::vector<Move> unreachable(moves_.begin(), reachable);
    moves_.erase(moves_.begin(), reachable);
    // Counted from what remains, so that many reachable moves do not cause a search on each
    // record: 1000 left puts the next one at 5096.
    bakeAt_ = moves_.size() + kBakeBatch;
    return unreachable;
}

SnakeTrail::Shown SnakeTrail::showAt(std::uint64_t step)
{
    // future_ is stored newest first, so its back is the move that follows moves_, and both loops
    // work at the ends only.
    while (!moves_.empty() && moves_.back().step > step) {
        future_.push_back(moves_.back());
        moves_.pop_back();
    }
    while (!future_.empty() && future_.back().step <= step) {
        moves_.push_back(future_.back());
        future_.pop_back();
    }
    // A reset draws the whole maze anew: nothing before the last one matters.
    auto first = moves_.end();
    while (first != moves_.begin() && !std::prev(first)->reset)
        --first;
    const bool onBase = first == moves_.begin();
    if (!onBase)
        --first;
    // The span points into moves_ and holds only until the next record() or showAt().
    const std::size_t from = static_cast<std::size_t>(first - moves_.begin());
    return {onBase, std::span<const Move>(moves_.data() + from, moves_.size() - from)};
}

} // namespace bytebench

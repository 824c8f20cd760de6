// Rewind's commands on top of its journal (RewindJournal).
#include "debugger/Rewind.h"

#include <algorithm>
#include <limits>

#include "debugger/RewindJournal.h"
#include "debugger/SnakeTrail.h"
#include "machine/Machine.h"

namespace bytebench {

Rewind::Rewind(Machine& machine, std::uint64_t keepSteps)
    : machine_(machine), journal_(std::make_unique<RewindJournal>(machine, keepSteps))
{
}

// Defined here, where RewindJournal is a complete type, as the unique_ptr needs that to delete it.
Rewind::~Rewind() = default;

void Rewind::setRecording(bool on)
{
    journal_->setRecording(on);
}

bool Rewind::recording() const
{
    return journal_->recording();
}

void Rewind::clear()
{
    journal_->clear();
}

// An empty journal is ruled out before its oldest step is compared with the position.
bool Rewind::canStepBack() const
{
    return journal_->movable() && !journal_->empty() && journal_->position() > journal_->oldest();
}

bool Rewind::canStepForward() const
{
    return journal_->movable() && journal_->rewound();
}

bool Rewind::stepBack()
{
    return stepBackBy(1) == 1;
}

bool Rewind::stepForward()
{
    if (!canStepForward())
        return false;
    journal_->goTo(journal_->position() + 1);
    return true;
}

std::uint64_t Rewind::stepBackBy(std::uint64_t n)
{
    if (!canStepBack() || n == 0)
        return 0;
    const std::uint64_t from = journal_->position();
    // Clamped to the recorded steps: at position 105 with the oldest at 100, asking for 10 goes
    // back 5. The clamp also keeps the unsigned subtraction below from wrapping.
    const std::uint64_t back = std::min(n, from - journal_->oldest());
    journal_->goTo(from - back);
    // Measured from where the journal really ended up, not from what was asked.
    return from - journal_->position();
}

bool Rewind::backToPreviousStop()
{
    if (journal_->empty() || !journal_->movable())
        return false;
    const std::uint64_t stop = journal_->stopBefore(journal_->position());
    // kNeverTicked stands for "no earlier stop"; the machine is then left where it is, and
    // perform() chooses what to do instead.
    if (stop == kNeverTicked)
        return false;
    journal_->goTo(stop);
    return true;
}

bool Rewind::toLiveEnd()
{
    if (!canStepForward())
        return false;
    journal_->goTo(journal_->liveSteps());
    return true;
}

// Zero means the machine stands at the live end.
std::uint64_t Rewind::stepsBack() const
{
    return journal_->liveSteps() - journal_->position();
}

std::uint64_t Rewind::recordedSteps() const
{
    return journal_->empty() ? 0 : journal_->liveSteps() - journal_->oldest();
}

std::uint64_t Rewind::position() const
{
    return journal_->position();
}

void Rewind::phaseTimeline(Timeline& timeline) const
{
    journal_->phaseTimeline(timeline);
}

std::size_t Rewind::memoryBytes() const
{
    return journal_->memoryBytes();
}

std::uint64_t Rewind::keepSteps() const
{
    return journal_->keepSteps();
}

std::uint64_t Rewind::oldestReachable() const
{
    // Position plus steps back is the live step count. With 500 live steps and 200 recorded, the
    // oldest reachable is 300; when not recording, only the live end itself is.
    const std::uint64_t live = position() + stepsBack();
    return recording() ? live - recordedSteps() : live;
}

// ---- A front end's commands --------------------------------------------------------------

bool Rewind::resting() const
{
    return !machine_.running() && !machine_.needsAssembly() && !machine_.busy();
}

bool Rewind::allows(Command command) const
{
    if (!resting())
        return false;
    switch (command) {
    case Command::StepForward: return canStepForward();
    case Command::StepBack:
    case Command::BackToPreviousStop: break;
    }
    // Going back to the previous stop needs no more than a single step back does, since perform()
    // falls back to the oldest recorded step.
    return canStepBack();
}

bool Rewind::perform(Command command, SnakeTrail* trail)
{
    if (!resting())
        return false;
    // Checked before the command moves the position. Once wound back, the trail's later part is
    // kept, as stepping forward can still return to it.
    if (trail && stepsBack() == 0)
        trail->forgetFuture();
    switch (command) {
    case Command::StepBack: return stepBack();
    case Command::StepForward: return stepForward();
    case Command::BackToPreviousStop: break;
    }
    // With no earlier stop this goes to the oldest recorded step: stepBackBy() cuts the huge count
    // down to what the journal holds.
    return backToPreviousStop() || stepBackBy(std::numeric_limits<std::uint64_t>::max()) > 0;
}

} // namespace bytebench

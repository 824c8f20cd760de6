/*
 * Each callback from the machine fills in an Event, and stampAndSend() adds the current step, time
 * and address before the sink gets it. Heater readings go through heaterReading() instead, which
 * may keep one back, so the other paths release the held reading first and the sink receives
 * events in the order they happened. The last heater and stepper values live here too: setActive()
 * takes them from the machine and deviceChanged() compares against them. Port, interrupt, screen
 * and device callbacks do nothing until setActive() turns them on.
 */
#include "exercise/Observer.h"

#include <algorithm>

#include "machine/Machine.h"

namespace bytebench::exercise {

namespace {

// Asks a fresh Heater set to this temperature, so the switching point stays defined in Heater
// alone.
bool thermostatOnAt(double temperature)
{
    Heater model;
    model.temperature = temperature;
    return model.thermostatOn();
}

} // namespace

// The sink is kept by reference and must outlive the observer; the text is the observer's own
// copy.
Observer::Observer(EventSink& sink, std::string text) : sink_(sink), text_(std::move(text)) {}

void Observer::setActive(const Machine& machine, bool active)
{
    // A reading held so far belongs to the time before the change, so it goes out before the
    // baselines below are replaced.
    sendHeldReading();
    active_ = active;
    if (active) {
        heaterOn_ = machine.ports().heater().heaterOn;
        temperature_ = machine.ports().heater().temperature;
        stepperPattern_ = machine.ports().stepper().oldPattern;
        sink_.started(machine);
    }
}

Hearing Observer::hearing() const
{
    Hearing h;
    h.steps = false;
    h.cells.reset();
    for (std::size_t cell = 0xC0; cell <= 0xFF; ++cell) // the screen
        h.cells.set(cell);
    return h;
}

// setMoment() calls this after storing the new moment, so errors held during a batch carry the
// step that ended it. The list is emptied before the first one is sent.
void Observer::sendHeldErrors()
{
    std::vector<Event> errors = std::move(heldErrors_);
    heldErrors_.clear();
    for (Event& e : errors)
        send(std::move(e));
}

void Observer::send(Event e)
{
    stampAndSend(e);
}

void Observer::stampAndSend(Event& e)
{
    // Comes before the wants() test: an event the sink declines still ends the holding, so the
    // heater events do not depend on which other kinds are wanted.
    sendHeldReading();
    if (!sink_.wants(e.kind))
        return;
    e.step = step_;
    e.timeMs = timeMs_;
    e.ip = ip_;
    sink_.event(e);
}

void Observer::heaterReading(Event e)
{
    // Stamped on arrival, because a held reading may be sent after the time has moved on within
    // the step.
    e.step = step_;
    e.timeMs = timeMs_;
    e.ip = ip_;
    const bool switched = (e.a != 0) != heaterOn_;
    const bool thermostatMoved = thermostatOnAt(e.temperature) != thermostatOnAt(temperature_);
    heaterOn_ = e.a != 0;
    temperature_ = e.temperature;
    if (!compactHeater_) {
        sink_.event(e);
        return;
    }
    // The reading before a switch goes out as its own event, so the sink sees where the
    // temperature stood when the heater switched.
    if (switched) {
        sendHeldReading();
        sink_.event(e);
        return;
    }
    if (holding_)
        ++leftOut_; // this reading takes the place of the one held
    // The held reading is dropped here, not sent, having just been counted. With two readings held
    // in turn and a third that crosses, leftOut_ goes 0, 1, 2 and the third is sent with skipped =
    // 2.
    if (thermostatMoved) {
        e.skipped = leftOut_;
        holding_ = false;
        leftOut_ = 0;
        sink_.event(e);
        return;
    }
    held_ = std::move(e);
    holding_ = true;
}

void Observer::sendHeldReading()
{
    if (!holding_)
        return;
    holding_ = false;
    held_.skipped = leftOut_;
    leftOut_ = 0;
    sink_.event(held_);
}

void Observer::sendPort(EventKind kind, int port, std::uint8_t value)
{
    if (!active_)
        return;
    // Declined ports are turned away before an Event is built.
    if (!sink_.wants(kind)) {
        sendHeldReading(); // as sending it would
        return;
    }
    Event e;
    e.kind = kind;
    e.port = static_cast<std::uint8_t>(port);
    e.value = value;
    stampAndSend(e);
}

void Observer::portWritten(const Machine&, int port, std::uint8_t value)
{
    sendPort(EventKind::PortWrite, port, value);
}

void Observer::portRead(const Machine&, int port, std::uint8_t value)
{
    sendPort(EventKind::PortRead, port, value);
}

void Observer::keyRead(const Machine&, int key)
{
    if (key == kNoKey)
        return;
    Event e;
    e.kind = EventKind::Key;
    e.value = static_cast<std::uint8_t>(key);
    send(std::move(e));
}

void Observer::interrupt(const Machine& machine, InterruptSource source, int vector)
{
    if (!active_)
        return;
    Event e;
    e.kind = EventKind::Interrupt;
    e.a = source == InterruptSource::Timer ? 1 : 0;
    e.port = static_cast<std::uint8_t>(vector);
    e.value = static_cast<std::uint8_t>(machine.cellValue(vector)); // the handler, before the push
    send(std::move(e));
}

// The screen is cells C0..FF.
void Observer::cellWritten(const Machine& machine, int address)
{
    // Lower addresses are ordinary cells and make no event.
    if (!active_ || address < 0xC0)
        return;
    Event e;
    e.kind = EventKind::Vdu;
    e.port = static_cast<std::uint8_t>(address);
    e.value = static_cast<std::uint8_t>(machine.cellValue(address));
    send(std::move(e));
}

void Observer::deviceChanged(const Machine& machine, Device d)
{
    if (!active_)
        return;
    // The heater and the stepper keep what they last reported; the others keep nothing.
    if (d != Device::Heater && d != Device::Stepper && !sink_.wants(EventKind::Device)) {
        sendHeldReading(); // as sending it would
        return;
    }
    Event e;
    e.kind = EventKind::Device;
    switch (d) {
    case Device::TrafficLights:
        e.device = DeviceId::TrafficLights;
        e.value = machine.ports().trafficLights().lastByte;
        e.a = e.value;
        break;
    case Device::SevenSegment:
        e.device = DeviceId::SevenSegment;
        e.value = machine.ports().sevenSegment().lastByte;
        e.a = machine.ports().sevenSegment().leftDigitPattern;
        e.b = machine.ports().sevenSegment().rightDigitPattern;
        break;
    case Device::Heater: {
        const Heater& h = machine.ports().heater();
        // Every tick reports; only a change of the reading or the switch is an event.
        if (h.heaterOn == heaterOn_ && h.temperature == temperature_)
            return;
        e.device = DeviceId::Heater;
        e.a = h.heaterOn ? 1 : 0;
        e.temperature = h.temperature;
        heaterReading(std::move(e));
        return;
    }
    case Device::Snake:
        e.device = DeviceId::Snake;
        e.value = machine.ports().snake().lastByte;
        e.a = machine.ports().snake().x;
        e.b = machine.ports().snake().y;
        break;
    case Device::Stepper: {
        // The rotor repeats every 40 degrees and moves at most 15 at a time, so the
        // shorter way round between the two patterns' angles is the way it turned.
        const Stepper& s = machine.ports().stepper();
        // With angles 35 and then 5 the difference is -30, which is below -20, so adding 40 gives
        // a turn of +10.
        int delta = Stepper::rotorDegrees(s.oldPattern) - Stepper::rotorDegrees(stepperPattern_);
        if (delta > 20)
            delta -= 40;
        else if (delta < -20)
            delta += 40;
        stepperAngle_ += delta;
        stepperPattern_ = s.oldPattern;
        e.device = DeviceId::Stepper;
        e.value = s.lastByte;
        e.a = s.oldPattern;
        e.b = stepperAngle_;
        break;
    }
    }
    stampAndSend(e);
}

void Observer::errorReported(const Machine&, std::string_view message, const TokNode* token)
{
    Event e;
    e.kind = EventKind::Error;
    e.text = std::string(message);
    // Without a token that covers some text, or without the source, the error goes out with no
    // place set.
    if (token && token->sourceLen > 0 && !text_.empty()) {
        const LineLocator::Place place = errorPlaces_.locate(text_, token->sourcePos);
        e.a = place.line;
        e.b = place.column;
    }
    // The place is already worked out; only the stamp waits for the next setMoment().
    if (holdErrors_) {
        heldErrors_.push_back(std::move(e));
        return;
    }
    send(std::move(e));
}

} // namespace bytebench::exercise

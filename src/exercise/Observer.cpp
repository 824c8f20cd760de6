#include "exercise/Observer.h"

#include <algorithm>

#include "machine/Machine.h"

namespace bytebench::exercise {

namespace {

bool thermostatOnAt(double temperature)
{
    Heater model;
    model.temperature = temperature;
    return model.thermostatOn();
}

} // namespace

Observer::Observer(Frontend* inner, EventSink& sink, std::string text, std::string keys)
    : RelayFrontend(inner), sink_(sink), text_(std::move(text)), keys_(std::move(keys))
{
}

void Observer::setActive(bool active)
{
    sendHeldReading();
    active_ = active;
    if (active && machine_) {
        heaterOn_ = machine_->ports().heater().heaterOn;
        temperature_ = machine_->ports().heater().temperature;
        stepperPattern_ = machine_->ports().stepper().oldPattern;
        sink_.started(*machine_);
    }
}

void Observer::send(Event e)
{
    sendHeldReading();
    e.step = step_;
    e.timeMs = timeMs_;
    e.ip = ip_;
    sink_.event(e);
}

void Observer::heaterReading(Event e)
{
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
    if (switched) {
        sendHeldReading();
        sink_.event(e);
        return;
    }
    if (holding_)
        ++leftOut_; // this reading takes the place of the one held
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

std::string Observer::sourceText()
{
    return next() ? RelayFrontend::sourceText() : text_;
}

void Observer::machineChanged(const Changes& changes)
{
    // The screen is cells C0..FF: the last quarter of the written-cells mask.
    if (active_ && machine_ && changes.cells[3]) {
        for (int bit = 0; bit < 64; ++bit) {
            if ((changes.cells[3] >> bit) & 1U) {
                Event e;
                e.kind = EventKind::Vdu;
                e.port = static_cast<std::uint8_t>(0xC0 + bit);
                e.value = static_cast<std::uint8_t>(machine_->cellValue(0xC0 + bit));
                send(std::move(e));
            }
        }
    }
    RelayFrontend::machineChanged(changes);
}

void Observer::deviceChanged(Device d)
{
    RelayFrontend::deviceChanged(d);
    if (!active_ || !machine_)
        return;
    Event e;
    e.kind = EventKind::Device;
    switch (d) {
    case Device::TrafficLights:
        e.device = DeviceId::TrafficLights;
        e.value = machine_->ports().trafficLights().lastByte;
        e.a = e.value;
        break;
    case Device::SevenSegment:
        e.device = DeviceId::SevenSegment;
        e.value = machine_->ports().sevenSegment().lastByte;
        e.a = machine_->ports().sevenSegment().leftDigitPattern;
        e.b = machine_->ports().sevenSegment().rightDigitPattern;
        break;
    case Device::Heater: {
        const Heater& h = machine_->ports().heater();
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
        e.value = machine_->ports().snake().lastByte;
        e.a = machine_->ports().snake().x;
        e.b = machine_->ports().snake().y;
        break;
    case Device::Stepper: {
        // The rotor repeats every 40 degrees and moves at most 15 at a time, so the
        // shorter way round between the two patterns' angles is the way it turned.
        const Stepper& s = machine_->ports().stepper();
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
    send(std::move(e));
}

void Observer::errorReported(const std::string& message, const TokNode* token)
{
    RelayFrontend::errorReported(message, token);
    Event e;
    e.kind = EventKind::Error;
    e.text = message;
    if (token && token->sourceLen > 0 && !text_.empty()) {
        const LineLocator::Place place = errorPlaces_.locate(text_, token->sourcePos);
        e.a = place.line;
        e.b = place.column;
    }
    send(std::move(e));
}

int Observer::readKey()
{
    int key = kNoKey;
    if (next())
        key = RelayFrontend::readKey();
    else if (nextKey_ < keys_.size())
        key = static_cast<unsigned char>(keys_[nextKey_++]);
    if (key != kNoKey) {
        Event e;
        e.kind = EventKind::Key;
        e.value = static_cast<std::uint8_t>(key);
        send(std::move(e));
    }
    return key;
}

} // namespace bytebench::exercise

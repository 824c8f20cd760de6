#pragma once
// A relay between the machine and the front end that shows it (or nobody) that turns
// what the machine reports about its devices, its screen cells, its errors and the keys
// it reads into events. The run loop tells it which step and moment it is in.
#include <cstdint>
#include <string>

#include "exercise/Event.h"
#include "machine/RelayFrontend.h"
#include "machine/SourceText.h"

namespace bytebench {
class Machine;
}

namespace bytebench::exercise {

class Observer : public RelayFrontend {
public:
    // inner: the front end that shows the machine; null for none. Without one, the
    // source text and the keys come from here. The text also places error reports at
    // their line and column (none without it).
    Observer(Frontend* inner, EventSink& sink, std::string text = {}, std::string keys = {});

    void attach(const Machine& machine) { machine_ = &machine; }
    // From now on screen writes are events (not the cells that assembly fills).
    void setActive(bool active);
    void setMoment(std::uint64_t step, std::uint64_t timeMs, int ip)
    {
        if (step != step_)
            sendHeldReading();
        step_ = step;
        timeMs_ = timeMs;
        ip_ = ip;
    }
    // Sends an event stamped with the current moment.
    void send(Event e);

    // A heater's course in few events: within one step, a reading that neither switches
    // the heater nor moves the thermostat across 22 degrees is held back, and sent only
    // when the next one does not take its place: before any other event, at the next
    // step, or when the thermostat changes. The one sent counts the readings left out
    // before it (Event::skipped). So between two other events a step's readings are at
    // most three events (the switch, the thermostat's change, the last one), however
    // many seconds it lasts, and with the heater event before it each one still tells
    // every reading. Off (every reading an event) unless set.
    void setCompactHeater(bool compact) { compactHeater_ = compact; }

    // Without a front end to show the machine, the source text and the keys are its own.
    std::string sourceText() override;
    int readKey() override;
    // What it watches, relayed too.
    void machineChanged(const Changes& changes) override;
    void deviceChanged(Device d) override;
    void errorReported(const std::string& message, const TokNode* token) override;

private:
    void heaterReading(Event e);
    void sendHeldReading();

    EventSink& sink_;
    std::string text_, keys_;
    // Where the last error's line was found: errors come in source order, so the count of
    // lines goes on from there instead of starting at the top for each.
    LineLocator errorPlaces_; // where in text_ each error report's token is
    std::size_t nextKey_ = 0;
    const Machine* machine_ = nullptr;
    bool active_ = false;
    std::uint64_t step_ = 0, timeMs_ = 0;
    int ip_ = -1;
    // Last reported heater reading and stepper pattern, and the rotor's accumulated angle.
    bool heaterOn_ = false;
    double temperature_ = 0.0;
    int stepperPattern_ = 1;
    int stepperAngle_ = 0;
    // The heater reading held back, and how many readings before it are left out.
    bool compactHeater_ = false;
    bool holding_ = false;
    Event held_;
    std::uint32_t leftOut_ = 0;
};

} // namespace bytebench::exercise

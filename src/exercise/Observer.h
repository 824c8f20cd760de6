#pragma once
// Turns what the machine does into events: an observer on the machine
// (machine/MachineObserver.h) that hands each port access, key, interrupt, device
// change, screen write and error report to an event sink, stamped with the moment it
// happened in. Whoever drives the run tells it the moment (the step, the virtual time
// and the instruction's address); it watches nothing else.
#include <cstdint>
#include <string>
#include <vector>

#include "exercise/Event.h"
#include "machine/MachineObserver.h"
#include "machine/SourceText.h"

namespace bytebench::exercise {

class Observer : public MachineObserver {
public:
    // text: the source, CR LF, to place error reports at their line and column (none
    // without it).
    explicit Observer(EventSink& sink, std::string text = {});

    // From now on the machine's devices, ports, interrupts and screen writes are events
    // (not the cells that assembly fills); the sink starts on the machine as it is.
    // Errors and keys are events at any time.
    void setActive(const Machine& machine, bool active);
    void setMoment(std::uint64_t step, std::uint64_t timeMs, int ip)
    {
        if (step != step_)
            sendHeldReading();
        step_ = step;
        timeMs_ = timeMs;
        ip_ = ip;
        if (!heldErrors_.empty()) [[unlikely]]
            sendHeldErrors();
        holdErrors_ = false;
    }
    // The moment of a step in a silent batch (RunWatch::beforeBatch): an error reported
    // after it may come in a later step of the batch, which it ends, and waits for the
    // next setMoment, the batch's last step.
    void setBatchMoment(std::uint64_t step, std::uint64_t timeMs, int ip)
    {
        setMoment(step, timeMs, ip);
        holdErrors_ = true;
    }
    // Sends an event stamped with the current moment.
    void send(Event e);
    void sendPort(EventKind kind, int port, std::uint8_t value); // a port write or read

    // A heater's course in few events: within one step, a reading that neither switches
    // the heater nor moves the thermostat across 22 degrees is held back, and sent only
    // when the next one does not take its place: before any other event, at the next
    // step, or when the thermostat changes. The one sent counts the readings left out
    // before it (Event::skipped). So between two other events a step's readings are at
    // most three events (the switch, the thermostat's change, the last one), however
    // many seconds it lasts, and with the heater event before it each one still tells
    // every reading. Off (every reading an event) unless set.
    void setCompactHeater(bool compact) { compactHeater_ = compact; }

    Hearing hearing() const override;
    void portWritten(const Machine& machine, int port, std::uint8_t value) override;
    void portRead(const Machine& machine, int port, std::uint8_t value) override;
    void keyRead(const Machine& machine, int key) override;
    void interrupt(const Machine& machine, InterruptSource source, int vector) override;
    void deviceChanged(const Machine& machine, Device d) override;
    void cellWritten(const Machine& machine, int address) override;
    void errorReported(const Machine& machine, std::string_view message, const TokNode* token) override;

private:
    void heaterReading(Event e);
    void sendHeldReading();
    void sendHeldErrors();
    void stampAndSend(Event& e); // send, stamping e in place

    EventSink& sink_;
    std::string text_;
    // Where the last error's line was found: errors come in source order, so the count of
    // lines goes on from there instead of starting at the top for each.
    LineLocator errorPlaces_; // where in text_ each error report's token is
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
    // Errors reported in a silent batch, waiting for its last step's moment.
    bool holdErrors_ = false;
    std::vector<Event> heldErrors_;
};

} // namespace bytebench::exercise

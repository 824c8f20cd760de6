#pragma once
// A front end that passes everything on to another one (or to nothing) and turns what
// the machine reports about its devices, its screen cells, its errors and the keys it
// reads into events. The run loop tells it which step and moment it is in.
#include <cstdint>
#include <string>

#include "exercise/Event.h"
#include "machine/Frontend.h"

namespace bytebench {
class Machine;
}

namespace bytebench::exercise {

class Observer : public Frontend {
public:
    // inner: the front end that shows the machine; null for none. Without one, the
    // source text and the keys come from here.
    Observer(Frontend* inner, EventSink& sink, std::string text = {}, std::string keys = {});

    void attach(const Machine& machine) { machine_ = &machine; }
    // From now on screen writes are events (not the cells that assembly fills).
    void setActive(bool active);
    void setMoment(std::uint64_t step, std::uint64_t timeMs, int ip)
    {
        step_ = step;
        timeMs_ = timeMs;
        ip_ = ip;
    }
    // Sends an event stamped with the current moment.
    void send(Event e);

    std::string sourceText() override;
    bool saveSource() override { return inner_ ? inner_->saveSource() : false; }
    void setEditorReadOnly(bool readOnly) override;
    void showSourcePage() override;
    void assemblyFinished() override;
    void listCleared() override;
    void listLineAppended(int index) override;
    void listLineChanged(int index) override;
    void machineChanged(const Changes& changes) override;
    void peripheralVisibilityChanged(PeripheralWindow w, bool visible) override;
    void deviceChanged(Device d) override;
    void refreshViews() override;
    void clockIntervalChanged() override;
    void hardwareTimerIntervalChanged() override;
    void errorReported(const std::string& message, const TokNode* token) override;
    int readKey() override;
    void divideByZero() override;
    void beep() override;

private:
    Frontend* inner_;
    EventSink& sink_;
    std::string text_, keys_;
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
};

} // namespace bytebench::exercise

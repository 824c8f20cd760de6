// The calls of the core to its front end: each kept as an event for the page, and the
// pictures kept up to date.
#include "web/Workbench.h"

namespace bytebench::web {

void Workbench::setEditorReadOnly(bool readOnly)
{
    WebEvent e{WebEvent::Type::ReadOnly};
    e.flag = readOnly;
    post(e);
}

void Workbench::listCleared()
{
    post({WebEvent::Type::ListCleared});
}

void Workbench::listLineAppended(int index)
{
    WebEvent e{WebEvent::Type::ListLineAppended};
    e.index = index;
    post(e);
}

void Workbench::listLineChanged(int index)
{
    WebEvent e{WebEvent::Type::ListLineChanged};
    e.index = index;
    post(e);
}

void Workbench::machineChanged(const Changes& changes)
{
    WebEvent e{WebEvent::Type::MachineChanged};
    e.changes = changes;
    post(e);
    if (changes.selection) {
        WebEvent s{WebEvent::Type::Selection};
        s.index = machine_.display().selectionStart();
        s.length = machine_.display().selectionLength();
        post(s);
    }
}

void Workbench::peripheralVisibilityChanged(PeripheralWindow w, bool visible)
{
    WebEvent e{WebEvent::Type::Visibility};
    e.window = w;
    e.flag = visible;
    post(e);
}

void Workbench::deviceChanged(Device d)
{
    if (holdReports_)
        return; // drawn whole afterwards
    pictures_.deviceChanged(d);
    WebEvent e{WebEvent::Type::DeviceChanged};
    e.device = d;
    post(e);
}

void Workbench::clockIntervalChanged()
{
    samples_.clear(); // the rate is measured afresh
    clockWake_ = now_ + periodNs(machine_.ports().clockInterval());
    scheduler_.restartClock(); // the run's clock counts again from its next wake-up
    post({WebEvent::Type::ClockChanged});
}

void Workbench::hardwareTimerIntervalChanged()
{
    scheduler_.hardwareTimerIntervalChanged(now_);
}

void Workbench::errorReported(const std::string& message, const TokNode* token)
{
    WebEvent e{WebEvent::Type::Error};
    e.text = message;
    if (token) {
        e.index = token->sourcePos;
        e.length = token->sourceLen;
        const LineLocator::Place place = locator_.locate(machine_.assembledSource(), token->sourcePos);
        e.line = place.line;
        e.column = place.column;
    }
    post(std::move(e));
}

void Workbench::keyWaitStarted(KeyWait& /*wait*/)
{
    post({WebEvent::Type::KeyWait}); // answered later, by answerKey()
}

void Workbench::keyWaitEnded()
{
    post({WebEvent::Type::KeyWaitEnded});
}

void Workbench::divideByZero()
{
    post({WebEvent::Type::DivideByZero});
}

void Workbench::beep()
{
    post({WebEvent::Type::Beep});
}

} // namespace bytebench::web

#pragma once
// A front end that hands every operation on to another one (or to nobody): the base of
// whatever sits between the machine and the front end that shows it and watches on the
// way (the exercise's observer, the live checks). A watcher overrides what it watches
// and calls the relay's version, so it can never swallow an operation it did not
// think of. Every operation of Frontend is relayed here, in Frontend's order: a new
// one is added to both.
#include "machine/Frontend.h"

namespace bytebench {

class RelayFrontend : public Frontend {
public:
    explicit RelayFrontend(Frontend* next) : next_(next) {}

    std::string sourceText() override { return next_ ? next_->sourceText() : std::string(); }
    bool saveSource() override { return next_ && next_->saveSource(); }
    void setEditorReadOnly(bool readOnly) override
    {
        if (next_)
            next_->setEditorReadOnly(readOnly);
    }
    void showSourcePage() override
    {
        if (next_)
            next_->showSourcePage();
    }
    void assemblyFinished() override
    {
        if (next_)
            next_->assemblyFinished();
    }
    void listCleared() override
    {
        if (next_)
            next_->listCleared();
    }
    void listLineAppended(int index) override
    {
        if (next_)
            next_->listLineAppended(index);
    }
    void listLineChanged(int index) override
    {
        if (next_)
            next_->listLineChanged(index);
    }
    void listLinesFinal(const ListText& lines, std::size_t count) override
    {
        if (next_)
            next_->listLinesFinal(lines, count);
    }
    void machineChanged(const Changes& changes) override
    {
        if (next_)
            next_->machineChanged(changes);
    }
    void peripheralVisibilityChanged(PeripheralWindow w, bool visible) override
    {
        if (next_)
            next_->peripheralVisibilityChanged(w, visible);
    }
    void deviceChanged(Device d) override
    {
        if (next_)
            next_->deviceChanged(d);
    }
    void refreshViews() override
    {
        if (next_)
            next_->refreshViews();
    }
    void clockIntervalChanged() override
    {
        if (next_)
            next_->clockIntervalChanged();
    }
    void hardwareTimerIntervalChanged() override
    {
        if (next_)
            next_->hardwareTimerIntervalChanged();
    }
    void errorReported(const std::string& message, const TokNode* token) override
    {
        if (next_)
            next_->errorReported(message, token);
    }
    int readKey() override { return next_ ? next_->readKey() : kNoKey; }
    void divideByZero() override
    {
        if (next_)
            next_->divideByZero();
    }
    void beep() override
    {
        if (next_)
            next_->beep();
    }

protected:
    Frontend* next() const { return next_; }

private:
    Frontend* next_;
};

} // namespace bytebench

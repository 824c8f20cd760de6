#pragma once
// What a front end shows of the machine beside its state: the status line, the editor's
// selection and read-only flag, the register labels lit by the last step and SR's long
// or short form, the current-instruction display that ends each step, and the changes
// collected for the next Frontend::machineChanged.
//
// The machine owns one display (Machine::display()). The display reads the registers,
// the cells, the assembled source and the front end through its machine; the few
// members that do so inline are defined at the end of machine/Machine.h.
#include <cstdint>
#include <string>
#include <string_view>

#include "machine/Engine.h"
#include "machine/Frontend.h"

namespace bytebench {

class Machine;
struct RunState;
struct TokNode;

class MachineDisplay {
public:
    explicit MachineDisplay(Machine& machine) : machine_(machine) {}
    MachineDisplay(const MachineDisplay&) = delete;
    MachineDisplay& operator=(const MachineDisplay&) = delete;

    // ---- Register panel: "AL 00000000 00 +000"; SR in its short or long form ----------
    std::string registerCaption(int code) const;
    bool registerHighlighted(int code) const { return (highlighted_ >> code) & 1U; }
    bool srLongForm() const { return srLongForm_; }
    // A register was written: its label lights up; SR written whole shows its long form.
    [[gnu::always_inline]] void registerWritten(int code)
    {
        if (code == SR)
            srLongForm_ = true;
        highlighted_ |= static_cast<std::uint8_t>(1U << code);
        pending_.registers |= static_cast<std::uint8_t>(1U << code);
    }
    // The flags were set from a result: SR lights up in its short form.
    [[gnu::always_inline]] void flagsSet()
    {
        srLongForm_ = false;
        highlighted_ |= 1U << SR;
        pending_.registers |= 1U << SR;
    }
    // The labels lit by the last step go back to the face colour.
    [[gnu::always_inline]] void dimRegisters()
    {
        pending_.registers |= highlighted_;
        highlighted_ = 0;
    }
    // The same between two steps of one change scope after a dimRegisters(): the labels
    // lit since were marked changed as they were lit, so only their lighting goes.
    [[gnu::always_inline]] void dimRegistersLitSince() { highlighted_ = 0; }
    // Steps run with their register bookkeeping kept aside, after a dimRegisters(): the
    // labels written in any of them (as bits), those the last one lit, and SR's form as the
    // last of them that wrote SR left it (1 long, 0 short, -1 none wrote it).
    void registersWrittenBy(std::uint8_t written, std::uint8_t lit, int srLongForm)
    {
        pending_.registers |= written;
        highlighted_ = lit;
        if (srLongForm >= 0)
            srLongForm_ = srLongForm != 0;
    }

    // ---- Status line ----------------------------------------------------------------------
    // The caption as shown (leading blank, 76-character rule).
    std::string statusCaption() const;
    StatusStyle statusStyle() const { return statusStyle_; }
    int statusCountdown() const { return statusCountdown_; }
    // Outside a step or command this is a text set from outside, which a replay does not
    // bring back: the run recorder hears of it as an edit.
    void showStatus(std::string message, StatusStyle style);
    void clearStatusLine();
    // The caption as it stands, trimmed, with the next phase of a command after it
    // ("Make tokens.  Parse tokens."), in the progress colours.
    void appendStatusPhase(std::string_view phase);
    // One tick of the line's clear timer (inline: the headless runner's virtual time calls
    // it before nearly every step).
    inline void statusTimerTick();

    // ---- Editor ---------------------------------------------------------------------------
    int selectionStart() const { return selStart_; }
    int selectionLength() const { return selLen_; }
    void selectSource(int pos, int len)
    {
        selStart_ = pos;
        selLen_ = len;
        pending_.selection = true;
    }
    bool editorReadOnly() const { return editorReadOnly_; }
    void setEditorReadOnly(bool readOnly)
    {
        if (editorReadOnly_ != readOnly)
            changeEditorReadOnly(readOnly);
    }
    // The flag put back as it was, unreported (a silent replay's reattach).
    void restoreEditorReadOnly(bool readOnly) { editorReadOnly_ = readOnly; }

    // ---- Current instruction ----------------------------------------------------------------
    // The instruction at IP on the status line and in the selection, or "END  Program has
    // halted." on a HALT shown twice in a row.
    void showCurrentInstruction()
    {
        settleDisplay();
        displayCurrentInstruction();
    }
    inline void displayCurrentInstruction(); // showCurrentInstruction, inline in the step
    // Inside a silent run the display of the instruction at `ip` is put off: kept as the
    // address of the last instruction shown and filled in by settleDisplay(), once at the
    // end and before anything reads or overwrites what it fills in.
    void putOffShowing(int ip)
    {
        lastShownIP_ = ip;
        shownPending_ = true;
    }
    int lastShownIP() const { return lastShownIP_; }
    bool showingPutOffAt(int address) const { return shownPending_ && address == lastShownIP_; }
    void settleDisplay()
    {
        if (shownPending_)
            showPendingInstruction();
    }

    // ---- Changes for the front end ------------------------------------------------------------
    void markCell(int address) { pending_.cells[address >> 6] |= std::uint64_t{1} << (address & 63); }
    void markAllCells()
    {
        for (auto& word : pending_.cells)
            word = ~std::uint64_t{0};
    }
    // Hands the changes collected to the front end (machineChanged), unless a ChangeScope
    // is open.
    void flushChanges();
    // Keeps the changes of a step or a command together: the front end hears of them
    // once, from the flushChanges() after the scope has closed.
    class ChangeScope {
    public:
        explicit ChangeScope(MachineDisplay& display) : depth_(display.changeDepth_) { ++depth_; }
        ~ChangeScope() { --depth_; }
        ChangeScope(const ChangeScope&) = delete;
        ChangeScope& operator=(const ChangeScope&) = delete;

    private:
        int& depth_;
    };
    // Inside a step or command (a ChangeScope is open).
    bool busy() const { return changeDepth_ > 0; }

    // ---- Run state ---------------------------------------------------------------------------
    // The display's part of the run state; a put-off display is captured as it will be shown.
    void capture(RunState& out) const;
    // Puts the display's part back, unreported.
    void restore(const RunState& in);
    // Every register, every cell, the status line and the selection changed.
    void markAllChanged();

private:
    void changeEditorReadOnly(bool readOnly);
    void setStatus(std::string message, StatusStyle style); // showStatus, unrecorded
    void showHalted();
    void showInstruction(const TokNode* node);
    void showPendingInstruction();

    Machine& machine_;
    std::string statusText_;
    int statusSourcePos_ = -1; // the status shows the assembled source at this range
    int statusSourceLen_ = 0;
    StatusStyle statusStyle_ = StatusStyle::Idle;
    int statusCountdown_ = 0;
    std::uint8_t highlighted_ = 0;
    bool srLongForm_ = true;
    int selStart_ = 0, selLen_ = 0;
    bool editorReadOnly_ = false;
    int lastShownIP_ = 0;
    bool shownPending_ = false; // see putOffShowing()
    Changes pending_;
    int changeDepth_ = 0; // >0 while a step or command collects its changes
};

} // namespace bytebench

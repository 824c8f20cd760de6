/*
 * Builds the register and status captions and gathers display changes in pending_ until
 * flushChanges() hands them to the front end. While a ChangeScope is open they only pile up. An
 * instruction display that was put off is settled before a new status text replaces it, while
 * capture() works out the same result without touching the display.
 */
#include "machine/Display.h"

#include "machine/ByteText.h"
#include "machine/Machine.h"

namespace bytebench {

std::string MachineDisplay::registerCaption(int code) const
{
    std::string caption(kRegisterNames[code]);
    caption += ' ';
    // After flagsSet() only the bits are shown; after SR is written whole, the hexadecimal and
    // decimal forms follow as for the other registers.
    if (code == SR && !srLongForm_)
        caption += binaryText(machine_.reg(SR));
    else
        caption += registerText(machine_.reg(code));
    return caption;
}

// The status is either a range of the assembled source, cut out at each call, or a text of its own
// when the position is negative. A position past the end of the source gives an empty caption.
std::string MachineDisplay::statusCaption() const
{
    std::string text;
    if (statusSourcePos_ >= 0) {
        const std::string& source = machine_.assembledSource();
        const auto pos = static_cast<std::size_t>(statusSourcePos_);
        if (pos < source.size())
            text = source.substr(pos, static_cast<std::size_t>(statusSourceLen_));
    } else {
        text = statusText_;
    }
    // The first 37 characters, 5 for the dots and their blanks, and the last 34 make exactly 76.
    // The leading blank is added afterwards and not counted.
    if (text.size() > 76)
        text = text.substr(0, 37) + " ... " + text.substr(text.size() - 34);
    return " " + text;
}

void MachineDisplay::showStatus(std::string message, StatusStyle style)
{
    // With a change scope open the text comes from a step or command, so it is not recorded as an
    // edit.
    if (RunRecorder* recorder = machine_.runRecorder(); recorder && changeDepth_ == 0)
        recorder->edited();
    setStatus(std::move(message), style);
}

void MachineDisplay::setStatus(std::string message, StatusStyle style)
{
    // Must come first: a put-off instruction settled later would overwrite this message.
    settleDisplay();
    statusCountdown_ = 10;
    statusStyle_ = style;
    statusText_ = std::move(message);
    statusSourcePos_ = -1;
    pending_.status = true;
    flushChanges();
}

namespace {
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}
} // namespace

void MachineDisplay::appendStatusPhase(std::string_view phase)
{
    // Trimming takes off the leading blank that statusCaption() adds, since the next caption adds
    // it again. The gap between phases comes from the phase text itself.
    const std::string caption = statusCaption();
    showStatus(std::string(trimmed(caption)) + std::string(phase), StatusStyle::Progress);
}

void MachineDisplay::clearStatusLine()
{
    // Uses setStatus() directly, so clearing the line does not reach the run recorder as an edit.
    setStatus(std::string(), StatusStyle::Idle);
}

// Out of line, away from the step's own display work, which formats nothing.
void MachineDisplay::showHalted()
{
    showStatus("END  Program has halted.", StatusStyle::Halted);
}

void MachineDisplay::showPendingInstruction()
{
    // Cleared before showing, so a settleDisplay() reached from there finds nothing left to do.
    shownPending_ = false;
    showInstruction(machine_.cell(lastShownIP_));
}

void MachineDisplay::changeEditorReadOnly(bool readOnly)
{
    editorReadOnly_ = readOnly;
    machine_.frontend().setEditorReadOnly(readOnly);
}

void MachineDisplay::flushChanges()
{
    if (changeDepth_ > 0 || !pending_.any())
        return;
    // Handed over in place and cleared afterwards. Copying the record out first would
    // read it wide straight after the step's byte-sized writes, a store-forwarding
    // stall that cost a third of the step's time. A command the front end runs from
    // inside machineChanged() flushes again, so nothing is lost, though the changes
    // already shown may be reported twice.
    machine_.frontend().machineChanged(pending_);
    pending_ = Changes{};
}

void MachineDisplay::capture(RunState& out) const
{
    out.statusText = statusText_;
    out.statusSourcePos = statusSourcePos_;
    out.statusSourceLen = statusSourceLen_;
    out.statusStyle = statusStyle_;
    out.statusCountdown = statusCountdown_;
    out.highlighted = highlighted_;
    out.srLongForm = srLongForm_;
    out.selectionStart = selStart_;
    out.selectionLength = selLen_;
    out.lastShownIP = lastShownIP_;
    // The selection follows the put-off instruction in either case, but the status fields change
    // only if the machine may run; otherwise the present message, such as an error, is captured.
    if (shownPending_) { // what settleDisplay() will show (showInstruction)
        const TokNode* node = machine_.cell(lastShownIP_);
        out.selectionStart = node->sourcePos;
        out.selectionLength = node->sourceLen;
        if (machine_.mayRun()) {
            out.statusCountdown = 10;
            out.statusStyle = StatusStyle::Idle;
            out.statusSourcePos = node->sourcePos;
            out.statusSourceLen = node->sourceLen;
        }
    }
}

void MachineDisplay::restore(const RunState& in)
{
    // A display still put off belongs to the state being replaced and would otherwise overwrite
    // the restored one.
    shownPending_ = false;
    statusText_ = in.statusText;
    statusSourcePos_ = in.statusSourcePos;
    statusSourceLen_ = in.statusSourceLen;
    statusStyle_ = in.statusStyle;
    statusCountdown_ = in.statusCountdown;
    highlighted_ = in.highlighted;
    srLongForm_ = in.srLongForm;
    selStart_ = in.selectionStart;
    selLen_ = in.selectionLength;
    lastShownIP_ = in.lastShownIP;
}

void MachineDisplay::markAllChanged()
{
    // One bit for each register code from 0 to 6, as registerWritten() sets them.
    pending_.registers = 0x7F;
    markAllCells();
    pending_.status = true;
    pending_.selection = true;
}

} // namespace bytebench

// The JavaScript API of the workbench (docs/web-api.md): the class Workbench, its
// commands and what they answer, as embind gives them to the page.
//
// A std::string crosses as the core's single bytes, one JavaScript character per byte
// (the module is linked with EMBIND_STD_STRING_IS_UTF8=0): source text, list lines,
// status, captions and the exercise's texts (which its loader took down to single
// bytes). The device summaries, UTF-8 in the core, and the exercise file, UTF-8 as TOML
// is, cross as std::wstring, converted here.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <string>

#include "exercise/Check.h"
#include "exercise/Exercise.h"
#include "exercise/LiveChecks.h"
#include "machine/ByteText.h"
#include "web/ApiValues.h"
#include "web/CliRun.h"
#include "web/DeviceState.h"
#include "web/Unicode.h"
#include "web/Workbench.h"

using emscripten::val;

namespace bytebench::web {

// The page's Workbench: the core's workbench and the events it has kept for the page.
class Api {
public:
    Api()
    {
        // The lambda holds this, so the object has to stay at the address where it was built. Each
        // event is turned into a JavaScript object as it is raised, while the WebEvent still
        // exists. Both members are constructed before this body runs, so the listener never meets
        // an unbuilt pending_; an event raised inside the Workbench constructor itself would not
        // be collected.
        wb_.listener = [this](const WebEvent& e) { pending_.call<void>("push", eventObject(e)); };
    }

    // Every event since the last call, oldest first (the module's own JavaScript hands
    // them to the listener set with setListener).
    val takeEvents()
    {
        // A val is a handle, so events and pending_ name one and the same array until pending_
        // gets a new one. Without that replacement the page's array would go on growing under it,
        // and the next call would deliver the old events again.
        val events = pending_;
        pending_ = val::array();
        return events;
    }

    // The commands from here on forward to the workbench. Events it raises meanwhile wait in
    // pending_ until takeEvents collects them, so the answer of a command and its events reach the
    // page by two separate ways.
    void setSource(const std::string& text) { wb_.setSource(text); }
    std::string source() const { return wb_.source(); }
    void setFileName(const std::string& name) { wb_.setFileName(name); }
    std::string fileName() const { return wb_.fileName(); }

    void newSource() { wb_.newSource(); }
    void edit() { wb_.edit(); }
    bool assemble() { return wb_.assemble(); }
    void step() { wb_.step(); }
    void run() { wb_.run(); }
    void stop() { wb_.stop(); }
    void continueRun() { wb_.continueRun(); }
    void cpuReset() { wb_.cpuReset(); }
    bool isRunning() const { return wb_.machine().running(); }
    // The time comes from the page as a double, so a fraction of a millisecond is not cut off at
    // this boundary.
    void advance(double ms) { wb_.advance(ms); }
    void stepOver() { wb_.stepOver(); }
    void stepOut() { wb_.stepOut(); }
    void runToLine(int line) { wb_.runToLine(line); }

    int clockInterval() const { return wb_.machine().ports().clockInterval(); }
    void setClockInterval(int ms) { wb_.setClockInterval(ms); }
    void slower() { wb_.slower(); }
    void faster() { wb_.faster(); }
    std::string clockText() const { return wb_.clockText(); }
    int hardwareTimerInterval() const { return wb_.machine().ports().hardwareTimerInterval(); }
    void setHardwareTimerInterval(int ms) { wb_.setHardwareTimerInterval(ms); }

    val registers() const
    {
        val o = val::object();
        // The mask keeps the low eight bits, so the page gets 0 to 255 even for a register held as
        // a signed number: -1 goes out as 255.
        for (int code = 0; code < kRegisterCount; ++code)
            o.set(std::string(kRegisterNames[code]), wb_.machine().reg(code) & 0xFF);
        return o;
    }
    val registerTexts(const std::string& name) const
    {
        // An unknown name answers an empty array, not an error, as the empty string does in
        // registerCaption.
        val texts = val::array();
        const int code = registerCode(name);
        if (code < 0)
            return texts;
        // "AL 00000000 00 +000": the texts after the name; SR's short form has one.
        const std::string caption = wb_.machine().display().registerCaption(code);
        // Each round takes what lies between one space and the next. In the caption above the
        // spaces are at 2, 11 and 14: the rounds cut 8 characters from 3, 2 characters from 12,
        // and from 15 to the end, giving "00000000", "00" and "+000". In the last round next is
        // npos, which is passed on as the length because a subtraction from it would mean nothing,
        // and which then ends the loop.
        std::size_t at = caption.find(' ');
        while (at != std::string::npos) {
            const std::size_t next = caption.find(' ', at + 1);
            texts.call<void>("push", caption.substr(at + 1, next == std::string::npos ? next : next - at - 1));
            at = next;
        }
        return texts;
    }
    std::string registerCaption(const std::string& name) const
    {
        const int code = registerCode(name);
        return code < 0 ? std::string() : wb_.machine().display().registerCaption(code);
    }
    val writtenRegisters() const
    {
        // Collects the highlighted registers in the mask that registerNames reads, bit n for code
        // n, so the answer has the same form and order as the registers of a machineChanged event.
        // The mask has eight bits, so codes have to stay below 8.
        std::uint8_t bits = 0;
        for (int code = 0; code < kRegisterCount; ++code)
            if (wb_.machine().display().registerHighlighted(code))
                bits |= static_cast<std::uint8_t>(1U << code);
        return registerNames(bits);
    }
    std::string flagsText() const
    {
        const int sr = wb_.machine().reg(SR);
        std::string text;
        for (const auto& [name, bit] : {std::pair{"I", 0x10}, {"S", 0x08}, {"O", 0x04}, {"Z", 0x02}}) {
            if (!text.empty())
                text += ", ";
            text += std::string(name) + ((sr & bit) ? " set" : " clear");
        }
        return text;
    }

    val memory() const
    {
        // The array lives on the stack, which is enough because bytesOf copies it before the
        // return. The page thus holds a snapshot: later writes of the program do not show in it,
        // and changes the page makes do not reach the machine.
        std::array<std::uint8_t, 256> bytes{};
        for (int a = 0; a < 256; ++a)
            bytes[static_cast<std::size_t>(a)] = static_cast<std::uint8_t>(wb_.machine().cellValue(a));
        return bytesOf(bytes.data(), bytes.size(), "Uint8Array");
    }
    std::string cellText(int address, const std::string& form) const
    {
        // The address wraps to one byte, so 256 reads cell 0 and -1 reads cell 255. A cell with no
        // token gives an empty string.
        const TokNode* cell = wb_.machine().cell(address & 0xFF);
        if (!cell)
            return {};
        // The character goes out as the raw byte between two spaces, control characters included;
        // making it printable is left to the page.
        if (form == "ascii")
            return std::string(" ") + static_cast<char>(cell->byte()) + " ";
        if (form == "source")
            return cell->cellText();
        // Any form other than "ascii" and "source" ends here, a misspelt one too.
        return cell->hexText();
    }

    val listLines() const
    {
        // The whole list is copied on each call. The listLineAppended and listLineChanged events
        // carry an index, so a page can tell which line moved on without comparing all of them.
        val lines = val::array();
        const ListText& text = wb_.machine().listFile().lines();
        for (std::size_t i = 0; i < text.size(); ++i)
            lines.call<void>("push", std::string(text[i]));
        return lines;
    }

    val status() const
    {
        const MachineDisplay& d = wb_.machine().display();
        val o = val::object();
        o.set("text", d.statusCaption());
        // Style, ink and paper start as the idle look, black on the button face, and Idle leaves
        // them so. Each other case sets all three together, which keeps the style name and its
        // colours in step; a style added without a case would show as idle.
        const char* style = "idle";
        Rgb ink = kBlack, paper = kButtonFace;
        switch (d.statusStyle()) {
        case StatusStyle::Idle: break;
        case StatusStyle::Error: style = "error", ink = kYellow, paper = kRed; break;
        case StatusStyle::Halted: style = "halted", ink = kRed, paper = kYellow; break;
        case StatusStyle::Progress: style = "progress", ink = kYellow, paper = kDarkGreen; break;
        }
        o.set("style", style);
        o.set("ink", colourText(ink));
        o.set("paper", colourText(paper));
        return o;
    }
    val selection() const
    {
        val o = val::object();
        o.set("start", wb_.machine().display().selectionStart());
        o.set("length", wb_.machine().display().selectionLength());
        return o;
    }
    bool editorReadOnly() const { return wb_.machine().display().editorReadOnly(); }

    // ---- Windows ---------------------------------------------------------------------
    val visibleWindows() const
    {
        // The ids come in the order of the PeripheralWindow enum, not in the order the windows
        // were opened.
        val ids = val::array();
        for (int w = 0; w < kPeripheralWindowCount; ++w)
            if (wb_.machine().ports().peripheralVisible(static_cast<PeripheralWindow>(w)))
                ids.call<void>("push", std::string(kWindowIds[w]));
        return ids;
    }
    void showWindow(const std::string& id)
    {
        // A name that is no window is ignored silently. The test comes before the cast, since -1
        // is no PeripheralWindow.
        if (const int w = windowIndex(id); w >= 0)
            wb_.showWindow(static_cast<PeripheralWindow>(w));
    }
    void hideWindow(const std::string& id)
    {
        if (const int w = windowIndex(id); w >= 0)
            wb_.hideWindow(static_cast<PeripheralWindow>(w));
    }
    void setOnePeripheralAtATime(bool on) { wb_.machine().ports().setOnePeripheralAtATime(on); }
    bool onePeripheralAtATime() const { return wb_.machine().ports().onePeripheralAtATime(); }
    void setRamViewTab(int tab) { wb_.setRamViewTab(tab); }
    int ramViewTab() const { return wb_.ramViewTab(); }
    std::string caption(const std::string& id) const
    {
        const int w = windowIndex(id);
        return w < 0 ? std::string() : wb_.caption(static_cast<PeripheralWindow>(w));
    }
    std::wstring deviceState(const std::string& id) const
    {
        // The free function is called as web::deviceState because this method has the same name
        // and would hide it. Its UTF-8 is widened here: as a std::string it would reach the page
        // one character per byte, and a character outside ASCII would fall apart.
        const int w = windowIndex(id);
        return w < 0 ? std::wstring() : wideFromUtf8(web::deviceState(wb_, static_cast<PeripheralWindow>(w)));
    }
    val picture(const std::string& id)
    {
        const int w = windowIndex(id);
        // A static picture gives the reference below something that outlives the call when the id
        // is unknown; the page then gets the object with the same three keys, made from a
        // default-built picture.
        static const pictures::Picture kNone;
        const pictures::Picture& p =
            w < 0 ? kNone : wb_.pictures().picture(static_cast<PeripheralWindow>(w), wb_.ramViewTab());
        // Four bytes a pixel in the order red, green, blue, alpha, with alpha fixed at 0xFF for
        // opaque: 10 pixels make 40 bytes. This is the layout of a canvas's ImageData, which is
        // also why the array type is Uint8ClampedArray. The vector is freed on return, after
        // bytesOf has copied it.
        std::vector<std::uint8_t> rgba;
        rgba.reserve(p.pixels().size() * 4);
        for (const pictures::Colour c : p.pixels())
            rgba.insert(rgba.end(),
                        {static_cast<std::uint8_t>(pictures::red(c)), static_cast<std::uint8_t>(pictures::green(c)),
                         static_cast<std::uint8_t>(pictures::blue(c)), 0xFF});
        val o = val::object();
        o.set("width", p.width());
        o.set("height", p.height());
        o.set("rgba", bytesOf(rgba.data(), rgba.size(), "Uint8ClampedArray"));
        return o;
    }

    bool setPictureSize(const std::string& id, int width, int height)
    {
        // The && stops at an unknown id, so -1 is never cast and the answer is false with no size
        // changed. The RAM view's tab goes along for each window, as in picture.
        const int w = windowIndex(id);
        return w >= 0 && wb_.pictures().setSize(static_cast<PeripheralWindow>(w), width, height, wb_.ramViewTab());
    }

    // ---- Debugger ---------------------------------------------------------------------
    bool toggleBreakpoint(int line) { return wb_.toggleBreakpoint(line); }
    val breakpoints()
    {
        val lines = val::array();
        for (const int line : wb_.debugger().breakpoints())
            lines.call<void>("push", line);
        return lines;
    }
    val addWatch(const std::string& text) { return okError(wb_.addWatch(text)); }
    void removeWatch(int index)
    {
        // A negative index is dropped before the cast, which would turn -1 into the largest
        // size_t.
        if (index >= 0)
            wb_.removeWatch(static_cast<std::size_t>(index));
    }
    val watches() const
    {
        // Builds new objects on each call, with each value worked out at that moment. An object
        // the page kept from an earlier call therefore does not follow the machine.
        val list = val::array();
        for (const Watch& w : wb_.watches()) {
            val o = val::object();
            o.set("text", w.text);
            o.set("value", wb_.watchValue(w));
            o.set("error", val::null());
            list.call<void>("push", o);
        }
        return list;
    }

    bool stepBack() { return wb_.stepBack(); }
    bool stepForward() { return wb_.stepForward(); }
    bool backToPreviousStop() { return wb_.backToPreviousStop(); }
    bool canStepBack() { return wb_.rewind().allows(Rewind::Command::StepBack); }
    bool canStepForward() { return wb_.rewind().allows(Rewind::Command::StepForward); }
    void setRecording(bool on) { wb_.rewind().setRecording(on); }
    bool recording() { return wb_.rewind().recording(); }

    // The page's side of a keyWait event: an IN 00 found no key and its run is held up, and
    // answerKey hands over the code it waits for.
    bool keyWaiting() const { return wb_.keyWaiting(); }
    bool answerKey(int code) { return wb_.answerKey(code); }

    // ---- Exercises --------------------------------------------------------------------
    val loadExercise(const std::wstring& toml) { return okError(wb_.loadExercise(utf8FromWide(toml), kExerciseFile)); }
    void closeExercise() { wb_.closeExercise(); }
    val exerciseInfo() const
    {
        // Null tells the page that no exercise is loaded, which an object with empty texts could
        // not.
        const exercise::Exercise* ex = wb_.exercise();
        if (!ex)
            return val::null();
        val o = val::object();
        o.set("title", ex->title);
        o.set("description", ex->description);
        o.set("starter", ex->starter);
        o.set("clockMs", ex->clockMs);
        o.set("hwTimerMs", ex->hwTimerMs);
        val names = val::array();
        // The titles keep the order of the exercise's rules and come from checkTitle, as the names
        // in liveChecks do, so a rule reads the same in both.
        for (const exercise::CheckRule& rule : ex->checks)
            names.call<void>("push", exercise::checkTitle(rule));
        o.set("checks", names);
        return o;
    }
    val liveChecks() const
    {
        val list = val::array();
        // Without live checks the list is empty, not null, so the page can loop over the answer
        // either way.
        const exercise::LiveChecks* live = wb_.liveChecks();
        if (!live)
            return list;
        for (const exercise::Check& c : live->checks()) {
            val o = val::object();
            o.set("name", exercise::checkTitle(c.rule()));
            const exercise::Verdict v = c.result().verdict;
            // Any verdict that is neither Passed nor Failed is reported as "pending".
            o.set("verdict", v == exercise::Verdict::Passed   ? "pass"
                             : v == exercise::Verdict::Failed ? "fail"
                                                              : "pending");
            o.set("detail", c.result().detail);
            list.call<void>("push", o);
        }
        return list;
    }
    std::string check() const
    {
        // An empty string, which is not valid JSON, says that there is no exercise to check; the
        // page has to test for it before parsing.
        if (!wb_.exercise())
            return {};
        // The exercise in a folder of its own: a program may have the exercise's name.
        return runCliOn({"check", "--json", std::string("exercise/") + kExerciseFile, plainFileName(wb_.fileName())},
                        {{kExerciseFile, wb_.exerciseToml(), "exercise"}, {wb_.fileName(), wb_.source(), ""}});
    }
    std::string runJson() const
    {
        // Like check, this hands over the source text and its name, not the machine on show:
        // registers, memory and breakpoints of the workbench are not passed. It needs no exercise,
        // and the text is the present one, whether or not it was assembled.
        return runCliOn({"run", "--json", plainFileName(wb_.fileName())}, {{wb_.fileName(), wb_.source(), ""}});
    }

private:
    // One name serves both ends: loadExercise passes it along with the text, and check uses it for
    // the file it supplies and for the path in the arguments. Those two have to agree, folder
    // "exercise" included, or the command would look for a file that was not supplied.
    static constexpr const char* kExerciseFile = "exercise.toml";
    Workbench wb_;
    val pending_ = val::array();
};

} // namespace bytebench::web

// Runs when the module starts and makes Api known to JavaScript as Workbench. The quoted names are
// what the page calls, so renaming one breaks the page while the C++ still compiles, and a new
// method of Api stays out of the page's reach until it has an entry here. An object made with new
// Workbench() lives in the module's memory, where JavaScript's garbage collection does not
// reliably free it: its owner calls delete() on it when done.
EMSCRIPTEN_BINDINGS(bytebench)
{
    using bytebench::web::Api;
    emscripten::class_<Api>("Workbench")
        .constructor<>()
        .function("takeEvents", &Api::takeEvents)
        .function("setSource", &Api::setSource)
        .function("source", &Api::source)
        .function("setFileName", &Api::setFileName)
        .function("fileName", &Api::fileName)
        .function("newSource", &Api::newSource)
        .function("edit", &Api::edit)
        .function("assemble", &Api::assemble)
        .function("step", &Api::step)
        .function("run", &Api::run)
        .function("stop", &Api::stop)
        .function("continueRun", &Api::continueRun)
        .function("cpuReset", &Api::cpuReset)
        .function("isRunning", &Api::isRunning)
        .function("advance", &Api::advance)
        .function("stepOver", &Api::stepOver)
        .function("stepOut", &Api::stepOut)
        .function("runToLine", &Api::runToLine)
        .function("clockInterval", &Api::clockInterval)
        .function("setClockInterval", &Api::setClockInterval)
        .function("slower", &Api::slower)
        .function("faster", &Api::faster)
        .function("clockText", &Api::clockText)
        .function("hardwareTimerInterval", &Api::hardwareTimerInterval)
        .function("setHardwareTimerInterval", &Api::setHardwareTimerInterval)
        .function("registers", &Api::registers)
        .function("registerTexts", &Api::registerTexts)
        .function("registerCaption", &Api::registerCaption)
        .function("writtenRegisters", &Api::writtenRegisters)
        .function("flagsText", &Api::flagsText)
        .function("memory", &Api::memory)
        .function("cellText", &Api::cellText)
        .function("listLines", &Api::listLines)
        .function("status", &Api::status)
        .function("selection", &Api::selection)
        .function("editorReadOnly", &Api::editorReadOnly)
        .function("visibleWindows", &Api::visibleWindows)
        .function("showWindow", &Api::showWindow)
        .function("hideWindow", &Api::hideWindow)
        .function("setOnePeripheralAtATime", &Api::setOnePeripheralAtATime)
        .function("onePeripheralAtATime", &Api::onePeripheralAtATime)
        .function("setRamViewTab", &Api::setRamViewTab)
        .function("ramViewTab", &Api::ramViewTab)
        .function("caption", &Api::caption)
        .function("deviceState", &Api::deviceState)
        .function("picture", &Api::picture)
        .function("setPictureSize", &Api::setPictureSize)
        .function("toggleBreakpoint", &Api::toggleBreakpoint)
        .function("breakpoints", &Api::breakpoints)
        .function("addWatch", &Api::addWatch)
        .function("removeWatch", &Api::removeWatch)
        .function("watches", &Api::watches)
        .function("stepBack", &Api::stepBack)
        .function("stepForward", &Api::stepForward)
        .function("backToPreviousStop", &Api::backToPreviousStop)
        .function("canStepBack", &Api::canStepBack)
        .function("canStepForward", &Api::canStepForward)
        .function("setRecording", &Api::setRecording)
        .function("recording", &Api::recording)
        .function("keyWaiting", &Api::keyWaiting)
        .function("answerKey", &Api::answerKey)
        .function("loadExercise", &Api::loadExercise)
        .function("closeExercise", &Api::closeExercise)
        .function("exerciseInfo", &Api::exerciseInfo)
        .function("liveChecks", &Api::liveChecks)
        .function("check", &Api::check)
        .function("runJson", &Api::runJson);
}

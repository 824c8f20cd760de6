// check --report DIR: the submission pages and the class summary, HTML with inline CSS
// and SVG, every text from a submission or the exercise escaped.
#include "cli/HtmlReport.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <set>
#include <system_error>

#include "cli/Output.h"
#include "exercise/Check.h"
#include "exercise/Exercise.h"
#include "exercise/Marking.h"

namespace bytebench::cli {

namespace fs = std::filesystem;
using exercise::CheckKind;
using exercise::CheckOutcome;
using exercise::CheckRule;
using exercise::Event;
using exercise::EventKind;
using exercise::Exercise;
using exercise::SubmissionResult;
using exercise::Verdict;

// Turns the checked submissions of an exercise into a folder of HTML pages. A recorder listens to
// a run and keeps a thinned sample of port writes, device readings and assembler errors, which
// submissionPage draws as tables and SVG charts over virtual time. HtmlReport's open comes first:
// it vets the folder, fixes the page names and settles what recorders keep. After that buildPage
// may render a result early and drop its recorder, add writes the page and gathers the tallies,
// and finish turns those into index.html.
void RunRecorder::Series::add(const Point& p)
{
    // seen counts every point offered, stored or not, so the stored ones are evenly spaced: at
    // stride 4 they are points 0, 4, 8 and so on. The last point of a long run may therefore be
    // missing from kept.
    if (seen++ % stride != 0)
        return;
    kept.push_back(p);
    if (kept.size() < kMaxKept)
        return;
    // Full: keep every other point, and from now on every other one of those to come.
    std::size_t n = 0;
    for (std::size_t i = 0; i < kept.size(); i += 2)
        kept[n++] = kept[i];
    kept.resize(n);
    // The survivors already sit at multiples of the doubled stride, so the spacing stays even.
    // Were kMaxKept 8, points 0 to 7 would shrink to 0, 2, 4 and 6, and the next one stored would
    // be 8.
    stride *= 2;
}

RunRecorder::RunRecorder(std::uint16_t ports, bool heater, bool snake, bool stepper)
    : ports_(ports), wantHeater_(heater), wantSnake_(snake), wantStepper_(stepper)
{
}

// Copies the fields the charts use into one Point and files it by the event's kind. Ports and
// devices the constructor was not asked for are dropped here, so a run holds no more than its page
// will draw.
void RunRecorder::event(const Event& e)
{
    Point p;
    p.step = e.step;
    p.timeMs = e.timeMs;
    p.a = e.a;
    p.b = e.b;
    p.value = e.value;
    p.temperature = e.temperature;
    switch (e.kind) {
    case EventKind::PortWrite:
        // The bound is tested first because both the shift and the index into portWrites_ rely on
        // it.
        if (e.port < 16 && (ports_ >> e.port & 1U))
            portWrites_[e.port].add(p);
        break;
    case EventKind::Device:
        if (e.device == exercise::DeviceId::Heater && wantHeater_)
            heater_.add(p);
        else if (e.device == exercise::DeviceId::Snake && wantSnake_)
            snake_.add(p);
        else if (e.device == exercise::DeviceId::Stepper && wantStepper_)
            stepper_.add(p);
        break;
    case EventKind::Error:
        // The texts stop at kMaxErrors while errorCount_ goes on, which lets the page say how many
        // more there were.
        if (errors_.size() < kMaxErrors)
            errors_.push_back({e.a, e.b, e.text});
        ++errorCount_;
        break;
    default: break;
    }
}

namespace {

// Length of the UTF-8 sequence at text[i], or 0 when none starts there.
std::size_t utf8Length(std::string_view text, std::size_t i)
{
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    // A sequence cut off by the end of the text counts as none, and this test keeps the reads
    // below in bounds.
    if (n == 0 || i + n > text.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 0;
    // n is at least 2 here, so the second byte exists.
    const auto c1 = static_cast<unsigned char>(text[i + 1]);
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90))
        return 0; // overlong, a surrogate, or past U+10FFFF
    return n;
}

// One decimal is enough for coordinates and percentages and keeps the SVG short. SVG and CSS need
// a dot as the decimal sign, so this relies on a C locale that prints one.
std::string number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

std::string u64(std::uint64_t v)
{
    return std::to_string(v);
}

// "12.5 s" from a thousand milliseconds on, else "750 ms".
std::string duration(std::uint64_t ms)
{
    if (ms < 1000)
        return u64(ms) + " ms";
    char text[48];
    // 3000 gives "3 s", 12500 gives "12.5 s", and 12340 is shortened to "12.3 s".
    std::snprintf(text, sizeof text, ms % 1000 == 0 ? "%.0f s" : "%.1f s", static_cast<double>(ms) / 1000.0);
    return text;
}

int passedCount(const SubmissionResult& r)
{
    int n = 0;
    // The comparison adds 0 or 1, so a verdict other than Passed counts as not passed.
    for (const CheckOutcome& c : r.checks)
        n += c.result.verdict == Verdict::Passed;
    return n;
}

// The text goes under the port's name in its lane; a port not listed leaves that line blank.
const char* deviceOn(int port)
{
    switch (port) {
    case 1: return "traffic lights";
    case 2: return "seven-segment digits";
    case 3: return "heater";
    case 4: return "snake";
    case 5: return "stepper motor";
    default: return "";
    }
}

// The ports a page draws a lane for: those of port checks, and of the digits and the
// stepper when a check watches them.
std::uint16_t watchedPorts(const Exercise& ex)
{
    std::uint16_t ports = 0;
    for (const CheckRule& rule : ex.checks) {
        // One bit a port: a check on port 1 together with a stepper check gives 0x22, bits 1 and
        // 5. The mask has 16 bits, so a higher port would be lost in the cast.
        if (rule.kind == CheckKind::Port)
            ports |= static_cast<std::uint16_t>(1U << rule.port);
        else if (rule.kind == CheckKind::SevenSegment)
            ports |= 1U << 2;
        else if (rule.kind == CheckKind::Stepper)
            ports |= 1U << 5;
    }
    return ports;
}

// open asks this to decide what to record and submissionPage to decide what to draw, so both must
// be given the same exercise or a chart would lack its data.
bool watches(const Exercise& ex, CheckKind kind)
{
    return std::any_of(ex.checks.begin(), ex.checks.end(), [kind](const CheckRule& r) { return r.kind == kind; });
}

// Written into each page so that it needs no other file. The class names have to match those in
// the markup built below; pass and fail serve both the table cells and the verdict badge.
const char* const kStyle =
    "body{font-family:system-ui,sans-serif;margin:24px;color:#1d1d1f;background:#fff;max-width:1000px}"
    "h1{font-size:1.5em;margin:0 0 4px;word-break:break-all}h2{font-size:1.15em;margin:24px 0 8px}"
    ".sub{color:#555;margin:0 0 12px}.nav{margin:0 0 12px}"
    ".verdict{display:inline-block;padding:4px 10px;border-radius:4px;font-weight:600}"
    ".pass{color:#0a6b2a}.fail{color:#b3261e}.verdict.pass{background:#e3f5e8}.verdict.fail{background:#fbe4e2}"
    "table{border-collapse:collapse;width:100%}th,td{border-bottom:1px solid #ddd;padding:5px 8px;text-align:left;"
    "vertical-align:top}th{background:#f4f4f6;font-weight:600}td.n{text-align:right;white-space:nowrap}"
    ".msg{color:#555;font-size:.92em;margin-top:2px}.problem{background:#fbe4e2;padding:8px;border-radius:4px}"
    "pre{background:#f4f4f6;padding:8px;overflow-x:auto;white-space:pre-wrap;word-break:break-all}"
    ".bar{background:#e6e6ea;height:12px;width:200px;border-radius:2px}.bar div{background:#2e7d32;height:12px;"
    "border-radius:2px}.note{color:#666;font-size:.88em}svg{display:block;margin:4px 0}"
    "h3{font-size:1em;margin:16px 0 2px;color:#444}svg text{font-family:system-ui,sans-serif;font-size:11px;fill:#333}";

// Leaves body and html open for the caller to close. The title is escaped here, so it must be
// passed raw.
std::string head(const std::string& title)
{
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\" />\n<title>" + htmlText(title) +
           "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
}

// Step 0 at time 0 stands for a check with no moment of its own, and its cell stays empty.
// portLanes makes the same test before it draws a check's dashed line.
std::string when(const CheckOutcome& c)
{
    if (c.result.step == 0 && c.result.timeMs == 0)
        return "";
    return "step " + u64(c.result.step) + ", " + duration(c.result.timeMs);
}

// ---- The timeline --------------------------------------------------------------------

constexpr double kWidth = 960, kLeft = 150, kRight = 36;
// 774 units. The left margin holds the port names and scale labels, the right one gives the last
// tick's centred text and the values beside late marks some room.
constexpr double kPlot = kWidth - kLeft - kRight;

// The interval of the time axis: the first of 1, 2, 5, 10, 20, 50 ... ms that gives at
// most 8 of them.
std::uint64_t roundStep(std::uint64_t span)
{
    // A span of 1000 passes over 100, since 1000 / 100 is 10, and returns 200. A span of 0 returns
    // 1, so the result can be divided by. The loop needs no end of its own because the quotient
    // falls as base grows.
    for (std::uint64_t base = 1;; base *= 10)
        for (const std::uint64_t m : {1, 2, 5})
            if (span / (base * m) <= 8)
                return base * m;
}

// Virtual time from startMs to endMs across the plot.
struct TimeAxis {
    // Both ends belong to the axis. startMs may not exceed endMs: the clamp in x needs them in
    // order and the differences are unsigned.
    std::uint64_t startMs = 0, endMs = 1;
    bool holds(std::uint64_t ms) const { return ms >= startMs && ms <= endMs; }
    double x(std::uint64_t ms) const
    {
        // A time outside the axis is pinned to the nearer edge, which cuts off bars that begin
        // before a closer view or end after it. On an axis from 0 to 1000, time 250 lands at 150 +
        // 774 / 4 = 343.5. An axis without length divides by 1 instead of 0.
        const std::uint64_t t = std::clamp(ms, startMs, endMs);
        return kLeft + kPlot * static_cast<double>(t - startMs) /
                           static_cast<double>(std::max<std::uint64_t>(1, endMs - startMs));
    }
    // Grid lines with their times along the top.
    std::string ticks(double top, double bottom) const
    {
        const std::uint64_t step = roundStep(endMs - startMs);
        std::string svg;
        // Starts at the first multiple of the step not before startMs: from 130 with a step of 50
        // that is 150. Labels thus show round times even where a view begins at an odd one.
        for (std::uint64_t t = (startMs + step - 1) / step * step; t <= endMs; t += step) {
            const std::string at = number(x(t));
            svg += "<line x1=\"" + at + "\" y1=\"" + number(top) + "\" x2=\"" + at + "\" y2=\"" + number(bottom) +
                   "\" stroke=\"#e3e3e8\" />";
            svg += "<text x=\"" + at + "\" y=\"" + number(top - 4) + "\" text-anchor=\"middle\">" +
                   (t == 0 ? std::string("0") : duration(t)) + "</text>";
            // Leaves before t would pass endMs, so the addition cannot wrap round near the top of
            // the 64-bit range.
            if (endMs - t < step)
                break;
        }
        return svg + "\n";
    }
};

// The highest of the three bits wins: 6, which is 4 and 2 together, shows red and not yellow. No
// bit set gives grey.
const char* lampColour(unsigned bits)
{
    return bits & 4U ? "#e53935" : bits & 2U ? "#fdd835" : bits & 1U ? "#43a047" : "#424242";
}

// One lane a port, each write a mark (class `cls`) with its step, time and value as its
// tooltip, and the value written beside it where there is room; the traffic lights'
// phases as the colour of each light from one write to the next.
std::string portLanes(const Exercise& ex, const SubmissionResult& r, const RunRecorder& run, const TimeAxis& axis,
                      const char* cls)
{
    constexpr double kLane = 46, kTop = 22;
    int lanes = 0;
    // The shift binds tighter than the &, so this adds up the bits of the mask. The number of
    // lanes is needed first because the height stands in the opening tag; two lanes give 22 + 2 *
    // 46 + 8 = 122.
    for (int port = 0; port < 16; ++port)
        lanes += run.ports() >> port & 1U;
    const double height = kTop + lanes * kLane + 8;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"timeline\" width=\"" + number(kWidth) +
                      "\" height=\"" + number(height) + "\" viewBox=\"0 0 " + number(kWidth) + " " + number(height) +
                      "\">\n";
    svg += axis.ticks(kTop - 4, height - 8);
    double y = kTop;
    for (int port = 0; port < 16; ++port) {
        if (!(run.ports() >> port & 1U))
            continue;
        const RunRecorder::Series& s = run.port(port);
        char name[24];
        std::snprintf(name, sizeof name, "port %02X", port);
        svg += "<rect x=\"" + number(kLeft) + "\" y=\"" + number(y) + "\" width=\"" + number(kPlot) + "\" height=\"" +
               number(kLane - 6) + "\" fill=\"#f7f7f9\" />";
        svg += "<text x=\"4\" y=\"" + number(y + 16) + "\" font-weight=\"600\">" + std::string(name) + "</text>";
        svg += "<text x=\"4\" y=\"" + number(y + 30) + "\">" + std::string(deviceOn(port)) + "</text>\n";
        // Counted within the axis and not over the whole run, so a port can be crowded in the full
        // view and still get tooltips, phases and values in a closer one.
        std::size_t shown = 0;
        for (const RunRecorder::Point& p : s.kept)
            shown += axis.holds(p.timeMs);
        // Thin marks when they crowd; past kCrowded marks no tooltips or phases either,
        // which could not be told apart (the closer views below show them).
        constexpr std::size_t kCrowded = 120;
        const bool crowded = shown > kCrowded;
        // Half the average room for a mark, held between 0.5 and 2: ten marks would get 38.7 and
        // are cut to 2, 300 get about 1.3, and 1000 are raised to 0.5. Counting at least one mark
        // avoids a division by zero.
        const double markWidth =
            std::clamp(0.5 * kPlot / static_cast<double>(std::max<std::size_t>(shown, 1)), 0.5, 2.0);
        if (port == 1 && !crowded) {
            for (std::size_t i = 0; i < s.kept.size(); ++i) {
                const RunRecorder::Point& p = s.kept[i];
                // A phase lasts until the next kept write, the last one until the end of the run.
                // It is skipped when it lies wholly outside the axis; one that crosses an edge is
                // cut there by axis.x.
                const std::uint64_t next = i + 1 < s.kept.size() ? s.kept[i + 1].timeMs : r.timeMs;
                if (next < axis.startMs || p.timeMs > axis.endMs)
                    continue;
                const double x0 = axis.x(p.timeMs), x1 = axis.x(next);
                // Side 0 takes the value from bit 5 up, side 1 takes bits 2 to 4. For 0x84 side 0
                // gets 4, red, and side 1 gets 1, green.
                for (int side = 0; side < 2; ++side)
                    svg += "<rect class=\"phase\" x=\"" + number(x0) + "\" y=\"" + number(y + 22 + side * 8) +
                           "\" width=\"" + number(std::max(x1 - x0, 0.5)) + "\" height=\"7\" fill=\"" +
                           lampColour(side == 0 ? p.value >> 5U : p.value >> 2U & 7U) + "\" />";
            }
            svg += "\n";
        }
        // Values beside the marks where they fit, those of the writes that decided a check
        // first; none when the marks crowd.
        std::vector<std::pair<double, double>> placed;
        // Drops the text if it would run past the drawing or come within 4 units of one already
        // placed, so earlier calls win. Widths are estimated at 6.2 units a character: eight
        // characters at x = 200 end at 252.6, and a later label to the right has to start at 256.6
        // or beyond.
        auto label = [&](const RunRecorder::Point& p) {
            const double x = axis.x(p.timeMs);
            const std::string text = exercise::portByteText(port, p.value);
            const double x1 = x + 3 + 6.2 * static_cast<double>(text.size());
            if (x1 > kWidth || std::any_of(placed.begin(), placed.end(), [&](const auto& span) {
                    return x < span.second + 4 && x1 + 4 > span.first;
                }))
                return;
            placed.emplace_back(x, x1);
            svg += "<text x=\"" + number(x + 3) + "\" y=\"" + number(y + (port == 1 ? 15 : 18)) + "\">" +
                   htmlText(text) + "</text>";
        };
        svg += "<g fill=\"#1565c0\">";
        // The part of a mark that is the same along the lane, built once because there can be many
        // marks. It leaves the tag open: a crowded mark closes it at once, the others go on with a
        // title.
        const std::string markTail = "\" y=\"" + number(y + 3) + "\" width=\"" + number(markWidth) + "\" height=\"" +
                                     number(port == 1 ? 16 : kLane - 12) + "\"";
        for (const RunRecorder::Point& p : s.kept) {
            if (!axis.holds(p.timeMs))
                continue;
            svg +=
                std::string("<rect class=\"") + cls + "\" x=\"" + number(axis.x(p.timeMs) - markWidth / 2) + markTail;
            if (crowded)
                svg += " />";
            else
                svg += "><title>step " + u64(p.step) + ", " + duration(p.timeMs) + ": " +
                       htmlText(exercise::portByteText(port, p.value)) + "</title></rect>";
        }
        svg += "</g>\n";
        // Values are tried for up to 40 marks. From 41 to 120 the value is still in the tooltip.
        if (shown <= 40) {
            // Step and time must both match for a write to count as the one that decided a check.
            for (const RunRecorder::Point& p : s.kept)
                if (axis.holds(p.timeMs) && std::any_of(r.checks.begin(), r.checks.end(), [&](const CheckOutcome& c) {
                        return c.result.step == p.step && c.result.timeMs == p.timeMs;
                    }))
                    label(p);
            // This pass meets the deciding writes again, but their own spans in placed turn them
            // away, so no value is drawn twice.
            for (const RunRecorder::Point& p : s.kept)
                if (axis.holds(p.timeMs))
                    label(p);
            svg += "\n";
        }
        // The series was thinned while recording, so the reader is told that marks are missing.
        if (s.stride > 1)
            svg += "<text x=\"4\" y=\"" + number(y + 42) + "\">1 write in " + u64(s.stride) + " drawn</text>";
        y += kLane;
    }
    // Where each check was decided, if in the run: red for a failure.
    for (std::size_t i = 0; i < r.checks.size() && lanes > 0; ++i) {
        const CheckOutcome& c = r.checks[i];
        if ((c.result.timeMs == 0 && c.result.step == 0) || !axis.holds(c.result.timeMs))
            continue;
        const bool ok = c.result.verdict == Verdict::Passed;
        const std::string at = number(axis.x(c.result.timeMs));
        svg += "<line class=\"decided\" x1=\"" + at + "\" y1=\"" + number(kTop) + "\" x2=\"" + at + "\" y2=\"" +
               number(height - 8) + "\" stroke=\"" + (ok ? "#2e7d32" : "#c62828") +
               "\" stroke-width=\"1.5\" stroke-dasharray=\"4 3\"><title>" +
               htmlText((ok ? "passed: " : "failed: ") + exercise::checkTitle(ex.checks[i]) + " (" + c.result.detail +
                        ")") +
               "</title></line>\n";
    }
    return svg + "</svg>\n";
}

// The port lanes over the whole run, and when they crowd, closer views: the first
// writes, and the moments before the first failure decided in the run.
std::string portTimeline(const Exercise& ex, const SubmissionResult& r, const RunRecorder& run)
{
    TimeAxis whole;
    whole.endMs = r.timeMs;
    // Marks carry the class w in this full view and wz in the closer ones, which keeps a write
    // drawn in both apart in the markup.
    std::string html = "<h2>Port writes over virtual time</h2>\n<p class=\"note\">Each blue mark is a write (hover "
                       "for its step and value); dashed lines are where a check was decided, red for a "
                       "failure.</p>\n" +
                       portLanes(ex, r, run, whole, "w");
    constexpr std::size_t kClose = 8; // writes a closer view shows of the busiest port
    std::uint64_t firstWrites = 0;
    bool crowded = false;
    // kept[kClose] is a port's ninth point. The latest such time among the ports sets the length
    // of the first closer view, so ports with fewer points have no say in it. One port with more
    // than 24 points is enough to ask for closer views.
    for (int port = 0; port < 16; ++port) {
        const auto& kept = run.port(port).kept;
        crowded = crowded || kept.size() > 24;
        if (kept.size() > kClose)
            firstWrites = std::max(firstWrites, kept[kClose].timeMs);
    }
    // firstWrites is also 0 when those ninth points fall at time 0, and then a closer view would
    // have no length.
    if (!crowded || firstWrites == 0)
        return html;
    TimeAxis start;
    start.endMs = firstWrites;
    html += "<h3>The first writes</h3>\n" + portLanes(ex, r, run, start, "wz");
    for (const CheckOutcome& c : r.checks) {
        // A failure no later than firstWrites is already inside the view above. The checks are
        // gone through in the exercise's order, and one more view is enough.
        if (c.result.verdict != Verdict::Failed || c.result.timeMs <= firstWrites || c.result.step == 0)
            continue;
        TimeAxis around;
        // Three quarters of the first view's length go before the failure and one quarter after.
        // With firstWrites at 400 and a failure at 1000 the view runs from 700 to 1100, or to the
        // end of the run if that comes sooner.
        around.startMs = c.result.timeMs - std::min(c.result.timeMs, firstWrites * 3 / 4);
        around.endMs = std::min(r.timeMs, c.result.timeMs + firstWrites / 4);
        // With firstWrites at 1 both parts round down to 0 and nothing is left to show.
        if (around.endMs <= around.startMs)
            break;
        html += "<h3>Before the first failure, at " + duration(c.result.timeMs) + "</h3>\n" +
                portLanes(ex, r, run, around, "wz");
        break;
    }
    return html;
}

// Draws the recorded temperatures as a line over the band of each heater check, with a strip below
// for the times the heater was on. The caller's axis should cover the whole run, since the line
// starts at time 0.
std::string heaterChart(const Exercise& ex, const RunRecorder& run, const TimeAxis& axis)
{
    constexpr double kTop = 22, kHeight = 200;
    double lo = 0, hi = 40;
    // The scale is 0 to 40 degrees, widened to hold the checks' bands but not past -10 and 50. A
    // band from 35 to 45 gives 0 to 45.
    for (const CheckRule& rule : ex.checks)
        if (rule.kind == CheckKind::Heater) {
            lo = std::max(-10.0, std::min(lo, rule.minTemperature));
            hi = std::min(50.0, std::max(hi, rule.maxTemperature));
        }
    // SVG counts y downwards, hence hi minus t. A reading off the scale runs along its edge. hi is
    // at least 40 and lo at most 0, so the divisor cannot be zero.
    auto y = [&](double t) { return kTop + kHeight * (hi - std::clamp(t, lo, hi)) / (hi - lo); };
    const double height = kTop + kHeight + 30;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"heater\" width=\"" + number(kWidth) +
                      "\" height=\"" + number(height) + "\" viewBox=\"0 0 " + number(kWidth) + " " + number(height) +
                      "\">\n";
    svg += axis.ticks(kTop - 4, kTop + kHeight);
    for (double t = std::ceil(lo / 10) * 10; t <= hi; t += 10)
        svg += "<text x=\"" + number(kLeft - 6) + "\" y=\"" + number(y(t) + 4) + "\" text-anchor=\"end\">" + number(t) +
               " C</text>";
    svg += "<text x=\"4\" y=\"" + number(kTop + 14) + "\" font-weight=\"600\">temperature</text>\n";
    for (const CheckRule& rule : ex.checks) {
        if (rule.kind != CheckKind::Heater)
            continue;
        // When the run ended before afterMs this is the right edge and the band has no width. The
        // height is at least 1, so that a band with equal limits can still be seen.
        const double x0 = axis.x(rule.afterMs);
        svg += "<rect class=\"band\" x=\"" + number(x0) + "\" y=\"" + number(y(rule.maxTemperature)) + "\" width=\"" +
               number(std::max(kLeft + kPlot - x0, 0.0)) + "\" height=\"" +
               number(std::max(y(rule.minTemperature) - y(rule.maxTemperature), 1.0)) +
               "\" fill=\"#43a047\" fill-opacity=\"0.15\" stroke=\"#43a047\"><title>" +
               htmlText(exercise::checkTitle(rule)) + "</title></rect>\n";
    }
    const auto& kept = run.heater().kept;
    // A point at time 0 and 0 degrees comes ahead of the first reading, so the list is never
    // empty.
    std::string line = number(axis.x(0)) + "," + number(y(0));
    for (const RunRecorder::Point& p : kept)
        line += " " + number(axis.x(p.timeMs)) + "," + number(y(p.temperature));
    svg += "<polyline class=\"temperature\" points=\"" + line +
           "\" fill=\"none\" stroke=\"#d84315\" "
           "stroke-width=\"1.5\" />\n";
    // The heater's switch under the chart: orange while on.
    const double strip = kTop + kHeight + 8;
    svg += "<text x=\"4\" y=\"" + number(strip + 9) + "\">heater on</text>";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (!kept[i].a)
            continue;
        const double x0 = axis.x(kept[i].timeMs);
        while (i + 1 < kept.size() && kept[i + 1].a) // one bar for the readings while on
            ++i;
        // The inner loop left i on the last reading while on, so the bar ends at the first reading
        // that is off, or at the edge if none follows. On at 100 and 200 and off at 300 gives one
        // bar from 100 to 300.
        const double x1 = i + 1 < kept.size() ? axis.x(kept[i + 1].timeMs) : axis.x(axis.endMs);
        svg += "<rect x=\"" + number(x0) + "\" y=\"" + number(strip) + "\" width=\"" + number(std::max(x1 - x0, 0.5)) +
               "\" height=\"10\" fill=\"#fb8c00\" />";
    }
    return svg + "\n</svg>\n";
}

std::string stepperChart(const Exercise& ex, const RunRecorder& run, const TimeAxis& axis)
{
    constexpr double kTop = 22, kHeight = 160;
    const auto& kept = run.stepper().kept;
    // Starting both at 0 keeps the rest position on the scale, whichever way the rotor turned.
    int lo = 0, hi = 0;
    for (const RunRecorder::Point& p : kept)
        lo = std::min(lo, p.b), hi = std::max(hi, p.b);
    for (const CheckRule& rule : ex.checks)
        if (rule.kind == CheckKind::Stepper)
            lo = std::min(lo, rule.angle), hi = std::max(hi, rule.angle);
    // Stretches the scale downwards to at least 40 degrees: 0 to 10 becomes -30 to 10. It also
    // keeps y from dividing by zero when the rotor never moved and no check asks for another
    // angle.
    if (hi - lo < 40)
        lo = std::min(lo, hi - 40);
    auto y = [&](int angle) { return kTop + kHeight * (hi - angle) / static_cast<double>(hi - lo); };
    const double height = kTop + kHeight + 12;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"stepper\" width=\"" + number(kWidth) +
                      "\" height=\"" + number(height) + "\" viewBox=\"0 0 " + number(kWidth) + " " + number(height) +
                      "\">\n";
    svg += axis.ticks(kTop - 4, kTop + kHeight);
    // A set, so an angle that is also an end of the scale or zero gets a single label.
    std::set<int> marked{hi, lo, 0};
    for (const CheckRule& rule : ex.checks)
        if (rule.kind == CheckKind::Stepper)
            marked.insert(rule.angle);
    for (const int a : marked)
        svg += "<text x=\"" + number(kLeft - 6) + "\" y=\"" + number(y(a) + 4) + "\" text-anchor=\"end\">" +
               std::to_string(a) + " degrees</text>";
    for (const CheckRule& rule : ex.checks)
        if (rule.kind == CheckKind::Stepper)
            svg += "<line class=\"target\" x1=\"" + number(kLeft) + "\" y1=\"" + number(y(rule.angle)) + "\" x2=\"" +
                   number(kLeft + kPlot) + "\" y2=\"" + number(y(rule.angle)) +
                   "\" stroke=\"#43a047\" stroke-dasharray=\"6 4\"><title>" + htmlText(exercise::checkTitle(rule)) +
                   "</title></line>\n";
    // The angle holds from one change to the next.
    std::string line = number(axis.x(0)) + "," + number(y(0));
    int angle = 0;
    // Two points a change, first the old angle and then the new one at the same time, which makes
    // a vertical edge. Joining the readings directly would show a slow turn that did not happen.
    for (const RunRecorder::Point& p : kept) {
        line += " " + number(axis.x(p.timeMs)) + "," + number(y(angle));
        angle = p.b;
        line += " " + number(axis.x(p.timeMs)) + "," + number(y(angle));
    }
    // Carries the last angle on to the end of the axis.
    line += " " + number(axis.x(axis.endMs)) + "," + number(y(angle));
    svg += "<polyline class=\"angle\" points=\"" + line +
           "\" fill=\"none\" stroke=\"#00838f\" "
           "stroke-width=\"1.5\" />\n";
    return svg + "</svg>\n";
}

std::string snakeField(const Exercise& ex, const RunRecorder& run)
{
    constexpr double kScale = 2, kMargin = 10;
    // The field is 196 by 196, drawn at two units each with a margin of 10 on every side, so 412
    // in all. at() turns a field coordinate into a drawing one: 20 becomes 50.
    const double size = 196 * kScale + 2 * kMargin;
    auto at = [&](double v) { return number(kMargin + v * kScale); };
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"snake\" width=\"" + number(size) +
                      "\" height=\"" + number(size) + "\" viewBox=\"0 0 " + number(size) + " " + number(size) + "\">\n";
    svg += "<rect x=\"" + at(0) + "\" y=\"" + at(0) + "\" width=\"" + number(196 * kScale) + "\" height=\"" +
           number(196 * kScale) + "\" fill=\"#c6f6c6\" stroke=\"#000\" stroke-width=\"2\" />\n";
    // Squares are 40 wide and counted from 0. The one numbered 4 starts at 160 and is cut to the
    // 36 that remain, so it does not stick out of the field.
    for (const CheckRule& rule : ex.checks)
        if (rule.kind == CheckKind::Snake)
            svg += "<rect class=\"target\" x=\"" + at(rule.squareX * 40) + "\" y=\"" + at(rule.squareY * 40) +
                   "\" width=\"" + number(std::min(40, 196 - rule.squareX * 40) * kScale) + "\" height=\"" +
                   number(std::min(40, 196 - rule.squareY * 40) * kScale) +
                   "\" fill=\"#fff59d\" fill-opacity=\"0.8\"><title>" + htmlText(exercise::checkTitle(rule)) +
                   "</title></rect>\n";
    for (int k = 1; k < 5; ++k)
        svg += "<line x1=\"" + at(k * 40) + "\" y1=\"" + at(0) + "\" x2=\"" + at(k * 40) + "\" y2=\"" + at(196) +
               "\" stroke=\"#9ccc9c\" stroke-dasharray=\"2 3\" /><line x1=\"" + at(0) + "\" y1=\"" + at(k * 40) +
               "\" x2=\"" + at(196) + "\" y2=\"" + at(k * 40) + "\" stroke=\"#9ccc9c\" stroke-dasharray=\"2 3\" />";
    for (const exercise::MazeWall& w : exercise::mazeWalls())
        svg += "<line x1=\"" + at(w.x1) + "\" y1=\"" + at(w.y1) + "\" x2=\"" + at(w.x2) + "\" y2=\"" + at(w.y2) +
               "\" stroke=\"#808000\" stroke-width=\"" + number(4 * kScale) + "\" />";
    svg += "\n";
    // The head's path, a polyline from each start (a reset begins a new one).
    std::string points = at(20) + "," + at(20);
    int x = 20, y = 20, paths = 0;
    auto flush = [&] {
        svg += "<polyline class=\"path\" points=\"" + points + "\" fill=\"none\" stroke=\"#e53935\" stroke-width=\"" +
               number(kScale * 3) + "\" stroke-linejoin=\"round\" stroke-opacity=\"0.75\" />\n";
        ++paths;
    };
    for (const RunRecorder::Point& p : run.snake().kept) {
        // The path so far is drawn before points is cleared, and the reset's own position then
        // opens the next path. No line joins the two.
        if (p.value == 0xFF) {
            flush();
            points.clear();
        }
        x = p.a;
        y = p.b;
        points += (points.empty() ? "" : " ") + at(x) + "," + at(y);
    }
    // Draws the last path, which no reset has closed. x and y hold the last kept position by now,
    // and the head is drawn there.
    flush();
    svg += "<circle class=\"head\" cx=\"" + at(x) + "\" cy=\"" + at(y) + "\" r=\"" + number(5 * kScale) +
           "\" fill=\"#ffeb3b\" stroke=\"#e53935\"><title>" + htmlText("the head at " + exercise::snakePlace(x, y)) +
           "</title></circle>\n";
    return svg + "</svg>\n";
}

// ---- The class summary ---------------------------------------------------------------

// The most bars the score histogram draws when the exercise sets points: past that, a bar
// holds a range of scores.
constexpr std::size_t kMaxScoreBars = 24;

// The fewest of 1, 2, 5, 10, 20 ... scores to a bar that draws `values` of them in at most
// kMaxScoreBars bars.
std::int64_t scoresPerBar(std::int64_t values)
{
    // Bars are counted rounding up. For 101 values one to a bar gives 101 bars and two gives 51,
    // so the answer is 5, with 21 bars.
    for (std::int64_t base = 1;; base *= 10)
        for (const std::int64_t m : {1, 2, 5})
            if ((values + base * m - 1) / (base * m) <= static_cast<std::int64_t>(kMaxScoreBars))
                return base * m;
}

// The class's scores, a bar each score a submission can have. Without points a score is
// the checks passed (0 to all of them, a bar each); with points it is in points, and
// every score is a multiple of the checks' greatest common points, so the bars step by
// that, grouped 2, 5, 10, 20 ... to a bar when there are more than kMaxScoreBars of them.
// scores: each submission's, checks passed or hundredths of a point.
std::string scoreHistogram(const Exercise& ex, const std::vector<std::int64_t>& scores)
{
    const bool points = ex.givesPoints;
    const std::int64_t top = points ? ex.maxPoints() : static_cast<std::int64_t>(ex.checks.size());
    // gcd(0, n) is n, so the first check sets the unit and the others reduce it: 100, 150 and 250
    // give 50. The floor of 1 below covers an exercise without checks or with none worth points,
    // where the divisions would be by zero.
    std::int64_t unit = 0;
    for (const CheckRule& rule : ex.checks)
        unit = std::gcd(unit, points ? rule.points : 1);
    unit = std::max<std::int64_t>(1, unit);
    // One more than the number of steps, because 0 is a score too: a top of 500 with a unit of 50
    // gives 11 values.
    const std::int64_t values = top / unit + 1;
    const std::int64_t perBar = points ? scoresPerBar(values) : 1;
    const auto bars = static_cast<std::size_t>((values + perBar - 1) / perBar);
    std::vector<std::size_t> counts(bars, 0);
    // The clamp comes before the cast, since a negative score would turn into a huge index. With a
    // unit of 50 and one score to a bar, 250 is counted in bar 5.
    for (const std::int64_t s : scores)
        ++counts[std::min(static_cast<std::size_t>(std::clamp<std::int64_t>(s, 0, top) / unit / perBar), bars - 1)];

    auto text = [points](std::int64_t s) { return points ? exercise::pointsText(s) : std::to_string(s); };
    std::vector<std::string> labels(bars), titles(bars);
    std::size_t longest = 0;
    for (std::size_t b = 0; b < bars; ++b) {
        const std::int64_t low = static_cast<std::int64_t>(b) * perBar * unit;
        // The last score in the bar, cut at the top. With 101 values from 0 to 100, five to a bar,
        // the last bar holds 100 alone and its title names no range.
        const std::int64_t high = std::min(top, low + (perBar - 1) * unit);
        labels[b] = text(low);
        longest = std::max(longest, labels[b].size());
        titles[b] = std::to_string(counts[b]) + " with " + text(low) + (high > low ? " to " + text(high) : "") +
                    " of " + text(top) + (points ? " points" : "");
    }
    // At least 1, so a class without submissions gets bars of no height instead of a division by
    // zero.
    const std::size_t most = std::max<std::size_t>(1, *std::max_element(counts.begin(), counts.end()));
    const double barWidth = std::clamp(720.0 / static_cast<double>(bars), 6.0, 60.0);
    // A label under every bar where it fits, else under every so many (checks passed:
    // under the first and the last only).
    const double labelWidth = points ? 7.0 * static_cast<double>(longest) + 4 : 14;
    // Labels of five characters need 39 units; 24 bars are 30 wide each, so every second bar gets
    // one.
    const std::size_t every = barWidth >= labelWidth ? 1
                              : points               ? static_cast<std::size_t>(std::ceil(labelWidth / barWidth))
                                                     : bars;
    const double width = 40 + barWidth * static_cast<double>(bars) + 20, height = 180;
    std::string html =
        std::string("<h2>Scores (") + (points ? "points out of " + text(top) : std::string("checks passed")) +
        ")</h2>\n<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"histogram\" width=\"" + number(width) +
        "\" height=\"" + number(height) + "\" viewBox=\"0 0 " + number(width) + " " + number(height) + "\">\n";
    for (std::size_t b = 0; b < bars; ++b) {
        // Heights are relative to the fullest bar, which gets 130: with 6 the most, a count of 3
        // gives 65.
        const double h = 130.0 * static_cast<double>(counts[b]) / static_cast<double>(most);
        const double x = 40 + barWidth * static_cast<double>(b);
        html += "<rect class=\"score\" x=\"" + number(x + 1) + "\" y=\"" + number(150 - h) + "\" width=\"" +
                number(barWidth - 2) + "\" height=\"" + number(h) + "\" fill=\"" +
                (b + 1 == bars ? "#2e7d32" : "#1565c0") + "\"><title>" + titles[b] + "</title></rect>";
        // The last bar is labelled in any case, so a regular label too close to it gives way. With
        // 24 bars and every at 2, bars 0, 2 and so on to 20 are labelled, then 23, but not 22.
        if (b == 0 || b + 1 == bars || (b % every == 0 && bars - 1 - b >= every))
            html += "<text x=\"" + number(x + barWidth / 2) + "\" y=\"166\" text-anchor=\"middle\">" + labels[b] +
                    "</text>";
        if (counts[b] > 0 && barWidth >= 14)
            html += "<text x=\"" + number(x + barWidth / 2) + "\" y=\"" + number(146 - h) +
                    "\" text-anchor=\"middle\">" + std::to_string(counts[b]) + "</text>";
        html += "\n";
    }
    return html + "</svg>\n";
}

} // namespace

// Passes the text through terminalText, then replaces the characters that mean something in
// markup, quotes included, so the result fits both element text and quoted attributes. Call it
// once on raw text: a second call would escape the ampersands of the first.
std::string htmlText(std::string_view raw)
{
    const std::string text = terminalText(raw);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default:
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (const std::size_t n = utf8Length(text, i)) {
                out.append(text, i, n);
                // Stops on the sequence's last byte, as the loop's own ++i steps past it.
                i += n - 1;
            } else {
                char ref[12];
                // A byte that belongs to no sequence is written as a reference to its value, so
                // the page stays valid UTF-8 there: a lone E9 becomes &#xE9;.
                std::snprintf(ref, sizeof ref, "&#x%X;", c);
                out += ref;
            }
        }
    }
    return out;
}

// Keeps the part after the last slash, at most 60 bytes of it, with each byte other than an ASCII
// letter, digit, dot, dash or underscore turned into an underscore. Index 3 with "week 1/task
// one.asm" gives 0003-task_one.asm.html. The index keeps names apart when files share a last part
// or are cut to the same text.
std::string pageName(std::size_t index, std::string_view file)
{
    const std::size_t slash = file.find_last_of('/');
    std::string_view last = slash == std::string_view::npos ? file : file.substr(slash + 1);
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%04zu-", index);
    std::string name = prefix;
    for (char ch : last.substr(0, 60)) {
        const auto c = static_cast<unsigned char>(ch);
        name += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
                        c == '_'
                    ? ch
                    : '_';
    }
    return name + ".html";
}

// run may be null, and the page then has the verdict and the table of checks but no assembler
// errors or charts.
std::string submissionPage(const Exercise& ex, const SubmissionResult& r, const RunRecorder* run)
{
    const int passed = passedCount(r);
    std::string html = head(r.file + " - " + ex.title);
    html += "<p class=\"nav\"><a href=\"index.html\">Class summary</a></p>\n";
    html += "<h1>" + htmlText(r.file) + "</h1>\n<p class=\"sub\">" + htmlText(ex.title) + "</p>\n";
    html += std::string("<p><span class=\"verdict ") + (r.passed ? "pass\">PASS" : "fail\">FAIL") + "</span> " +
            std::to_string(passed) + " of " + std::to_string(r.checks.size()) + " checks passed; stopped by " +
            htmlText(r.stop) + " after " + u64(r.steps) + " steps, " + duration(r.timeMs) + " of virtual time</p>\n";
    if (!r.problem.empty())
        html += "<p class=\"problem\">" + htmlText(r.problem) + "</p>\n";

    if (run && run->errorCount() > 0) {
        html += "<h2>Assembler errors</h2>\n<pre class=\"errors\">";
        for (const RunRecorder::Error& e : run->errors()) {
            std::string line = r.file;
            // An error without a line number is shown with the file's name alone. The line is put
            // together raw and escaped as a whole.
            if (e.line > 0)
                line += ":" + std::to_string(e.line) + ":" + std::to_string(e.column);
            html += htmlText(line + ": error: " + e.message) + "\n";
        }
        if (run->errorCount() > run->errors().size())
            html += "... and " + u64(run->errorCount() - run->errors().size()) + " more\n";
        html += "</pre>\n";
    }

    html += "<h2>Checks</h2>\n<table>\n<tr><th>Result</th><th>Check</th><th>What it saw</th><th>When</th>"
            "<th>Line</th></tr>\n";
    for (std::size_t i = 0; i < r.checks.size(); ++i) {
        const CheckOutcome& c = r.checks[i];
        const bool ok = c.result.verdict == Verdict::Passed;
        html += std::string("<tr class=\"check\"><td class=\"") + (ok ? "pass\">pass" : "fail\">FAIL") + "</td><td>" +
                htmlText(exercise::checkTitle(ex.checks[i]));
        if (!ok && !ex.checks[i].message.empty())
            html += "<div class=\"msg\">" + htmlText(ex.checks[i].message) + "</div>";
        html += "</td><td>" + htmlText(c.result.detail) + "</td><td class=\"n\">" + when(c) + "</td><td class=\"n\">" +
                (c.line > 0 ? std::to_string(c.line) : std::string()) + "</td></tr>\n";
    }
    html += "</table>\n";

    // A run that took no virtual time has no axis to draw on, so the charts are left out.
    if (run && r.timeMs > 0) {
        TimeAxis axis;
        axis.endMs = r.timeMs;
        if (run->ports() != 0)
            html += portTimeline(ex, r, *run);
        if (watches(ex, CheckKind::Heater)) {
            html += "<h2>Temperature</h2>\n<p class=\"note\">The band of each heater check from its settling time "
                    "on, in green.</p>\n";
            html += heaterChart(ex, *run, axis);
        }
        if (watches(ex, CheckKind::Stepper)) {
            html += "<h2>The rotor's angle</h2>\n<p class=\"note\">Accumulated over the run, negative "
                    "anticlockwise; each stepper check's angle dashed.</p>\n";
            html += stepperChart(ex, *run, axis);
        }
        if (watches(ex, CheckKind::Snake)) {
            html += "<h2>The snake's path</h2>\n";
            html += snakeField(ex, *run);
        }
    }
    return html + "</body>\n</html>\n";
}

// Returns the reason the folder cannot be used, or an empty text on success. It may create the
// folder but writes no page.
std::string HtmlReport::open(const std::string& dir, const Exercise& ex, const std::vector<std::string>& files)
{
    std::error_code ec;
    const fs::file_status status = fs::status(dir, ec);
    if (fs::exists(status) && !fs::is_directory(status))
        return "it is not a folder";
    std::vector<std::string> inputs = files;
    inputs.push_back(ex.file);
    for (const std::string& input : inputs) {
        std::error_code e1;
        // Comparing the texts catches an equal path even when nothing exists there. equivalent
        // compares what the paths lead to, and on an error it gives false, so a folder still to be
        // made passes.
        if (input == dir || fs::equivalent(dir, input, e1))
            return "it is also the input " + terminalText(input);
    }
    // Made after the tests above, so those refusals leave no new folder behind.
    if (!fs::exists(status)) {
        fs::create_directories(dir, ec);
        if (ec)
            return "cannot make the folder: " + ec.message();
    }
    dir_ = dir;
    names_.reserve(files.size());
    std::set<std::string> names{"index.html"};
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Page numbers start at 1. names_ follows the order of files, which add depends on, while
        // the set serves the search below.
        names_.push_back(pageName(i + 1, files[i]));
        names.insert(names_.back());
    }
    // A page may not replace a file the batch reads.
    for (const std::string& input : inputs) {
        const fs::path p(input);
        std::error_code e1;
        // The name is looked up first, then the folders are compared by identity, so different
        // spellings of one folder are caught: the input out/index.html is refused for the folder
        // ./out. An input without a parent path lies in the current folder.
        if (names.count(p.filename().string()) &&
            fs::equivalent(p.parent_path().empty() ? "." : p.parent_path(), dir, e1))
            return "a page would replace the input " + terminalText(input);
    }
    ports_ = watchedPorts(ex);
    heater_ = watches(ex, CheckKind::Heater);
    snake_ = watches(ex, CheckKind::Snake);
    stepper_ = watches(ex, CheckKind::Stepper);
    checkPasses_.assign(ex.checks.size(), 0);
    return "";
}

// Each call makes a new recorder, so runs share no recorded state. What it keeps comes from the
// fields open set.
std::shared_ptr<exercise::EventSink> HtmlReport::makeRecorder() const
{
    return std::make_shared<RunRecorder>(ports_, heater_, snake_, stepper_);
}

// Replaces the page called name in the folder. On failure failed_ holds the path concerned;
// durable is handed on to commit.
bool HtmlReport::writeFile(const std::string& name, const std::string& text, bool durable)
{
    const std::string target = (fs::path(dir_) / name).string();
    // A link in the folder is replaced itself: a page never lands outside DIR.
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(target, ec)))
        fs::remove(target, ec);
    ReportFile file;
    if (!file.open(target)) {
        failed_ = target;
        return false;
    }
    file.out().write(text);
    if (!file.commit(durable)) {
        failed_ = target;
        return false;
    }
    return true;
}

// Does the rendering ahead of add, and apart from its arguments it uses nothing of the report. A
// watcher that is absent or not a RunRecorder makes the cast null, which submissionPage accepts.
void HtmlReport::buildPage(const Exercise& ex, SubmissionResult& r)
{
    std::string page = submissionPage(ex, r, dynamic_cast<const RunRecorder*>(r.watcher.get()));
    // The watcher may be released only after the page is built, because the recorder is read
    // through it.
    r.page = std::move(page);
    r.watcher.reset(); // all the page needed of it: a result waiting its turn holds less
}

// Results must come in the order of the files given to open, since next_ alone picks the page's
// name. The tallies are updated before the page is written, so a failed write still leaves the
// submission in the summary.
bool HtmlReport::add(const Exercise& ex, const SubmissionResult& r)
{
    // Results beyond the names prepared by open get one made from their position. The reference
    // stays good because names_ does not change again in this call.
    const std::string& name = next_ < names_.size() ? names_[next_] : names_.emplace_back(pageName(next_ + 1, r.file));
    ++next_;
    Row row{r.file,  name, r.stop, passedCount(r), static_cast<int>(r.checks.size()), exercise::scoredPoints(ex, r),
            r.passed};
    rows_.push_back(std::move(row));
    for (std::size_t i = 0; i < r.checks.size() && i < checkPasses_.size(); ++i) {
        if (r.checks[i].result.verdict == Verdict::Passed) {
            ++checkPasses_[i];
            continue;
        }
        // The text is the key, so submissions that fail a check with the same outcome add up in
        // one entry. A problem with the submission takes the place of what the check saw.
        std::string text =
            exercise::checkTitle(ex.checks[i]) + ": " + (r.problem.empty() ? r.checks[i].result.detail : r.problem);
        if (auto it = failures_.find(text); it != failures_.end())
            ++it->second;
        else if (failures_.size() < kMaxFailureTexts)
            failures_.emplace(std::move(text), 1);
        else
            ++otherFailures_;
    }
    // A page made by buildPage is used as it is; otherwise it is rendered now, while the watcher
    // is still there.
    if (!r.page.empty())
        return writeFile(name, r.page, false);
    return writeFile(name, submissionPage(ex, r, dynamic_cast<const RunRecorder*>(r.watcher.get())), false);
}

// Builds the summary from what add gathered, so it belongs after the last result.
bool HtmlReport::finish(const Exercise& ex)
{
    const std::size_t n = rows_.size();
    std::size_t allPassed = 0;
    for (const Row& row : rows_)
        allPassed += row.allPassed;
    // An empty class gives 0 instead of dividing by zero; 3 of 8 gives 37.5.
    auto percent = [n](std::size_t k) { return n == 0 ? 0.0 : 100.0 * static_cast<double>(k) / n; };

    std::string html = head(ex.title + " - class summary");
    html += "<h1>" + htmlText(ex.title) + "</h1>\n<p class=\"sub\">" + std::to_string(n) +
            " submissions: " + std::to_string(allPassed) + " passed, " + std::to_string(n - allPassed) +
            " failed</p>\n";

    html += "<h2>Pass rate per check</h2>\n<table>\n<tr><th>Check</th><th>Passed</th><th></th></tr>\n";
    for (std::size_t i = 0; i < ex.checks.size(); ++i)
        html += "<tr class=\"rate\"><td>" + htmlText(exercise::checkTitle(ex.checks[i])) +
                "</td><td><div class=\"bar\"><div style=\"width:" + number(percent(checkPasses_[i])) +
                "%\"></div></div></td><td class=\"n\">" + std::to_string(checkPasses_[i]) + " of " + std::to_string(n) +
                " (" + number(percent(checkPasses_[i])) + "%)</td></tr>\n";
    html += "</table>\n";

    std::vector<std::int64_t> scores;
    scores.reserve(n);
    for (const Row& row : rows_)
        scores.push_back(ex.givesPoints ? row.score : row.passed);
    // The scores were picked by givesPoints, the same flag scoreHistogram reads to tell points
    // from checks passed; the two must agree.
    html += scoreHistogram(ex, scores);

    std::vector<std::pair<std::size_t, const std::string*>> common;
    common.reserve(failures_.size());
    // Points at the map's keys to save copying the texts, so failures_ may not change while common
    // is in use.
    for (const auto& [text, count] : failures_)
        common.emplace_back(count, &text);
    const std::size_t shown = std::min<std::size_t>(10, common.size());
    // Only the entries shown need sorting. Equal counts go by text, so the table does not depend
    // on the order of the map.
    std::partial_sort(
        common.begin(), common.begin() + static_cast<std::ptrdiff_t>(shown), common.end(),
        [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : *a.second < *b.second; });
    html += "<h2>Most common failures</h2>\n";
    if (shown == 0) {
        html += "<p>None.</p>\n";
    } else {
        html += "<table>\n<tr><th>Submissions</th><th>Check and what it saw</th></tr>\n";
        for (std::size_t i = 0; i < shown; ++i)
            html += "<tr class=\"failure\"><td class=\"n\">" + std::to_string(common[i].first) + "</td><td>" +
                    htmlText(*common[i].second) + "</td></tr>\n";
        html += "</table>\n";
        if (otherFailures_ > 0)
            html += "<p class=\"note\">" + std::to_string(otherFailures_) +
                    " failures with rarer texts are not counted here.</p>\n";
    }

    html += "<h2>Submissions</h2>\n<table>\n<tr><th>Result</th><th>Checks</th><th>Stop</th><th>File</th></tr>\n";
    // row.page is a bare file name, so the links still work when the folder is moved.
    for (const Row& row : rows_)
        html += std::string("<tr class=\"submission\"><td class=\"") + (row.allPassed ? "pass\">pass" : "fail\">FAIL") +
                "</td><td class=\"n\">" + std::to_string(row.passed) + "/" + std::to_string(row.checks) + "</td><td>" +
                htmlText(row.stop) + "</td><td><a href=\"" + htmlText(row.page) + "\">" + htmlText(row.file) +
                "</a></td></tr>\n";
    html += "</table>\n</body>\n</html>\n";
    // The index is written with durable set, unlike the submission pages.
    return writeFile("index.html", html, true);
}

} // namespace bytebench::cli

// The check command's three reports: the table, JSON Lines and JUnit XML, each written a
// submission at a time.
#include <cinttypes>
#include <cstdio>

#include "cli/CheckCommand.h"
#include "cli/Json.h"
#include "cli/Output.h"
#include "exercise/Marking.h"
#include "machine/NumberText.h"

namespace bytebench::cli {

using exercise::CheckOutcome;
using exercise::Exercise;
using exercise::SubmissionResult;
using exercise::Verdict;

namespace {

// These strings are the "kind" values of the JSON output, so changing one changes the format for
// its readers. A new CheckKind needs a case here, or it comes out as an empty string.
const char* kindName(exercise::CheckKind k)
{
    using exercise::CheckKind;
    switch (k) {
    case CheckKind::Stop: return "stop";
    case CheckKind::Register: return "register";
    case CheckKind::Flag: return "flag";
    case CheckKind::Ram: return "ram";
    case CheckKind::Port: return "port";
    case CheckKind::Vdu: return "vdu";
    case CheckKind::Heater: return "heater";
    case CheckKind::Snake: return "snake";
    case CheckKind::Stepper: return "stepper";
    case CheckKind::SevenSegment: return "seven_segment";
    case CheckKind::Interrupts: return "interrupts";
    }
    return "";
}

int passedCount(const SubmissionResult& r)
{
    int n = 0;
    // The comparison adds 1 or 0. It looks at the verdict alone, not at whether the check ran.
    for (const CheckOutcome& c : r.checks)
        n += c.result.verdict == Verdict::Passed;
    return n;
}

// XML text from single-byte text: the upper half as character references, and the
// control characters XML 1.0 cannot carry at all as '?'.
std::string xmlEscaped(std::string_view text)
{
    std::string out;
    for (char ch : text) {
        // Plain char may be signed, and a byte such as 0xE9 would then be negative and miss the
        // test for the upper half below.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (c >= 0x80) {
                char ref[12];
                // The byte value is used as the Unicode code point, so the text is read as
                // Latin-1: 0xE9 becomes "&#xE9;". The longest reference has six characters and
                // fits easily. The result is pure ASCII.
                std::snprintf(ref, sizeof ref, "&#x%X;", c);
                out += ref;
            } else if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                out += '?';
            } else {
                out += ch;
            }
        }
    }
    return out;
}

const char* statusName(const CheckOutcome& c)
{
    // Tested before the verdict, so that a check that did not run is told apart from one that ran
    // and failed.
    if (!c.run)
        return "not-run";
    return c.result.verdict == Verdict::Passed ? "passed" : "failed";
}

// The reasons a submission was not run, one a line, with the count of the ones left out.
std::vector<std::string> reasonLines(const SubmissionResult& r)
{
    std::vector<std::string> lines = r.errors;
    // With two errors kept and moreErrors at 5, the list has three lines, the last being "and 5
    // more".
    if (r.moreErrors > 0)
        lines.push_back("and " + std::to_string(r.moreErrors) + " more");
    return lines;
}

// Only where a submission was not run, so that reports of runs alone stay as they were.
std::string errorsAttribute(std::size_t errors)
{
    // The text brings its own leading space, so callers can put it straight after the previous
    // attribute, and a count of 0 leaves no trace.
    return errors ? " errors=\"" + std::to_string(errors) + "\"" : std::string();
}

std::string failureLine(const exercise::CheckRule& rule, const CheckOutcome& c)
{
    std::string text = exercise::checkTitle(rule) + ": " + rule.message + " (" + terminalText(c.result.detail);
    if (c.line > 0)
        text += "; line " + std::to_string(c.line);
    return text + ")";
}

} // namespace

// Returns one object without a line break; the check command adds it with out.line, which makes
// the output JSON Lines.
std::string submissionJson(const Exercise& ex, const SubmissionResult& r)
{
    JsonWriter json;
    json.beginObject();
    json.key("file").string(r.file);
    json.key("passed").boolean(r.passed);
    // This key appears only when there is a problem, so a reader has to allow for its absence.
    if (!r.problem.empty())
        json.key("problem").string(r.problem);
    json.key("stop").string(r.stop);
    json.key("steps").number(r.steps);
    json.key("timeMs").number(r.timeMs);
    json.key("assembled").boolean(r.assembled);
    json.key("errors").beginArray();
    for (const std::string& e : r.errors)
        json.string(e);
    json.endArray();
    json.key("moreErrors").number(static_cast<std::uint64_t>(r.moreErrors));
    json.key("score").numberText(exercise::pointsText(exercise::scoredPoints(ex, r)));
    json.key("maxScore").numberText(exercise::pointsText(ex.maxPoints()));
    json.key("checks").beginArray();
    // Results and rules are paired by position: r.checks[i] belongs to ex.checks[i]. The marking
    // has to keep that order, and r.checks must not be longer than ex.checks. The other reports
    // rely on the same pairing.
    for (std::size_t i = 0; i < r.checks.size(); ++i) {
        const exercise::CheckRule& rule = ex.checks[i];
        const CheckOutcome& c = r.checks[i];
        json.beginObject();
        json.key("kind").string(kindName(rule.kind));
        json.key("name").string(exercise::checkTitle(rule));
        json.key("passed").boolean(c.result.verdict == Verdict::Passed);
        json.key("run").boolean(c.run);
        json.key("status").string(statusName(c));
        // Points are all or nothing: the full points of the rule for a check that ran and passed,
        // otherwise 0.
        const bool passed = c.run && c.result.verdict == Verdict::Passed;
        json.key("points").numberText(exercise::pointsText(passed ? rule.points : 0));
        json.key("maxPoints").numberText(exercise::pointsText(rule.points));
        if (!rule.visibility.empty())
            json.key("visibility").string(rule.visibility);
        json.key("message").string(rule.message);
        json.key("detail").string(c.result.detail);
        json.key("step").number(c.result.step);
        json.key("timeMs").number(c.result.timeMs);
        // An unknown line is written as null, so the key is present for every check and 0 is not
        // mistaken for a line number.
        if (c.line > 0)
            json.key("line").number(c.line);
        else
            json.key("line").null();
        json.endObject();
    }
    json.endArray();
    json.endObject();
    return json.text();
}

std::string tableHeading()
{
    char text[80];
    // The column widths are repeated in the row formats of tableRows. Change them together, or the
    // headings drift away from their columns.
    std::snprintf(text, sizeof text, "%-6s %-7s %-15s %10s  %s\n", "RESULT", "CHECKS", "STOP", "STEPS", "FILE");
    return text;
}

std::string tableHeading(const Exercise& ex)
{
    if (!ex.givesPoints)
        return tableHeading();
    // The columns add up to well under the buffer size; a wider column or a further one has to be
    // checked against it, since snprintf cuts off what does not fit.
    char text[96];
    std::snprintf(text, sizeof text, "%-6s %-7s %-15s %-15s %10s  %s\n", "RESULT", "CHECKS", "SCORE", "STOP", "STEPS",
                  "FILE");
    return text;
}

std::string tableRows(const Exercise& ex, const SubmissionResult& r)
{
    // Passed over total, so three passed of five shows as "3/5".
    const std::string checks = std::to_string(passedCount(r)) + "/" + std::to_string(r.checks.size());
    // Holds just the columns in front of the file name. The name is appended to a std::string
    // afterwards, so a long path is not cut at this size.
    char row[160];
    if (ex.givesPoints) {
        const std::string score =
            exercise::pointsText(exercise::scoredPoints(ex, r)) + "/" + exercise::pointsText(ex.maxPoints());
        std::snprintf(row, sizeof row, "%-6s %-7s %-15s %-15s %10" PRIu64 "  ", r.passed ? "pass" : "FAIL",
                      checks.c_str(), score.c_str(), r.stop.c_str(), r.steps);
    } else {
        std::snprintf(row, sizeof row, "%-6s %-7s %-15s %10" PRIu64 "  ", r.passed ? "pass" : "FAIL", checks.c_str(),
                      r.stop.c_str(), r.steps);
    }
    // The name as the student chose it, but never a control character that a terminal
    // would act on: a carriage return could put "pass" over "FAIL".
    std::string text = row + terminalText(r.file) + "\n";
    // Why it did not run comes first: the reason it was not read, or what the assembler said.
    if (!r.problem.empty())
        text += "       - " + terminalText(r.problem) + "\n";
    else
        for (const std::string& line : reasonLines(r))
            text += "       - " + terminalText(line) + "\n";
    // Returns before the loop below, which would otherwise list every check as if it had run and
    // failed. One line such as "5 checks not run" stands for them all.
    if (!r.checksRun()) {
        text += "       - " + std::to_string(r.checks.size()) + (r.checks.size() == 1 ? " check" : " checks") +
                " not run\n";
        return text;
    }
    // A submission that passed every check adds nothing here, so its output is a single row.
    for (std::size_t i = 0; i < r.checks.size(); ++i)
        if (r.checks[i].result.verdict != Verdict::Passed)
            text += "       - " + failureLine(ex.checks[i], r.checks[i]) + "\n";
    return text;
}

std::string tableTotal(std::size_t submissions, std::size_t passed)
{
    // The counts are unsigned, so passed must not exceed submissions or the difference would wrap
    // round.
    return std::to_string(submissions) + " submissions: " + std::to_string(passed) + " passed, " +
           std::to_string(submissions - passed) + " failed\n";
}

namespace {

// What a check that did not pass says to the student: its message and what it saw.
std::string checkOutput(const exercise::CheckRule& rule, const CheckOutcome& c)
{
    // A passed check has nothing to explain, and its output field stays empty.
    if (c.run && c.result.verdict == Verdict::Passed)
        return std::string();
    // Unlike failureLine this leaves out the title, which the platforms show from the name field,
    // and does not use terminalText, since the text goes into a JSON string.
    std::string text = rule.message + " (" + c.result.detail;
    if (c.line > 0)
        text += "; line " + std::to_string(c.line);
    return text + ")";
}

// The submission as a whole: why its checks were not run, or how it scored.
std::string summaryText(const Exercise& ex, const SubmissionResult& r)
{
    if (!r.checksRun()) {
        std::string text;
        for (const std::string& line : reasonLines(r))
            text += line + "\n";
        return text + "The checks were not run.";
    }
    // For example "Passed 3 of 5 checks: 6 of 10 points." The points need not follow the number of
    // checks, as each rule has its own.
    return "Passed " + std::to_string(passedCount(r)) + " of " + std::to_string(r.checks.size()) +
           " checks: " + exercise::pointsText(exercise::scoredPoints(ex, r)) + " of " +
           exercise::pointsText(ex.maxPoints()) + " points.";
}

} // namespace

std::string gradescopeJson(const Exercise& ex, const SubmissionResult& r)
{
    JsonWriter json;
    json.beginObject();
    json.key("score").numberText(exercise::pointsText(exercise::scoredPoints(ex, r)));
    json.key("output").string(summaryText(ex, r));
    json.key("tests").beginArray();
    for (std::size_t i = 0; i < r.checks.size(); ++i) {
        const exercise::CheckRule& rule = ex.checks[i];
        const CheckOutcome& c = r.checks[i];
        // Both conditions are needed for points and status, so a check that did not run scores 0.
        const bool passed = c.run && c.result.verdict == Verdict::Passed;
        json.beginObject();
        json.key("name").string(exercise::checkTitle(rule));
        json.key("score").numberText(exercise::pointsText(passed ? rule.points : 0));
        json.key("max_score").numberText(exercise::pointsText(rule.points));
        // A check that did not run is reported as "failed" here; the word "not-run" belongs to
        // submissionJson.
        json.key("status").string(passed ? "passed" : "failed");
        json.key("output").string(checkOutput(rule, c));
        // Left out instead of written empty when the rule sets no visibility.
        if (!rule.visibility.empty())
            json.key("visibility").string(rule.visibility);
        json.endObject();
    }
    json.endArray();
    json.endObject();
    return json.text() + "\n";
}

std::string prairieLearnJson(const Exercise& ex, const SubmissionResult& r)
{
    // A submission that was not run is not gradable: PrairieLearn then neither awards
    // nor takes points, nor counts the attempt.
    const std::int64_t scored = exercise::scoredPoints(ex, r);
    const std::int64_t most = ex.maxPoints();
    // PrairieLearn takes the score as a fraction from 0 to 1: 6 of 8 points gives 0.75. An
    // exercise worth no points would divide by zero, so there the score is 1 for a pass and 0
    // otherwise.
    const double score = most > 0 ? static_cast<double>(scored) / static_cast<double>(most) : (r.passed ? 1.0 : 0.0);
    JsonWriter json;
    json.beginObject();
    json.key("gradable").boolean(r.checksRun());
    json.key("score").numberText(shortestText(score));
    json.key("message").string(summaryText(ex, r));
    json.key("tests").beginArray();
    for (std::size_t i = 0; i < r.checks.size(); ++i) {
        const exercise::CheckRule& rule = ex.checks[i];
        const CheckOutcome& c = r.checks[i];
        const bool passed = c.run && c.result.verdict == Verdict::Passed;
        json.beginObject();
        json.key("name").string(exercise::checkTitle(rule));
        json.key("description").string(rule.message);
        json.key("points").numberText(exercise::pointsText(passed ? rule.points : 0));
        json.key("max_points").numberText(exercise::pointsText(rule.points));
        // The message keeps three cases apart, while the points above know just two.
        json.key("message").string(passed ? "passed" : c.run ? "failed" : "not run");
        json.key("output").string(checkOutput(rule, c));
        json.endObject();
    }
    json.endArray();
    json.endObject();
    return json.text() + "\n";
}

void JUnitReport::add(const Exercise& ex, const SubmissionResult& r)
{
    // Checks that never ran are errors, not failures: the submission did not assemble
    // or could not be read, and each says so with the reasons.
    const bool run = r.checksRun();
    // For five checks with three passed this gives 2 failures and 0 errors; if the submission was
    // not run, 0 failures and 5 errors. passedCount cannot exceed the size, so the subtraction
    // does not wrap.
    const std::size_t failures = run ? r.checks.size() - static_cast<std::size_t>(passedCount(r)) : 0;
    const std::size_t errors = run ? 0 : r.checks.size();
    tests_ += r.checks.size();
    failures_ += failures;
    errors_ += errors;
    // Escaped once and used for both the suite name and the classname of every test case.
    const std::string file = xmlEscaped(r.file);
    std::string& xml = suites_;
    xml += "  <testsuite name=\"" + file + "\" tests=\"" + std::to_string(r.checks.size()) + "\" failures=\"" +
           std::to_string(failures) + "\"" + errorsAttribute(errors) + ">\n";
    xml += "    <properties>\n      <property name=\"score\" value=\"" +
           exercise::pointsText(exercise::scoredPoints(ex, r)) + "\"/>\n      <property name=\"maxScore\" value=\"" +
           exercise::pointsText(ex.maxPoints()) + "\"/>\n    </properties>\n";
    // Built unescaped, with a line break before each reason so that it can follow the detail text.
    // The escaping happens once, where the element is written.
    std::string reasons;
    for (const std::string& line : reasonLines(r))
        reasons += "\n" + line;
    for (std::size_t i = 0; i < r.checks.size(); ++i) {
        const CheckOutcome& c = r.checks[i];
        xml +=
            "    <testcase classname=\"" + file + "\" name=\"" + xmlEscaped(exercise::checkTitle(ex.checks[i])) + "\"";
        // A passed check is a closed element without content; JUnit readers take the absence of a
        // failure or error as a pass.
        if (c.result.verdict == Verdict::Passed) {
            xml += "/>\n";
            continue;
        }
        // A submission that was not run says why: "... could not be read (cannot read
        // the file: it is larger than 1048576 bytes)", or the assembler's errors.
        std::string text = c.result.detail;
        if (c.line > 0)
            text += "; line " + std::to_string(c.line);
        // A problem with the submission as a whole takes the place of the assembler's reasons,
        // which are added only for checks that did not run.
        if (!r.problem.empty())
            text += " (" + r.problem + ")";
        else if (!c.run)
            text += reasons;
        const char* element = c.run ? "failure" : "error";
        // The whole text is escaped here in one go. Escaping a part of it earlier would turn "&"
        // into "&amp;amp;".
        xml += std::string(">\n      <") + element + " message=\"" + xmlEscaped(ex.checks[i].message) + "\">" +
               xmlEscaped(text) + "</" + element + ">\n    </testcase>\n";
    }
    xml += "  </testsuite>\n";
}

// Call it after the last add: the totals in the head are those collected so far. It changes
// nothing in the report.
void JUnitReport::write(Output& out, const Exercise& ex) const
{
    // The UTF-8 declaration holds for the submission's text because xmlEscaped leaves no byte
    // above 0x7F.
    out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    out.write("<testsuites name=\"" + xmlEscaped(ex.title) + "\" tests=\"" + std::to_string(tests_) + "\" failures=\"" +
              std::to_string(failures_) + "\"" + errorsAttribute(errors_) + ">\n");
    // Already escaped piece by piece in add, so it goes out as it is.
    out.write(suites_);
    out.write("</testsuites>\n");
}

} // namespace bytebench::cli

#pragma once
// check --report DIR: a page per submission (its verdicts, the assembler's errors and a
// picture of what the checked devices did over virtual time) and a class summary,
// index.html, linking them. Plain HTML with inline CSS and SVG: no script, no file
// beside it, so a page can be mailed or opened from anywhere.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exercise/Event.h"

namespace bytebench::exercise {
struct Exercise;
struct SubmissionResult;
} // namespace bytebench::exercise

namespace bytebench::cli {

// What a page draws of one run: for each port a check watches, its writes; the heater's
// readings; the snake's head. Each series keeps an even sample of at most kMaxKept
// points (when full, every other point goes and only every 2nd, 4th ... one to come is
// kept), so a run of 10^8 steps costs a recorder what one of a thousand does: at most
// 19 series of kMaxKept points of 40 bytes, about 740 KB, and in practice one or two.
class RunRecorder : public exercise::EventSink {
public:
    static constexpr std::size_t kMaxKept = 1024;
    static constexpr std::size_t kMaxErrors = 100;

    struct Point {
        std::uint64_t step = 0, timeMs = 0;
        int a = 0, b = 0; // the event's device state
        double temperature = 0.0;
        std::uint8_t value = 0;
    };
    struct Series {
        std::vector<Point> kept;
        std::uint64_t seen = 0;   // points offered
        std::uint64_t stride = 1; // one kept of so many
        void add(const Point& p);
    };
    struct Error {
        int line = 0, column = 0;
        std::string message;
    };

    // ports: bit n set for a lane of port n.
    RunRecorder(std::uint16_t ports, bool heater, bool snake, bool stepper);
    void event(const exercise::Event& e) override;

    std::uint16_t ports() const { return ports_; }
    const Series& port(int n) const { return portWrites_[static_cast<std::size_t>(n)]; }
    const Series& heater() const { return heater_; }
    const Series& snake() const { return snake_; }
    const Series& stepper() const { return stepper_; } // b: the rotor's accumulated angle
    const std::vector<Error>& errors() const { return errors_; }
    std::uint64_t errorCount() const { return errorCount_; }

private:
    std::uint16_t ports_;
    bool wantHeater_, wantSnake_, wantStepper_;
    std::array<Series, 16> portWrites_;
    Series heater_, snake_, stepper_;
    std::vector<Error> errors_;
    std::uint64_t errorCount_ = 0;
};

// Text for HTML, in an element or a quoted attribute: & < > " ' as references, a
// control character shown as terminalText shows it (\r, \xHH), and a byte that is no
// part of UTF-8 as its Latin-1 character, so the page stays well-formed UTF-8.
std::string htmlText(std::string_view text);

// The page's file name for the index-th submission (from 1): the number, then the file's
// last name with every byte but letters, digits, '.', '-' and '_' as '_', cut to 60:
// "0003-alice.asm.html". It never names a folder or leaves DIR.
std::string pageName(std::size_t index, std::string_view file);

// One submission's page, and the class summary.
std::string submissionPage(const exercise::Exercise& ex, const exercise::SubmissionResult& r, const RunRecorder* run);

class HtmlReport {
public:
    // Why DIR cannot take the report, or empty when it can (it is then made when
    // missing): it is an input, exists and is not a folder, or a page would replace an
    // input. The reason ends the sentence "Cannot write folder DIR: ".
    std::string open(const std::string& dir, const exercise::Exercise& ex, const std::vector<std::string>& files);
    // A recorder for a submission of this exercise: the ports, heater and snake its
    // checks watch.
    std::shared_ptr<exercise::EventSink> makeRecorder() const;
    // Builds the submission's page into r.page and lets its recorder go. Safe on any
    // thread: a batch calls it on the job that marked the submission (markAll's finish).
    static void buildPage(const exercise::Exercise& ex, exercise::SubmissionResult& r);
    // Writes the next submission's page, built here unless buildPage built it; false
    // when it could not be written.
    bool add(const exercise::Exercise& ex, const exercise::SubmissionResult& r);
    // Writes index.html; false when it could not be written.
    bool finish(const exercise::Exercise& ex);
    // The page that could not be written, for the message.
    const std::string& failedFile() const { return failed_; }

private:
    // durable: synced to the disk before the rename, as the summary is. A page is not:
    // a sync a page doubled the time of a class's report, and a page lost to a crash is
    // made again by marking again.
    bool writeFile(const std::string& name, const std::string& text, bool durable);

    std::string dir_;
    std::uint16_t ports_ = 0;
    bool heater_ = false, snake_ = false, stepper_ = false;
    std::vector<std::string> names_; // the submissions' page names, in order
    std::size_t next_ = 0;
    std::string failed_;
    // For the summary: each submission's row, the passes of each check, the scores, and
    // the failures by text (at most kMaxFailureTexts different ones; the rest counted
    // together).
    struct Row {
        std::string file, page, stop;
        int passed = 0, checks = 0;
        std::int64_t score = 0; // hundredths of a point
        bool allPassed = false;
    };
    std::vector<Row> rows_;
    std::vector<std::size_t> checkPasses_;
    std::map<std::string, std::size_t> failures_;
    std::size_t otherFailures_ = 0;
    static constexpr std::size_t kMaxFailureTexts = 10000;
};

} // namespace bytebench::cli

#pragma once
// The CPU clock on the debugger's tool bar: its interval, and while a program runs the
// steps per second it makes, measured over the last few seconds. At the slow clocks a
// run takes minutes, and this is where a student sees why.
#include <QLabel>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

class QToolBar;

namespace bytebench {

class Machine;

class ClockReadout : public QLabel {
    Q_OBJECT
public:
    // nowNs: the window's clock, in ns. The readout stands at the tool bar's right end.
    ClockReadout(const Machine& machine, std::function<qint64()> nowNs, QToolBar* toolBar);

    // "Clock 2 ms", or with a measured rate "Clock 2 ms, 498 steps/s".
    static QString caption(int intervalMs, std::optional<double> stepsPerSecond);
    // Reads the machine again: a run that began or ended, or a new interval (which starts
    // the measurement over). Also taken once a second while the program runs.
    void sample();
    void restartMeasurement();

private:
    struct Sample {
        qint64 at;
        std::uint64_t steps;
    };
    static constexpr int kSampleMs = 1000;
    static constexpr std::size_t kSamplesKept = 5; // the rate is over the last 4 s at most

    const Machine& machine_;
    std::function<qint64()> nowNs_;
    QTimer timer_;
    std::deque<Sample> samples_;
};

} // namespace bytebench

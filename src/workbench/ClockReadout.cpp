/*
 * Shows the clock's interval and the measured step rate in a tool bar label. Everything passes
 * through sample(), which records the time and step count, works out the rate from the oldest and
 * newest samples kept, and runs the timer that calls it again. The timer stops with the machine,
 * so sample() must be called anew once a run begins.
 */
#include "workbench/ClockReadout.h"

#include <QToolBar>

#include "machine/Machine.h"

namespace bytebench {

ClockReadout::ClockReadout(const Machine& machine, std::function<qint64()> nowNs, QToolBar* toolBar)
    : QLabel(toolBar), machine_(machine), nowNs_(std::move(nowNs))
{
    setObjectName(QStringLiteral("clockReadout"));
    setToolTip(QStringLiteral("The CPU clock's interval between steps (Slow and Fast change it) and, while the "
                              "program runs, the steps it makes each second"));
    setContentsMargins(6, 0, 6, 0);
    // Right-aligned: the space before it takes what the buttons leave.
    auto* space = new QWidget(toolBar);
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar->addWidget(space);
    toolBar->addWidget(this);
    timer_.setInterval(kSampleMs);
    connect(&timer_, &QTimer::timeout, this, &ClockReadout::sample);
    // Fills in the caption at once, and starts the timer if the machine is already running.
    sample();
}

QString ClockReadout::caption(int intervalMs, std::optional<double> stepsPerSecond)
{
    QString text = QStringLiteral("Clock %1 ms").arg(intervalMs);
    if (stepsPerSecond) {
        // A slow clock makes less than ten steps a second: tenths tell those apart.
        const double rate = *stepsPerSecond;
        text += QStringLiteral(", %1 steps/s")
                    .arg(rate < 10 ? QString::number(rate, 'f', 1) : QString::number(qRound64(rate)));
    }
    return text;
}

void ClockReadout::restartMeasurement()
{
    // Old samples would mix two speeds into one rate; none is shown until a second sample arrives.
    samples_.clear();
    sample();
}

void ClockReadout::sample()
{
    std::optional<double> rate;
    if (machine_.running()) {
        samples_.push_back({nowNs_(), machine_.stepCount()});
        if (samples_.size() > kSamplesKept)
            samples_.pop_front();
        const Sample& first = samples_.front();
        const Sample& last = samples_.back();
        // One sample, or a step count that went back, gives no rate. 996 steps in 2 s (2e9 ns)
        // give 498.
        if (last.at > first.at && last.steps >= first.steps)
            rate = double(last.steps - first.steps) * 1e9 / double(last.at - first.at);
        // Starting an active timer would begin its interval again and delay the next sample.
        if (!timer_.isActive())
            timer_.start();
    } else {
        samples_.clear();
        timer_.stop();
    }
    const QString text = caption(machine_.ports().clockInterval(), rate);
    if (text != this->text())
        setText(text);
}

} // namespace bytebench

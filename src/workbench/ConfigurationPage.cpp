/*
 * Builds a page with a slider for the hardware timer interval, in whole seconds, and two option
 * check boxes. The slider's valueChanged handler refreshes the caption and passes the value on as
 * trackBarTimerChange, unless placing_ is set, which showHardwareTimerInterval does while it moves
 * the slider itself. The group box has a fixed width, which fitGroupBox works out again when the
 * page's font changes.
 */
#include "workbench/ConfigurationPage.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QSlider>
#include <QVBoxLayout>

namespace bytebench {

ConfigurationPage::ConfigurationPage(QWidget* parent) : QWidget(parent)
{
    groupBoxHWT_ = new QGroupBox(this);
    trackBarTimer_ = new QSlider(Qt::Horizontal, groupBoxHWT_);
    trackBarTimer_->setRange(1, 10);
    trackBarTimer_->setSingleStep(1);
    trackBarTimer_->setPageStep(1);
    trackBarTimer_->setTickInterval(1);
    trackBarTimer_->setTickPosition(QSlider::TicksBelow);
    trackBarTimer_->setToolTip(QStringLiteral("INTERVAL BETWEEN HARDWARE TIMER INTERRUPTS"));
    auto* inner = new QVBoxLayout(groupBoxHWT_);
    inner->addWidget(trackBarTimer_);

    checkBoxCLO_ = new QCheckBox(QStringLiteral("Show only one peripheral at a time"), this);
    checkBoxCLO_->setToolTip(QStringLiteral("SELECT TO MINIMISE SCREEN CLUTTER"));
    checkBoxCLO_->setChecked(true);
    checkBoxPrintPause_ = new QCheckBox(QStringLiteral("Pause before printing each page."), this);
    checkBoxPrintPause_->setToolTip(QStringLiteral("SELECT IF YOU FEED PRINTER PAPER MANUALLY"));
    checkBoxPrintPause_->setChecked(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    fitGroupBox();
    column->addWidget(groupBoxHWT_);
    column->addWidget(checkBoxCLO_);
    column->addWidget(checkBoxPrintPause_);
    column->addStretch(1);

    connect(trackBarTimer_, &QSlider::valueChanged, this, [this](int seconds) {
        showCaption(seconds);
        if (!placing_)
            emit trackBarTimerChange(seconds);
    });
    showHardwareTimerInterval(5000);
}

void ConfigurationPage::showCaption(int seconds)
{
    // "Seconds" stays plural for 1.
    groupBoxHWT_->setTitle(QStringLiteral("Hardware Timer Interval = ") + QString::number(seconds) +
                           QStringLiteral(" Seconds"));
}

void ConfigurationPage::showHardwareTimerInterval(int ms)
{
    // The division drops part seconds and the bound keeps to the slider's range: 2500 ms gives 2,
    // 400 ms gives 1, 60000 ms gives 10.
    const int seconds = qBound(1, ms / 1000, 10);
    // setValue runs the valueChanged handler before it returns, so the flag must be set around the
    // call.
    placing_ = true;
    trackBarTimer_->setValue(seconds);
    placing_ = false;
    // Placing the value the slider already holds fires no valueChanged, so the caption is written
    // here too.
    showCaption(seconds);
}

void ConfigurationPage::fitGroupBox()
{
    // 420 pixels, or room for the longest title and a little more at a larger font.
    const QFontMetrics metrics(font());
    // The top of the slider's range gives the longest caption; keep this text in step with
    // showCaption.
    const int title = metrics.horizontalAdvance(QStringLiteral("Hardware Timer Interval = 10 Seconds"));
    groupBoxHWT_->setFixedWidth(qMax(420, title + 4 * metrics.averageCharWidth()));
}

void ConfigurationPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitGroupBox();
}

int ConfigurationPage::trackBarPosition() const
{
    return trackBarTimer_->value();
}

} // namespace bytebench

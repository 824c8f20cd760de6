/*
 * Shows the heater's picture under two labels, the port's byte in binary and the switch state.
 * deviceChanged is the usual update and takes a new picture only when heater_ reports that it drew
 * one; redraw resets the switch label and draws the whole picture before running the same update.
 */
#include "workbench/devices/HeaterWindow.h"

#include <QLabel>

#include "machine/ByteText.h"
#include "machine/Machine.h"
#include "peripherals/DeviceText.h"

namespace bytebench {

namespace {
constexpr int kLabelLeft = 36, kLabelTop = 132;
}

HeaterWindow::HeaterWindow(Machine& machine, QWidget* parent)
    : DevicePictureWindow(machine, PeripheralWindow::Heater, 5, kTeal, QSize(200, 201), QSize(200, 200), parent),
      heater_(machine.ports().heater(), pictures::PortLabels::Omitted)
{
    using Picture = pictures::HeaterPicture;
    labelIO = addPortLabel(kLabelLeft, kLabelTop);
    labelOnOff = new QLabel(this);
    labelOnOff->setFont(draw::captionFont(13));
    labelOnOff->setGeometry(Picture::kSwitchLabelX, Picture::kSwitchLabelY, Picture::kSwitchLabelWidth,
                            Picture::kSwitchLabelHeight);
    labelOnOff->setAutoFillBackground(false);
    keepZoomed(labelOnOff);
    // Shown once unasked, since deviceChanged passes the picture on only after a change.
    showPicture(heater_.picture());
    deviceChanged();
}

void HeaterWindow::deviceChanged()
{
    const Heater& heater = machine_.ports().heater();
    labelIO->setText(QString::fromStdString(binaryText(heater.labelByte)));
    // Before the first switch the label stays empty and unfilled, so the picture shows through it.
    if (heater.everSwitched) {
        QPalette pal = labelOnOff->palette();
        pal.setColor(QPalette::WindowText, heater.heaterOn ? QColor(255, 255, 0) : QColor(Qt::black));
        // OFF takes the window's button colour as its background, ON takes red.
        pal.setColor(QPalette::Window, heater.heaterOn ? QColor(255, 0, 0) : palette().color(QPalette::Button));
        labelOnOff->setPalette(pal);
        labelOnOff->setAutoFillBackground(true);
        labelOnOff->setText(heater.heaterOn ? "  ON" : "  OFF");
    }
    // The labels repaint themselves; the picture changes only with the temperature.
    if (heater_.deviceChanged(heater))
        showPicture(heater_.picture());
    stateSummaryChanged();
}

void HeaterWindow::redraw()
{
    // An earlier state may be one from before the first switch: the label blank.
    labelOnOff->setText(QString());
    labelOnOff->setAutoFillBackground(false);
    heater_.redraw(machine_.ports().heater());
    showPicture(heater_.picture());
    // Comes last: it fills in the switch label again if the restored state has been switched.
    deviceChanged();
}

QString HeaterWindow::stateSummary() const
{
    return QString::fromStdString(heaterSummary(machine_.ports().heater()));
}

} // namespace bytebench

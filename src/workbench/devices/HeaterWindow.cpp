#include "workbench/devices/HeaterWindow.h"

#include <QLabel>
#include <QPainter>

#include "machine/ByteText.h"
#include "machine/Machine.h"
#include "peripherals/DeviceText.h"

namespace bytebench {

namespace {

constexpr int kLabelLeft = 36, kLabelTop = 132, kTerminalY = 118;
constexpr int kSwitchY = HeaterWindow::kColumnBase - 66; // 22 degrees

QFont temperatureFont()
{
    QFont font("Liberation Sans");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

// A grey finned heater standing on two feet.
void heaterBlock(QPainter& p, int left, int top, int width, int height)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(90, 90, 90));
    p.drawRect(QRectF(left + 5.5, top + height - 0.5, 6, 5));
    p.drawRect(QRectF(left + width - 11.5, top + height - 0.5, 6, 5));
    p.setBrush(QColor(175, 175, 175));
    p.drawRoundedRect(QRectF(left + 0.5, top + 0.5, width, height), 4, 4);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int x = left + 7; x < left + width - 3; x += 7) {
        p.fillRect(x, top + 6, 3, height - 11, QColor(130, 130, 130));
        p.fillRect(x, top + 6, 1, height - 11, QColor(215, 215, 215));
    }
}

// The glass tube with its bulb and the scale on its right.
void thermometer(QPainter& p)
{
    const int x = HeaterWindow::kColumnX;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(235, 235, 235));
    p.drawRoundedRect(QRectF(x - 5.5, 22.5, 10, 134), 5, 5);
    p.setBrush(QColor(230, 0, 0));
    p.drawEllipse(QPointF(x - 0.5, 160.5), 8, 8);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(x - 1, 150, 2, 6, QColor(230, 0, 0));
    p.fillRect(x - 1, HeaterWindow::kColumnTop, 2, HeaterWindow::kColumnBase - HeaterWindow::kColumnTop + 1, Qt::white);

    p.setPen(Qt::black);
    for (int degrees = 0; degrees <= 40; degrees += 5) {
        const int y = HeaterWindow::kColumnBase - 3 * degrees;
        p.drawLine(x + 6, y, x + (degrees % 20 == 0 ? 10 : 8), y);
    }
    p.setFont(draw::captionFont(9));
    p.setPen(Qt::white);
    const char* const marks[] = {"0C", "20C", "40C"};
    for (int i = 0; i < 3; ++i)
        p.drawText(x + 12, HeaterWindow::kColumnBase - 60 * i + 4, marks[i]);
}

// The thermostat's switch, clipped to the tube at 22 degrees.
void thermostatSwitch(QPainter& p, int right, int y)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(230, 230, 200));
    p.drawRoundedRect(QRectF(right - 24.5, y - 8.5, 20, 17), 3, 3);
    p.setPen(QPen(draw::kWire, 1.5));
    p.setBrush(draw::kWire);
    p.drawEllipse(QPointF(right - 19, y + 3), 1.5, 1.5);
    p.drawEllipse(QPointF(right - 10, y + 3), 1.5, 1.5);
    p.drawLine(QPointF(right - 19, y + 3), QPointF(right - 9, y - 3));
    p.setRenderHint(QPainter::Antialiasing, false);
}

} // namespace

HeaterWindow::HeaterWindow(Machine& machine, QWidget* parent)
    : DevicePictureWindow(machine, PeripheralWindow::Heater, 5, kTeal, QSize(200, 201), QSize(200, 200), parent)
{
    drawBackground();
    labelIO = addPortLabel(kLabelLeft, kLabelTop);
    labelOnOff = new QLabel(this);
    labelOnOff->setFont(draw::captionFont(13));
    labelOnOff->setGeometry(92, 46, 44, 20);
    labelOnOff->setAutoFillBackground(false);
    keepZoomed(labelOnOff);
    deviceChanged();
}

void HeaterWindow::drawBackground()
{
    QPainter p;
    draw::beginExact(p, picture_);
    p.setFont(draw::captionFont(13));
    p.setPen(Qt::white);
    p.drawText(8, 16, "Port 03");

    const int msb = draw::bitCentreX(kLabelLeft, 0), lsb = draw::bitCentreX(kLabelLeft, 7);
    draw::wire(p, {{msb, 80}, {msb, kTerminalY}});
    draw::wire(p, {{kColumnX - 30, kSwitchY}, {lsb, kSwitchY}, {lsb, kTerminalY}});
    heaterBlock(p, 14, 36, 68, 46);
    thermometer(p);
    thermostatSwitch(p, kColumnX - 5, kSwitchY);
    draw::terminalStrip(p, kLabelLeft, kTerminalY, QColor(255, 255, 0));

    // The reading's window: the model writes into it from the first tick on.
    p.setFont(temperatureFont());
    const QFontMetrics fm(p.font());
    p.setPen(QColor(0, 70, 70));
    p.setBrush(Qt::white);
    p.drawRect(kTextX - 3, kTextY - 3, fm.horizontalAdvance("   40.00 C   ") + 5, fm.height() + 5);
}

void HeaterWindow::deviceChanged()
{
    const Heater& heater = machine_.ports().heater();
    labelIO->setText(QString::fromStdString(binaryText(heater.labelByte)));
    if (heater.everSwitched) {
        QPalette pal = labelOnOff->palette();
        pal.setColor(QPalette::WindowText, heater.heaterOn ? QColor(255, 255, 0) : QColor(Qt::black));
        pal.setColor(QPalette::Window, heater.heaterOn ? QColor(255, 0, 0) : palette().color(QPalette::Button));
        labelOnOff->setPalette(pal);
        labelOnOff->setAutoFillBackground(true);
        labelOnOff->setText(heater.heaterOn ? "  ON" : "  OFF");
    }
    // The labels repaint themselves; the picture changes only with the temperature,
    // which only a model tick moves (an OUT 03 comes far more often at a fast clock).
    if (heater.everTicked && heater.temperature != drawnTemperature_) {
        drawThermometer();
        drawnTemperature_ = heater.temperature;
        update();
    }
    stateSummaryChanged();
}

void HeaterWindow::redraw()
{
    // An earlier state may be one from before the first switch or the first tick: the
    // label blank, the tube empty and the reading's window white.
    picture_.fill(kTeal);
    drawBackground();
    drawnTemperature_ = -1.0;
    labelOnOff->setText(QString());
    labelOnOff->setAutoFillBackground(false);
    deviceChanged();
    update();
}

void HeaterWindow::drawThermometer()
{
    const Heater& heater = machine_.ports().heater();
    QPainter p;
    draw::beginExact(p, picture_);
    // Two pixels wide on x 169..170: first the empty tube, then h rows of red above
    // the zero mark.
    p.fillRect(kColumnX - 1, kColumnTop + 1, 2, kColumnBase - kColumnTop, Qt::white);
    const int h = heater.columnHeight();
    p.fillRect(kColumnX - 1, kColumnBase - h + 1, 2, h, QColor(255, 0, 0));
    p.setFont(temperatureFont());
    draw::textAt(p, kTextX, kTextY, QString::fromStdString(heater.temperatureText()), Qt::black, Qt::white);
}

QString HeaterWindow::stateSummary() const
{
    return QString::fromStdString(heaterSummary(machine_.ports().heater()));
}

} // namespace bytebench

// Placeholder pictures: each window has its caption, colour and size; the device
// drawings replace this file.
#include "workbench/devices/DeviceWindows.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "machine/Machine.h"

namespace bytebench {

// CustomizeWindowHint turns off the default title bar buttons, leaving the title and the close
// button asked for here.
PeripheralWindowBase::PeripheralWindowBase(Machine& machine, PeripheralWindow id, int helpContext, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint),
      machine_(machine), id_(id), helpContext_(helpContext)
{
}

// Ignoring the event keeps Qt from closing the window, so it is only hidden and can be shown again
// with its state. The signal carries the id so that a listener can tell which window went.
void PeripheralWindowBase::closeEvent(QCloseEvent* event)
{
    event->ignore();
    hide();
    emit closedByUser(id_);
}

// A help context of 0 means the window has no help of its own: F1 then takes the ordinary path,
// like every other key.
void PeripheralWindowBase::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && helpContext_ > 0) {
        emit helpRequested(helpContext_);
        return;
    }
    QWidget::keyPressEvent(event);
}

namespace {
// Gives a device window its caption, background and fixed size. Without autoFillBackground the
// palette colour might not be painted.
void frame(QWidget* w, const char* caption, QColor colour, int width, int height)
{
    w->setWindowTitle(caption);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
    w->setFixedSize(width, height);
}
} // namespace

struct TrafficLightsWindow::Impl { QImage image{200, 200, QImage::Format_RGB32}; };
// The 3 is the help context sent on F1, and the id is what closedByUser() reports.
TrafficLightsWindow::TrafficLightsWindow(Machine& m, QWidget* parent)
    : PeripheralWindowBase(m, PeripheralWindow::TrafficLights, 3, parent), d_(new Impl)
{
    frame(this, "Traffic Lights on Port One", QColor(128, 128, 0), 200, 199);
}
// Only asks for a repaint; Qt merges requests made before the next paint event into one.
void TrafficLightsWindow::deviceChanged() { update(); }
// The reference points into d_, so it must not be kept longer than the window.
const QImage& TrafficLightsWindow::picture() const { return d_->image; }

struct SevenSegmentWindow::Impl { QImage image{200, 200, QImage::Format_RGB32}; };
SevenSegmentWindow::SevenSegmentWindow(Machine& m, QWidget* parent)
    : PeripheralWindowBase(m, PeripheralWindow::SevenSegment, 2, parent), d_(new Impl)
{
    frame(this, "Seven Segment Displays", QColor(0, 128, 0), 199, 205);
}
void SevenSegmentWindow::deviceChanged() { update(); }
const QImage& SevenSegmentWindow::picture() const { return d_->image; }

struct HeaterWindow::Impl { QImage image{200, 200, QImage::Format_RGB32}; };
HeaterWindow::HeaterWindow(Machine& m, QWidget* parent)
    : PeripheralWindowBase(m, PeripheralWindow::Heater, 5, parent), d_(new Impl)
{
    frame(this, "Heater and Thermostat", QColor(0, 128, 128), 200, 201);
}
void HeaterWindow::deviceChanged() { update(); }
const QImage& HeaterWindow::picture() const { return d_->image; }

struct MazeWindow::Impl { QImage image{200, 271, QImage::Format_RGB32}; };
// Image and client area are the same size here, 200 by 271.
MazeWindow::MazeWindow(Machine& m, QWidget* parent)
    : PeripheralWindowBase(m, PeripheralWindow::Maze, 6, parent), d_(new Impl)
{
    frame(this, "Snake and Maze", QColor(0, 255, 0), 200, 271);
}
void MazeWindow::deviceChanged() { update(); }
const QImage& MazeWindow::picture() const { return d_->image; }

struct StepperWindow::Impl { QImage image{200, 218, QImage::Format_RGB32}; };
StepperWindow::StepperWindow(Machine& m, QWidget* parent)
    : PeripheralWindowBase(m, PeripheralWindow::Stepper, 7, parent), d_(new Impl)
{
    frame(this, "Stepper Motor - Port 5", QColor(0, 0, 0), 200, 218);
}
void StepperWindow::deviceChanged() { update(); }
const QImage& StepperWindow::picture() const { return d_->image; }

// Sized with resize() rather than through frame(), so its size is not fixed.
VduWindow::VduWindow(Machine& m, QWidget* parent) : PeripheralWindowBase(m, PeripheralWindow::Vdu, 4, parent)
{
    setWindowTitle("VDU C0..FF");
    resize(200, 90);
}
void VduWindow::refresh() { update(); }

// Two placements serve three tabs: source belongs to tab 2, normal to tabs 0 and 1.
struct RamViewWindow::Impl {
    int tab = 0;
    QRect normal{265, 134, 375, 300};
    QRect source{0, 134, 640, 300};
};
// Help context 0 makes keyPressEvent() pass F1 on instead of emitting helpRequested().
RamViewWindow::RamViewWindow(Machine& m, QWidget* parent)
    : PeripheralWindowBase(m, PeripheralWindow::RamView, 0, parent), d_(new Impl)
{
    setWindowTitle("RAM Hexadecimal View");
    setGeometry(265, 135, 375, 301);
}
void RamViewWindow::refresh() { update(); }
int RamViewWindow::currentTab() const { return d_->tab; }
// The tab must be 0 to 2, because it indexes kCaptions directly. Choosing tab 2 with the initial
// placements moves the window to (0, 134) and makes it 640 by 300. The position it leaves is not
// saved, so a caller that wants it back must store it first through a placement setter.
void RamViewWindow::selectTab(int tab)
{
    static const char* const kCaptions[] = {"RAM Hexadecimal View", "RAM ASCII View", "RAM SourceCode View"};
    d_->tab = tab;
    const QRect& r = tab == 2 ? d_->source : d_->normal;
    move(r.x(), r.y());
    resize(r.width(), r.height());
    setWindowTitle(kCaptions[tab]);
    update();
}
QRect RamViewWindow::normalPlacement() const { return d_->normal; }
QRect RamViewWindow::sourcePlacement() const { return d_->source; }
// Only stores the rectangle; the window takes it up at the next selectTab() for tab 0 or 1.
void RamViewWindow::setNormalPlacement(const QRect& r) { d_->normal = r; }
void RamViewWindow::setSourcePlacement(const QRect& r) { d_->source = r; }

} // namespace bytebench

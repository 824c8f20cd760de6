#pragma once
// The device windows, the VDU and the RAM view. Each is created once, hidden, and only
// shown and hidden afterwards; what it paints it reads from the core's device models.
#include <QImage>
#include <QRect>
#include <QWidget>

#include "machine/Frontend.h"

class QCloseEvent;
class QKeyEvent;
class QLabel;
class QTabBar;
class QTimer;

namespace bytebench {

class Machine;

// Common frame of every peripheral window: stays on top, a close box only hides it and
// tells the main window, F1 asks for the window's help context.
class PeripheralWindowBase : public QWidget {
    Q_OBJECT
public:
    PeripheralWindowBase(Machine& machine, PeripheralWindow id, int helpContext, QWidget* parent);
    PeripheralWindow windowId() const { return id_; }
    int helpContext() const { return helpContext_; }

signals:
    void closedByUser(bytebench::PeripheralWindow window);
    void helpRequested(int contextNumber);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    Machine& machine_;

private:
    PeripheralWindow id_;
    int helpContext_;
};

// Port 01. Caption "Traffic Lights on Port One", olive, 200 x 199 client area.
class TrafficLightsWindow : public PeripheralWindowBase {
    Q_OBJECT
public:
    TrafficLightsWindow(Machine& machine, QWidget* parent = nullptr);
    void deviceChanged();             // after an OUT 01
    const QImage& picture() const;    // the persistent 200 x 200 picture
private:
    struct Impl;
    Impl* d_;
};

// Port 02. Caption "Seven Segment Displays", green, 199 x 205.
class SevenSegmentWindow : public PeripheralWindowBase {
    Q_OBJECT
public:
    SevenSegmentWindow(Machine& machine, QWidget* parent = nullptr);
    void deviceChanged();
    const QImage& picture() const;
private:
    struct Impl;
    Impl* d_;
};

// Port 03. Caption "Heater and Thermostat", teal, 200 x 201.
class HeaterWindow : public PeripheralWindowBase {
    Q_OBJECT
public:
    HeaterWindow(Machine& machine, QWidget* parent = nullptr);
    void deviceChanged();             // after an OUT 03 or a model tick
    const QImage& picture() const;
private:
    struct Impl;
    Impl* d_;
};

// Port 04. Caption "Snake and Maze", lime, 200 x 271.
class MazeWindow : public PeripheralWindowBase {
    Q_OBJECT
public:
    MazeWindow(Machine& machine, QWidget* parent = nullptr);
    void deviceChanged();
    const QImage& picture() const;
private:
    struct Impl;
    Impl* d_;
};

// Port 05. Caption "Stepper Motor - Port 5", black, 200 x 218.
class StepperWindow : public PeripheralWindowBase {
    Q_OBJECT
public:
    StepperWindow(Machine& machine, QWidget* parent = nullptr);
    void deviceChanged();
    const QImage& picture() const;
private:
    struct Impl;
    Impl* d_;
};

// Cells C0..FF as 4 rows of 16 characters. Caption "VDU C0..FF", resizable.
class VduWindow : public PeripheralWindowBase {
    Q_OBJECT
public:
    VduWindow(Machine& machine, QWidget* parent = nullptr);
    void refresh();                   // repaint after a step or a reset
};

// All 256 cells with IP and SP marked; three tabs and two placements.
class RamViewWindow : public PeripheralWindowBase {
    Q_OBJECT
public:
    RamViewWindow(Machine& machine, QWidget* parent = nullptr);
    void refresh();
    int currentTab() const;
    // The hidden X/Y/Z buttons of the main window: tab, placement, caption, redraw.
    void selectTab(int tab);
    QRect normalPlacement() const;    // x = left, y = top, outer width and height
    QRect sourcePlacement() const;
    void setNormalPlacement(const QRect& r);
    void setSourcePlacement(const QRect& r);
private:
    struct Impl;
    Impl* d_;
};

} // namespace bytebench

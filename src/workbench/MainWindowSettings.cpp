// Reading the settings at the first activation and writing them at exit. Window places
// are the outer top-left corner and the window's size; a place on no screen at all is
// brought onto one.
#include <QCheckBox>

#include "machine/Machine.h"
#include "workbench/ConfigurationPage.h"
#include "workbench/IniFile.h"
#include "workbench/KeyboardWindow.h"
#include "workbench/MainWindow.h"
#include "workbench/ScreenPlacement.h"
#include "workbench/devices/DeviceWindows.h"

namespace bytebench {

namespace {

const QString kTop = QStringLiteral("Top");
const QString kLeft = QStringLiteral("Left");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");

struct DeviceSection {
    PeripheralWindow window;
    const char* section;
};

// In the order they are read and written.
constexpr DeviceSection kDeviceSections[] = {
    {PeripheralWindow::TrafficLights, "TLight"}, {PeripheralWindow::SevenSegment, "SevSeg"},
    {PeripheralWindow::Stepper, "Stepper"},      {PeripheralWindow::Maze, "Maze"},
    {PeripheralWindow::Heater, "Heat"},
};

struct Place {
    int top, left, width, height;
};

Place readPlace(const IniFile& ini, const QString& section, const QStringList& keys, Place defaults)
{
    return {ini.readInteger(section, keys[0], defaults.top), ini.readInteger(section, keys[1], defaults.left),
            ini.readInteger(section, keys[2], defaults.width), ini.readInteger(section, keys[3], defaults.height)};
}

void applyPlace(QWidget* w, Place p)
{
    w->resize(p.width, p.height);
    w->move(ontoVisibleScreen({p.left, p.top}, w->size()));
}

// An interval of 0 or less would have a timer fire on every pass of the event loop;
// the default stands in for it, and is what is written back.
int positiveOr(int stored, int defaultValue)
{
    return stored > 0 ? stored : defaultValue;
}

void writePlace(IniFile& ini, const QString& section, const QStringList& keys, const QRect& r)
{
    ini.writeInteger(section, keys[0], r.y());
    ini.writeInteger(section, keys[1], r.x());
    ini.writeInteger(section, keys[2], r.width());
    ini.writeInteger(section, keys[3], r.height());
}

QRect placeOf(const QWidget* w)
{
    return QRect(w->pos(), w->size());
}

} // namespace

void MainWindow::readSettings()
{
    const IniFile& ini = *settingsFile_;
    const QStringList windowKeys{kTop, kLeft, kWidth, kHeight};

    applyPlace(this, readPlace(ini, QStringLiteral("MainWindow"), windowKeys, {0, 0, 640, 480}));
    // The keyboard window has a fixed size: its stored size is only carried through.
    const Place keyb = readPlace(ini, QStringLiteral("KeybWindow"), windowKeys, {18, 204, 436, 66});
    keyboardWindow_->setStoredSize({keyb.width, keyb.height});
    keyboardWindow_->move(ontoVisibleScreen({keyb.left, keyb.top}, keyboardWindow_->size()));

    RamViewWindow* ram = ramView();
    const QString ramSection = QStringLiteral("RamHexWindow");
    // The RAM view keeps its placements as outer rectangles.
    const Place normal = readPlace(
        ini, ramSection,
        {QStringLiteral("normalT"), QStringLiteral("normalL"), QStringLiteral("normalW"), QStringLiteral("normalH")},
        {134, 265, 375, 300});
    const QSize normalSize(normal.width, normal.height);
    ram->applyPlacement(QRect(ontoVisibleScreen({normal.left, normal.top}, normalSize), normalSize));
    ram->setNormalPlacement(ram->frameGeometry());
    const Place source = readPlace(
        ini, ramSection,
        {QStringLiteral("sourceT"), QStringLiteral("sourceL"), QStringLiteral("sourceW"), QStringLiteral("sourceH")},
        {134, 0, 640, 300});
    const QSize sourceSize(source.width, source.height);
    ram->setSourcePlacement(QRect(ontoVisibleScreen({source.left, source.top}, sourceSize), sourceSize));

    applyPlace(peripheral(PeripheralWindow::Vdu),
               readPlace(ini, QStringLiteral("Vdu"), windowKeys, {390, 440, 200, 90}));

    // By default each device window's lower right corner stands at (640, 480).
    for (const DeviceSection& d : kDeviceSections) {
        QWidget* w = peripheral(d.window);
        const QString section = QString::fromLatin1(d.section);
        const int top = ini.readInteger(section, kTop, 480 - w->height());
        const int left = ini.readInteger(section, kLeft, 640 - w->width());
        w->move(ontoVisibleScreen({left, top}, w->size()));
    }

    machine_->setClockInterval(
        positiveOr(ini.readInteger(QStringLiteral("CPU_Clock"), QStringLiteral("Interval"), 1000), 1000));
    // Ticking a box runs its handler, which stores the same value again.
    configuration_->checkBoxCLO()->setChecked(
        ini.readBool(QStringLiteral("OneWindowAtATime"), QStringLiteral("Show"), true));
    onePeripheralAtATime_ = configuration_->checkBoxCLO()->isChecked();
    machine_->setOnePeripheralAtATime(onePeripheralAtATime_);
    configuration_->checkBoxPrintPause()->setChecked(
        ini.readBool(QStringLiteral("PrintPause"), QStringLiteral("Pause"), false));
    printPause_ = configuration_->checkBoxPrintPause()->isChecked();

    // The timer keeps a stored interval that is not whole seconds; the track bar
    // shows the whole seconds, 1 to 10.
    machine_->setHardwareTimerInterval(
        positiveOr(ini.readInteger(QStringLiteral("HW_Timer"), QStringLiteral("Interval"), 5000), 5000));
    configuration_->showHardwareTimerInterval(machine_->hardwareTimerInterval());

    readZoomSetting(ini);

    firstActivation_ = false;
}

bool MainWindow::writeSettings()
{
    IniFile& ini = *settingsFile_;
    const QStringList windowKeys{kTop, kLeft, kWidth, kHeight};

    writePlace(ini, QStringLiteral("MainWindow"), windowKeys, placeOf(this));
    writePlace(ini, QStringLiteral("KeybWindow"), windowKeys,
               QRect(keyboardWindow_->pos(), keyboardWindow_->storedSize()));
    const QString ramSection = QStringLiteral("RamHexWindow");
    writePlace(
        ini, ramSection,
        {QStringLiteral("normalT"), QStringLiteral("normalL"), QStringLiteral("normalW"), QStringLiteral("normalH")},
        ramView()->normalPlacement());
    writePlace(
        ini, ramSection,
        {QStringLiteral("sourceT"), QStringLiteral("sourceL"), QStringLiteral("sourceW"), QStringLiteral("sourceH")},
        ramView()->sourcePlacement());
    writePlace(ini, QStringLiteral("Vdu"), windowKeys, placeOf(peripheral(PeripheralWindow::Vdu)));
    for (const DeviceSection& d : kDeviceSections) {
        const QWidget* w = peripheral(d.window);
        ini.writeInteger(QString::fromLatin1(d.section), kTop, w->y());
        ini.writeInteger(QString::fromLatin1(d.section), kLeft, w->x());
    }
    ini.writeInteger(QStringLiteral("CPU_Clock"), QStringLiteral("Interval"), machine_->clockInterval());
    ini.writeInteger(QStringLiteral("HW_Timer"), QStringLiteral("Interval"), machine_->hardwareTimerInterval());
    ini.writeBool(QStringLiteral("OneWindowAtATime"), QStringLiteral("Show"), onePeripheralAtATime_);
    ini.writeBool(QStringLiteral("PrintPause"), QStringLiteral("Pause"), printPause_);
    writeZoomSetting(ini);
    return ini.save();
}

} // namespace bytebench

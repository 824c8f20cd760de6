// Reading the settings at the first activation and writing them at exit. Window places
// are outer places, frame included (WindowPlacement); a stored place the user could not
// reach, or of an unusable size, is brought onto a screen first (ScreenPlacement).
#include <QCheckBox>
#include <QFileInfo>

#include "machine/Machine.h"
#include "workbench/ConfigurationPage.h"
#include "workbench/DesktopFont.h"
#include "workbench/ExercisePanel.h"
#include "workbench/IniFile.h"
#include "workbench/KeyboardWindow.h"
#include "workbench/MainWindow.h"
#include "workbench/RecentFiles.h"
#include "workbench/ScreenPlacement.h"
#include "workbench/SourceDocument.h"
#include "workbench/WindowPlacement.h"
#include "workbench/Zoom.h"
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

ScreenRect outerOf(Place p)
{
    return {p.left, p.top, p.width, p.height};
}

// A default size for a zoomed view: its client area scaled, all but fixedTop pixels at
// its top (the frame, unknown yet, is taken as scaled with it).
Place zoomedDefault(Place p, double scale, int fixedTop)
{
    return {p.top, p.left, qRound(p.width * scale), fixedTop + qRound((p.height - fixedTop) * scale)};
}

void applyPlace(QWidget* w, Place p)
{
    setOuterGeometry(w, reachablePlace(w, outerOf(p)));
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
    return outerGeometry(w);
}

} // namespace

void MainWindow::readSettings()
{
    const IniFile& ini = *settingsFile_;
    const QStringList windowKeys{kTop, kLeft, kWidth, kHeight};

    // The zoom first: stored places are those of its windows, and the device windows
    // are placed by their zoomed sizes.
    readZoomSetting(ini);
    const double textScale = zoom::textScale(0, zoomLevel_) * desktopFontScale();
    const double vduScale = zoom::pictureFactor(zoomLevel_);
    const int ramTop = RamViewWindow::kPanelHeight;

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
        zoomedDefault({134, 265, 375, 300}, textScale, ramTop));
    ram->applyPlacement(reachablePlace(ram, outerOf(normal)));
    ram->setNormalPlacement(outerGeometry(ram));
    const Place source = readPlace(
        ini, ramSection,
        {QStringLiteral("sourceT"), QStringLiteral("sourceL"), QStringLiteral("sourceW"), QStringLiteral("sourceH")},
        zoomedDefault({134, 0, 640, 300}, textScale, ramTop));
    ram->setSourcePlacement(reachablePlace(ram, outerOf(source)));

    applyPlace(peripheral(PeripheralWindow::Vdu),
               readPlace(ini, QStringLiteral("Vdu"), windowKeys, zoomedDefault({390, 440, 200, 90}, vduScale, 0)));

    // By default each device window's lower right corner stands at (640, 480). Its frame
    // is only known once it is shown: that is when the corner is put exactly in place.
    const QPoint corner(640, 480);
    for (const DeviceSection& d : kDeviceSections) {
        QWidget* w = peripheral(d.window);
        const QString section = QString::fromLatin1(d.section);
        const QRect guess = outerGeometry(w);
        int top = 0;
        int left = 0;
        const bool hasTop = IniFile::parseInteger(ini.readString(section, kTop), &top);
        const bool hasLeft = IniFile::parseInteger(ini.readString(section, kLeft), &left);
        if (!hasTop && !hasLeft) {
            setOuterBottomRight(w, corner);
            continue;
        }
        if (!hasTop)
            top = corner.y() - guess.height();
        if (!hasLeft)
            left = corner.x() - guess.width();
        setOuterPosition(w, ontoVisibleScreen({left, top}, guess.size()));
    }

    machine_->ports().setClockInterval(
        positiveOr(ini.readInteger(QStringLiteral("CPU_Clock"), QStringLiteral("Interval"), 1000), 1000));
    // Ticking a box runs its handler, which stores the same value again.
    configuration_->checkBoxCLO()->setChecked(
        ini.readBool(QStringLiteral("OneWindowAtATime"), QStringLiteral("Show"), true));
    onePeripheralAtATime_ = configuration_->checkBoxCLO()->isChecked();
    machine_->ports().setOnePeripheralAtATime(onePeripheralAtATime_);
    configuration_->checkBoxPrintPause()->setChecked(
        ini.readBool(QStringLiteral("PrintPause"), QStringLiteral("Pause"), false));
    printPause_ = configuration_->checkBoxPrintPause()->isChecked();

    // The timer keeps a stored interval that is not whole seconds; the track bar
    // shows the whole seconds, 1 to 10.
    machine_->ports().setHardwareTimerInterval(
        positiveOr(ini.readInteger(QStringLiteral("HW_Timer"), QStringLiteral("Interval"), 5000), 5000));
    configuration_->showHardwareTimerInterval(machine_->ports().hardwareTimerInterval());

    recentFiles_->read(ini);
    readLastWork(ini);
    firstActivation_ = false;
}

void MainWindow::readLastWork(const IniFile& ini)
{
    lastFile_ = ini.readString(kLastWorkSection, QStringLiteral("File"));
    lastExercise_ = ini.readString(kLastWorkSection, QStringLiteral("Exercise"));
}

void MainWindow::writeLastWork(IniFile& ini) const
{
    const QString file = document_->fileName() == SourceDocument::kUntitled
                             ? QString()
                             : QFileInfo(document_->fileName()).absoluteFilePath();
    const QString exercise = exercisePanel_->openExercisePath();
    if (file.isEmpty() && exercise.isEmpty() && ini.readString(kLastWorkSection, QStringLiteral("File")).isNull())
        return;
    ini.writeString(kLastWorkSection, QStringLiteral("File"), file);
    ini.writeString(kLastWorkSection, QStringLiteral("Exercise"), exercise);
}

void MainWindow::restoreLastWork()
{
    // A file named on the command line is what the user asked for now.
    if (!arguments_.isEmpty() || lastFile_.isEmpty() || !document_->restoreFile(lastFile_))
        document_->loadCommandLine(arguments_);
    if (!lastExercise_.isEmpty() && QFileInfo(lastExercise_).isFile())
        exercisePanel_->openExercise(lastExercise_, ExercisePanel::Starter::Keep);
}

bool MainWindow::writeSettings()
{
    IniFile& ini = *settingsFile_;
    const QStringList windowKeys{kTop, kLeft, kWidth, kHeight};

    // The window's own place: without the room a docked exercise panel takes.
    QRect own = placeOf(this);
    own.setWidth(own.width() - exercisePanel_->roomInWindow());
    writePlace(ini, QStringLiteral("MainWindow"), windowKeys, own);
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
        const QRect place = outerGeometryToStore(peripheral(d.window));
        ini.writeInteger(QString::fromLatin1(d.section), kTop, place.y());
        ini.writeInteger(QString::fromLatin1(d.section), kLeft, place.x());
    }
    ini.writeInteger(QStringLiteral("CPU_Clock"), QStringLiteral("Interval"), machine_->ports().clockInterval());
    ini.writeInteger(QStringLiteral("HW_Timer"), QStringLiteral("Interval"), machine_->ports().hardwareTimerInterval());
    ini.writeBool(QStringLiteral("OneWindowAtATime"), QStringLiteral("Show"), onePeripheralAtATime_);
    ini.writeBool(QStringLiteral("PrintPause"), QStringLiteral("Pause"), printPause_);
    writeZoomSetting(ini);
    recentFiles_->write(ini);
    writeLastWork(ini);
    return ini.save();
}

} // namespace bytebench

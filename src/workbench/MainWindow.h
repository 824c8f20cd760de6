#pragma once
// The main window: the top panel, the notebook with the source editor, the list file
// and the configuration page, the menus, and every device window. It carries out no
// machine logic: commands go to the Machine, and what the Machine reports comes back
// through the Frontend interface and is shown here.
#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "debugger/Rewind.h"
#include "machine/Frontend.h"
#include "machine/Timeline.h"
#include "processor/VirtualRun.h"

class QAction;
class QPlainTextEdit;
class QTabWidget;
class QMenu;
class QTimer;

namespace bytebench {

class ClockReadout;
class ConfigurationPage;
class DebugController;
class ExercisePanel;
class HelpWindow;
class TextPrinter;
class Dialogs;
class IniFile;
class KeyboardWindow;
class ListFileView;
class RecentFiles;
class Machine;
class PeripheralWindowBase;
class RamViewWindow;
class SourceDocument;
class SourceEditor;
class TopPanel;
class AboutBox;

struct WorkbenchOptions {
    QString settingsPath;       // empty: the program's name with ".INI", in the current directory
    QStringList arguments;      // the command line after the program's name
    Dialogs* dialogs = nullptr; // not owned; null: the real message boxes and file dialogs
    QString recoveryFolder;     // empty: RecoveryFolder::defaultFolder(), the user's state folder
    // The moments of the timers' ticks, in ns from the window's making. Empty: the
    // monotonic clock. A test gives a virtual one, read whenever a timer wakes the window.
    std::function<qint64()> clock;
};

enum class MenuCommand {
    FileNew,
    FileOpen,
    FileSave,
    FileSaveAs,
    FilePrintSource,
    FilePrintList,
    FilePrintSetup,
    FileExit,
    EditCopy,
    EditCut,
    EditPaste,
    EditUndo,
    EditRedo,
    EditFind,
    EditFindNext,
    EditFindPrevious,
    EditGoToLine,
    ViewVdu,
    ViewTrafficLights,
    ViewSevenSegment,
    ViewHeater,
    ViewMaze,
    ViewStepper,
    ViewRam,
    HelpContents,
    HelpAbout,
};
inline constexpr int kMenuCommandCount = static_cast<int>(MenuCommand::HelpAbout) + 1;

class MainWindow : public QMainWindow, public Frontend {
    Q_OBJECT
public:
    explicit MainWindow(const WorkbenchOptions& options = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    Machine& machine() { return *machine_; }
    TopPanel* topPanel() const { return topPanel_; }
    SourceEditor* memoSource() const { return memoSource_; }
    ListFileView* memoList() const { return memoList_; }
    QTabWidget* tabbedNotebook() const { return tabbedNotebook_; }
    ConfigurationPage* configurationPage() const { return configuration_; }
    KeyboardWindow* keyboardWindow() const { return keyboardWindow_; }
    RamViewWindow* ramView() const;
    PeripheralWindowBase* peripheral(PeripheralWindow w) const { return peripherals_[static_cast<std::size_t>(w)]; }
    SourceDocument* document() const { return document_.get(); }
    IniFile& settingsFile() const { return *settingsFile_; }
    QAction* action(MenuCommand c) const { return actions_[static_cast<std::size_t>(c)]; }
    QTimer* timerCPU() const { return timerCPU_; }
    QTimer* timerHW() const { return timerHW_; }
    QTimer* heaterTimer() const { return heaterTimer_; }
    QTimer* timerStatusClear() const { return timerStatusClear_; }
    bool printPause() const { return printPause_; }
    // Both made on first use.
    HelpWindow* helpWindow();
    // A window of the main window's that would cover the device windows where the window
    // manager puts it (help): beside the main window where the screen has room.
    void placeBesideMainWindow(QWidget* window) const;
    TextPrinter& printer();
    bool firstActivationDone() const { return !firstActivation_; }

    // Zoom of the editor and list text for a projector: steps of a quarter of the
    // usual size, from kZoomMin to kZoomMax; 0 is the usual size. Kept in the
    // settings file under "Zoom" "Level".
    static constexpr int kZoomMin = -1;
    static constexpr int kZoomMax = 8;
    int zoomLevel() const { return zoomLevel_; }
    void setZoomLevel(int level);
    QAction* zoomAction(int which) const { return zoomActions_[static_cast<std::size_t>(which)]; }

    static QString defaultSettingsPath();
    DebugController* debugController() const { return debug_.get(); }
    ClockReadout* clockReadout() const { return clockReadout_; }
    ExercisePanel* exercisePanel() const { return exercisePanel_; }
    RecentFiles* recentFiles() const { return recentFiles_; }
    // The section of the settings file that says what was open at the last exit.
    static inline const QString kLastWorkSection = QStringLiteral("LastWork");
    // Runs `move`, which winds the machine back or forward (true: it moved), and then
    // shows the state it stands in as a whole: every view and device picture is drawn
    // again from the machine, as nothing shown step by step can be trusted.
    void showRestored(const std::function<bool()>& move);

signals:
    // Hooks for the help system: F1 with the editor's selection (empty: contents),
    // Help Contents, and F1 in a device window with its context number.
    void helpForSelection(const QString& selection);
    void helpContents();
    void helpContext(int contextNumber);
    // F1 in a tool window that has a help topic but no context number (the RAM view).
    void helpTopic(const QString& topicId);
    // The Stop command (button, Esc), whether or not the machine was running.
    void stopCommanded();
    // The window is closing for good (its close was not refused).
    void closing();

public slots:
    // Command buttons.
    void buttonEditClick();
    void buttonAssembleClick();
    void buttonStepClick();
    void resumeFromRewind(); // Run or Continue: from a rewound step, with its timer phase
    void buttonRunClick();
    void buttonStopClick();
    void buttonContinuousClick();
    void buttonResetClick();
    void buttonSlowClick();
    void buttonFastClick();
    void buttonShowRamClick();
    void buttonShowRamHexClick();
    void buttonShowRamASCIIClick();
    void buttonShowRamSourceClick();
    // Menus.
    void menuFileNewClick();
    void menuFileOpenClick();
    void menuFileSaveClick();
    void menuFileSaveAsClick();
    void menuFilePrintSourceClick();
    void menuFilePrintListClick();
    void menuFilePrintSetupClick();
    void menuFileExitClick();
    void menuEditCopyClick();
    void menuEditCutClick();
    void menuEditPasteClick();
    // MainWindowEdit.cpp
    void menuEditUndoClick();
    void menuEditRedoClick();
    void menuEditFindClick();
    void menuEditFindNextClick();
    void menuEditFindPreviousClick();
    void menuEditGoToLineClick();
    void menuHelpContentsClick();
    void menuHelpAboutClick();
    void showPeripheral(bytebench::PeripheralWindow w);
    // F1 in the main window.
    void contextHelp();

    // Frontend.
public:
    std::string sourceText() override;
    bool saveSource() override;
    void setEditorReadOnly(bool readOnly) override;
    void showSourcePage() override;
    void assemblyFinished() override;
    void listCleared() override;
    void listLineAppended(int index) override;
    void listLineChanged(int index) override;
    void machineChanged(const Changes& changes) override;
    void peripheralVisibilityChanged(PeripheralWindow w, bool visible) override;
    void deviceChanged(Device d) override;
    void refreshViews() override;
    void clockIntervalChanged() override;
    void hardwareTimerIntervalChanged() override;
    void keyWaitStarted(KeyWait& wait) override;
    void keyWaitEnded() override;
    void divideByZero() override;
    void beep() override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createPanels();
    void createMenus();
    void createWindowKeys();
    void createTimers();
    void createPeripheralWindows();
    void connectCommands();
    void tabbedNotebookClick(int index);
    void firstActivation();
    // MainWindowClock.cpp
    void timerCPUTimer();
    void timerWoke(Timer timer);
    // The one slot where wall time becomes the scheduler's time.
    void clockWoke(Timer timer);
    Timeline::Moment clockNow() const;
    QTimer* wakeUpTimer(Timer timer) const;
    int periodMs(Timer timer) const;
    void rewindActionsChanged();
    void showWholeState();
    bool deferDisplay() const;
    void showDeferred();
    // After a run: the editor reads its text again, and a stop with no message is spoken.
    void tellReadersRunEnded(bool messageShown);
    void flushList();
    // MainWindowEdit.cpp: the last text looked for, and a search from the caret.
    void findText(bool backward);
    QString findWhat_;
    void readSettings();
    bool writeSettings();
    // The file and the exercise open at exit, opened again at the start.
    void readLastWork(const IniFile& ini);
    void writeLastWork(IniFile& ini) const;
    void restoreLastWork();
    void createZoomActions(QMenu* view);
    // resizeViews: the RAM view and the VDU grow or shrink with their content.
    void applyZoom(int level, bool resizeViews);
    void rezoomMainWindow();
    void readZoomSetting(const IniFile& ini);
    void writeZoomSetting(IniFile& ini) const;

    Dialogs* dialogs_ = nullptr;
    std::unique_ptr<Dialogs> ownDialogs_;
    std::unique_ptr<IniFile> settingsFile_;
    std::unique_ptr<Machine> machine_;
    std::unique_ptr<SourceDocument> document_;
    std::unique_ptr<DebugController> debug_; // after the machine: it goes first
    std::unique_ptr<Scheduler> scheduler_;   // in ns of clockNow(); after debug_: it asks its rewind
    QStringList arguments_;
    bool firstActivation_ = true;
    int zoomLevel_ = 0;
    std::array<QAction*, 3> zoomActions_{}; // in, out, reset
    // A view's place before zooming (at baseLevel), and the place zooming gave it: while
    // the view still has that place, the next zoom starts again from the base, so that
    // rounding and the screen's edge never make zooming in and out change a window.
    struct ZoomedView {
        QRect base;
        int baseLevel = 0;
        QRect placed;
    };
    std::array<ZoomedView, 3> zoomedViews_{}; // RAM view normal and source placements, VDU
    // The main window's place before zooming (at baseLevel) with the editor's whole
    // lines and columns then, and the client size zooming gave it: while it still has
    // that size, the next zoom starts again from the base.
    struct ZoomedMain {
        QRect base;
        int baseLevel = 0;
        int lines = 0;
        int columns = 0;
        QSize placed;
    };
    ZoomedMain zoomedMain_;
    bool onePeripheralAtATime_ = true;
    bool printPause_ = false;
    // Display changes of clock steps faster than a frame wait for the frame timer.
    static constexpr int kFrameMs = 16;
    static constexpr int kSourcePage = 0; // notebook pages
    static constexpr int kListPage = 1;
    static constexpr std::uint64_t kMaxCatchUp = 8; // clock ticks taken at once at most
    static constexpr Timeline::Moment kNsPerMs = 1000000;
    bool inClockTick_ = false;
    QElapsedTimer wallClock_;       // ns since the window was made
    std::function<qint64()> clock_; // instead of wallClock_ (WorkbenchOptions::clock)
    bool restoring_ = false;        // the machine is being wound back or forward
    bool viewsDeferred_ = false;
    Changes deferred_;
    bool readersHeardRun_ = false; // the last frame shown was of a run
    QTimer* frameTimer_ = nullptr;
    // The list view is filled in one go when a command's changes are shown: it holds
    // the first listShown_ lines of the machine's list, or is to be replaced whole.
    int listShown_ = 0;
    bool listReplace_ = false;
    bool listFlushQueued_ = false;

    TopPanel* topPanel_ = nullptr;
    ClockReadout* clockReadout_ = nullptr; // on the debugger's tool bar
    QTabWidget* tabbedNotebook_ = nullptr;
    SourceEditor* memoSource_ = nullptr;
    ListFileView* memoList_ = nullptr;
    ConfigurationPage* configuration_ = nullptr;
    std::array<QAction*, kMenuCommandCount> actions_{};
    QTimer* timerCPU_ = nullptr;
    QTimer* timerHW_ = nullptr;
    QTimer* timerStatusClear_ = nullptr;
    QTimer* heaterTimer_ = nullptr;
    std::array<PeripheralWindowBase*, kPeripheralWindowCount> peripherals_{};
    KeyboardWindow* keyboardWindow_ = nullptr;
    AboutBox* formAboutBox_ = nullptr;
    HelpWindow* helpWindow_ = nullptr;
    ExercisePanel* exercisePanel_ = nullptr;
    RecentFiles* recentFiles_ = nullptr;
    QString lastFile_, lastExercise_; // as read from the settings file
    std::unique_ptr<TextPrinter> printer_;
};

} // namespace bytebench

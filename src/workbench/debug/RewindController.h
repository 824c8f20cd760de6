#pragma once
// Stepping back in time in the workbench: the machine's run is recorded while it runs
// (debugger/Rewind), and the Debug menu's Step Back, Step Forward and Back to Previous
// Stop wind it back and forward. Recording can be turned off from the menu; the choice
// is kept in the settings file's [Rewind] section.
#include <QObject>
#include <array>
#include <optional>

#include "debugger/Rewind.h"

class QAction;
class QMenu;
class QToolBar;

namespace bytebench {

class MainWindow;
class SnakeTrail;

class RewindController : public QObject {
    Q_OBJECT
public:
    static inline const QString kSection = QStringLiteral("Rewind");
    static inline const QString kRecordingKey = QStringLiteral("Recording");
    enum class Command { StepBack, StepForward, BackToPreviousStop, Recording };

    RewindController(MainWindow& window, QMenu& menu, QToolBar& toolBar);
    ~RewindController() override;

    Rewind& rewind() { return rewind_; }
    QAction* action(Command c) const { return actions_[static_cast<std::size_t>(c)]; }

    void stepBack();
    void stepForward();
    void backToPreviousStop();
    void setRecording(bool on);

    // The Step button: with a recorded future, Step goes forward through it (true)
    // instead of executing the instruction live (false).
    bool stepReplays();
    bool woundBack() const { return rewind_.stepsBack() > 0; }
    // Enables the commands as the machine now stands.
    void updateActions();

private:
    static Rewind::Command coreCommand(Command c) { return static_cast<Rewind::Command>(c); }
    void createActions(QMenu& menu, QToolBar& toolBar);
    void perform(Command command);
    SnakeTrail* trail() const; // the maze window's, while it is up

    MainWindow& window_;
    Rewind rewind_;
    std::array<QAction*, 4> actions_{};
};

} // namespace bytebench

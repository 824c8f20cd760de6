#pragma once
// The exercise panel: a dock beside the editor, closed until an exercise is opened from
// the Exercise menu. It shows the exercise's description and its checks; while the
// program runs or steps, each check turns green or red as it is decided; the Check
// button marks the current source in the background exactly as `bytebench-cli check`
// does. While an exercise is open its [machine] clock and timer intervals are in force,
// so that the run the user watches is the run Check judges; the user's own intervals
// wait aside until it is closed (the panel or the window closed), and they are what the
// settings file keeps. Clicking a failed check selects the source line where it failed.
// The Stop command, closing the panel or the window and opening another exercise cancel
// a background Check: it then shows no verdicts, only a note that it was cancelled.
#include <QDockWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "exercise/Exercise.h"
#include "exercise/Marking.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QThread;

namespace bytebench {

namespace exercise {
class LiveChecks;
}

class MainWindow;

class ExercisePanel : public QDockWidget {
    Q_OBJECT
public:
    explicit ExercisePanel(MainWindow& window);
    ~ExercisePanel() override;

    // A decided check's row: dark text on light green or red, in every palette.
    static QColor verdictBackground(bool passed);
    static QColor verdictText() { return Qt::black; }
    // The text of a file that is no exercise, red that reads on `background`.
    static QColor errorColour(const QColor& background);

    // The file dialog of Open Exercise; tests replace it. Returns "" when cancelled.
    void setFileChooser(std::function<QString()> chooser) { chooseFile_ = std::move(chooser); }

    // Whether opening an exercise puts its starter in the editor (as a new document), or
    // keeps the document (the exercise open at the last exit, opened again).
    enum class Starter { Load, Keep };
    // Loads the exercise and shows the panel; false (and the error in the panel) when
    // the file is not a valid exercise.
    bool openExercise(const QString& path, Starter starter = Starter::Load);
    // The exercise shown in the open panel; empty when none is.
    QString openExercisePath() const;
    // Marks the editor's text in the background; checkFinished() when done.
    void checkProgram();
    // Ends a background Check at its next step. With wait, returns once its thread
    // has ended (the note is shown then); otherwise the note follows when it ends.
    void cancelCheck(bool wait);

    QMenu* menu() const { return menu_; }
    QListWidget* checkList() const { return checkList_; }
    QLabel* summary() const { return summary_; }
    QPushButton* checkButton() const { return checkButton_; }
    bool checking() const { return worker_ != nullptr; }
    // The width the docked panel adds to the main window (the panel and its separator);
    // 0 while it is closed or floats. The window's own width is its width without it.
    int roomInWindow() const;
    void setVisible(bool visible) override;

    static constexpr const char* kCancelledNote = "Check cancelled: no checks were decided.";

signals:
    void checkFinished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void checkEnded();
    // Every check undecided again, as for a program not yet run: another file was opened.
    void clearResults();
    // Fresh live checks of the exercise, between the machine and the window.
    void startLiveChecks();
    void menuOpenExerciseClick();
    void showLive();
    void showChecked();
    void paintItem(QListWidgetItem* item, const exercise::CheckResult& result, int sourcePos, int sourceLen);
    void itemClicked(QListWidgetItem* item);
    void scheduleLiveUpdate();
    // The exercise's intervals in force, the user's own kept aside (once: another exercise
    // taking the place of this one leaves them there).
    void putExerciseIntervalsInForce();
    void putUsersIntervalsBack();
    void setIntervals(int clockMs, int hwTimerMs);
    int separatorWidth() const; // between the window's own part and the docked panel
    void makeRoom();
    void giveRoomBack();

    MainWindow& window_;
    std::function<QString()> chooseFile_;
    QMenu* menu_ = nullptr;
    QLabel* title_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QListWidget* checkList_ = nullptr;
    QPushButton* checkButton_ = nullptr;
    QLabel* summary_ = nullptr;

    std::optional<exercise::Exercise> exercise_;
    QString exercisePath_;
    std::unique_ptr<exercise::LiveChecks> live_;
    bool liveUpdatePending_ = false;
    struct Intervals {
        int clockMs, hwTimerMs;
    };
    std::optional<Intervals> usersIntervals_; // set while the exercise's are in force
    bool roomGiven_ = false;                  // the main window was made wider for the docked panel
    int ownWidth_ = 0;                        // the window's width just before the panel was shown docked
    QThread* worker_ = nullptr;
    // The background Check's result and its cancel flag, shared with its thread.
    std::shared_ptr<exercise::SubmissionResult> marking_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    int checkRuns_ = 0;
    std::shared_ptr<exercise::SubmissionResult> checked_;
};

} // namespace bytebench

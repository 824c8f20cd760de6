#include "workbench/ExercisePanel.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "exercise/LiveChecks.h"
#include "machine/Machine.h"
#include "workbench/Accessibility.h"
#include "workbench/ConfigurationPage.h"
#include "workbench/Contrast.h"
#include "workbench/CoreText.h"
#include "workbench/FocusFrame.h"
#include "workbench/MainWindow.h"
#include "workbench/SourceDocument.h"
#include "workbench/SourceEditor.h"
#include "workbench/StatusLine.h"
#include "workbench/TopPanel.h"
#include "workbench/WindowPlacement.h"

namespace bytebench {

using exercise::CheckResult;
using exercise::Verdict;

namespace {

const QString kStartNote = QStringLiteral("Run or step the program to see the checks decided, or press Check.");
const QColor kPassed(170, 225, 170);
const QColor kFailed(240, 170, 170);
// At most this often the list follows a running program.
constexpr int kLiveRefreshMs = 50;

// What each list item remembers for a click: the start and length of its source range. A start of
// -1 means there is nothing to select.
enum Role { SourcePos = Qt::UserRole, SourceLen };

} // namespace

ExercisePanel::ExercisePanel(MainWindow& window) : QDockWidget(QStringLiteral("Exercise"), &window), window_(window)
{
    setObjectName(QStringLiteral("exercisePanel"));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    title_ = new QLabel(body);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    title_->setWordWrap(true);
    description_ = new QPlainTextEdit(body);
    description_->setReadOnly(true);
    description_->setAccessibleName(QStringLiteral("Exercise task"));
    description_->setMaximumHeight(160);
    checkList_ = new QListWidget(body);
    checkList_->setWordWrap(true);
    checkList_->setAccessibleName(QStringLiteral("Checks"));
    checkList_->setItemDelegate(new FocusFrameDelegate(checkList_)); // seen on the verdict colours too
    checkButton_ = new QPushButton(QStringLiteral("Chec&k"), body);
    checkButton_->setEnabled(false);
    summary_ = new QLabel(body);
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(title_);
    column->addWidget(description_);
    column->addWidget(checkList_, 1);
    column->addWidget(checkButton_);
    column->addWidget(summary_);
    setWidget(body);
    setMinimumWidth(260);

    // Beside the editor and closed until an exercise is opened. The menu comes after
    // the window's own four, which keep their places and keys.
    window.addDockWidget(Qt::RightDockWidgetArea, this);
    hide();
    menu_ = window.menuBar()->addMenu(QStringLiteral("Exerci&se"));
    connect(menu_->addAction(QStringLiteral("&Open Exercise...")), &QAction::triggered, this,
            &ExercisePanel::menuOpenExerciseClick);
    QAction* show = toggleViewAction();
    show->setText(QStringLiteral("Show &Panel"));
    menu_->addAction(show);
    // Unticked, it closes the panel (closeEvent); ticked, the exercise is open again.
    connect(show, &QAction::triggered, this, [this](bool checked) {
        if (checked && exercise_ && !usersIntervals_)
            putExerciseIntervalsInForce();
    });
    QAction* check = menu_->addAction(QStringLiteral("&Check Program"));
    connect(check, &QAction::triggered, this, &ExercisePanel::checkProgram);
    connect(checkButton_, &QPushButton::clicked, this, &ExercisePanel::checkProgram);
    connect(checkList_, &QListWidget::itemClicked, this, &ExercisePanel::itemClicked);
    // Enter on a failed check goes to its line too, for the keyboard.
    connect(checkList_, &QListWidget::itemActivated, this, &ExercisePanel::itemClicked);

    // The window grows by exactly the room the docked panel takes, so the window's own
    // part keeps its width, and gives that room back when the panel closes or floats.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible && !isFloating())
            makeRoom();
        else
            giveRoomBack();
    });
    connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        if (floating)
            giveRoomBack();
    });

    // What the panel shows was decided on the text another file replaced.
    connect(window.document(), &SourceDocument::documentReplaced, this, &ExercisePanel::clearResults);
    // A Check must not outlive the window, nor go on once Stop was given.
    connect(&window, &MainWindow::stopCommanded, this, [this] { cancelCheck(false); });
    // The settings are written after this: they keep the user's intervals.
    connect(&window, &MainWindow::closing, this, [this] {
        cancelCheck(true);
        putUsersIntervalsBack();
    });

    chooseFile_ = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Open Exercise"), QString(),
                                            QStringLiteral("Exercises (*.toml);;Any file (*)"));
    };
}

ExercisePanel::~ExercisePanel()
{
    if (worker_) {
        cancel_->store(true);
        worker_->wait();
    }
    // The window's machine goes before its children, this panel among them, are
    // deleted, so the live checks are never called after this.
}

int ExercisePanel::separatorWidth() const
{
    return window_.style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, &window_);
}

int ExercisePanel::roomInWindow() const
{
    return roomGiven_ ? width() + separatorWidth() : 0;
}

void ExercisePanel::setVisible(bool visible)
{
    // Shown docked, the panel raises the window's least width to the window's own least
    // width and its own, which may widen the window before the panel knows it is shown:
    // the width the window has of its own is taken first.
    if (visible && !isVisible() && !isFloating() && !roomGiven_)
        ownWidth_ = window_.width();
    QDockWidget::setVisible(visible);
}

void ExercisePanel::makeRoom()
{
    if (roomGiven_)
        return;
    const int own = ownWidth_ > 0 ? ownWidth_ : window_.width();
    ownWidth_ = 0;
    const int panelWidth = qMax(minimumWidth(), minimumSizeHint().width());
    roomGiven_ = true;
    window_.layout()->activate();
    widenOuter(&window_, own, panelWidth + separatorWidth());
    window_.resizeDocks({this}, {panelWidth}, Qt::Horizontal);
}

void ExercisePanel::giveRoomBack()
{
    if (!roomGiven_)
        return;
    // The panel's width now: the user may have moved the separator since.
    const int room = roomInWindow();
    roomGiven_ = false;
    // The window's least width counts the panel until its layout has seen it go, which
    // is after the panel's hiding is done.
    QTimer::singleShot(0, this, [this, room] {
        window_.layout()->activate();
        widenOuter(&window_, window_.width(), -room);
    });
}

void ExercisePanel::menuOpenExerciseClick()
{
    const QString path = chooseFile_();
    if (!path.isEmpty())
        openExercise(path);
}

void ExercisePanel::closeEvent(QCloseEvent* event)
{
    cancelCheck(true);
    QDockWidget::closeEvent(event);
    if (event->isAccepted())
        putUsersIntervalsBack();
}

void ExercisePanel::putExerciseIntervalsInForce()
{
    const Machine& machine = window_.machine();
    if (!usersIntervals_)
        usersIntervals_ = Intervals{machine.ports().clockInterval(), machine.ports().hardwareTimerInterval()};
    setIntervals(exercise_->clockMs, exercise_->hwTimerMs);
}

void ExercisePanel::putUsersIntervalsBack()
{
    if (!usersIntervals_)
        return;
    const Intervals users = *usersIntervals_;
    usersIntervals_.reset();
    setIntervals(users.clockMs, users.hwTimerMs);
}

void ExercisePanel::setIntervals(int clockMs, int hwTimerMs)
{
    Machine& machine = window_.machine();
    machine.ports().setClockInterval(clockMs);
    machine.ports().setHardwareTimerInterval(hwTimerMs);
    window_.configurationPage()->showHardwareTimerInterval(hwTimerMs); // what is in force
}

QString ExercisePanel::openExercisePath() const
{
    return exercise_ && isVisible() ? exercisePath_ : QString();
}

bool ExercisePanel::openExercise(const QString& path, Starter starter)
{
    cancelCheck(true); // its verdicts would belong to the exercise shown before
    exercise::LoadError error;
    std::optional<exercise::Exercise> loaded = exercise::loadExercise(QFile::encodeName(path).toStdString(), error);
    show();
    if (!loaded) {
        summary_->setText(fromCoreText(error.text()));
        const QColor red = errorColour(summary_->palette().color(summary_->backgroundRole()));
        summary_->setStyleSheet(QStringLiteral("color: %1").arg(red.name()));
        window_.topPanel()->statusLine()->announcer()->announce(summary_->text());
        return false;
    }
    summary_->setStyleSheet(QString());
    exercise_ = std::move(loaded);
    exercisePath_ = QFileInfo(path).absoluteFilePath();
    title_->setText(fromCoreText(exercise_->title));
    description_->setPlainText(fromCoreText(exercise_->description).trimmed());

    // The starter opens as a new, untitled document (after New's own question).
    if (starter == Starter::Load && !exercise_->starter.empty()) {
        window_.document()->newSource();
        if (window_.memoSource()->document()->isEmpty()) {
            window_.memoSource()->loadBytes(QByteArray::fromStdString(exercise_->starter));
            window_.memoSource()->setUserModified(true);
            window_.machine().sourceEdited();
        }
    }

    startLiveChecks();
    putExerciseIntervalsInForce();
    checked_.reset();
    checkButton_->setEnabled(true);
    showLive();
    summary_->setText(kStartNote);
    return true;
}

void ExercisePanel::startLiveChecks()
{
    // The live checks watch the machine from now on, in place of any before them.
    Machine& machine = window_.machine();
    if (live_)
        live_->unwatch(machine);
    live_ = std::make_unique<exercise::LiveChecks>(*exercise_);
    live_->watch(machine);
    live_->changed = [this] { scheduleLiveUpdate(); };
}

void ExercisePanel::clearResults()
{
    if (!exercise_ || !live_)
        return;
    cancelCheck(true);
    checked_.reset();
    startLiveChecks();
    showLive();
    summary_->setText(kStartNote);
}

// Gathers bursts of changes: the first starts a 50 ms timer and those that follow are dropped
// while it runs, which gives at most about 20 repaints a second. Nothing is lost by that, as
// showLive reads the results as they stand when the timer fires.
void ExercisePanel::scheduleLiveUpdate()
{
    if (liveUpdatePending_)
        return;
    liveUpdatePending_ = true;
    QTimer::singleShot(kLiveRefreshMs, this, [this] {
        // Cleared before painting, so that a change arriving from here on starts a new timer.
        liveUpdatePending_ = false;
        // With the program stopped, a timer left over from the run must not paint over marked
        // results.
        if (!checked_ || live_->running())
            showLive();
    });
}

void ExercisePanel::showLive()
{
    if (!live_)
        return;
    // A new run makes the marked results out of date, so the live ones take over the list.
    if (live_->running())
        checked_.reset();
    const std::vector<exercise::Check>& checks = live_->checks();
    // Items are reused when the count fits. That holds even for another exercise of the same
    // length, since paintItem rewrites the text, tip, colour and source range of each one.
    if (checkList_->count() != static_cast<int>(checks.size())) {
        checkList_->clear();
        for (const exercise::Check& c : checks)
            checkList_->addItem(fromCoreText(exercise::checkTitle(c.rule())));
    }
    const Machine& machine = window_.machine();
    for (std::size_t i = 0; i < checks.size(); ++i) {
        const CheckResult& r = checks[i].result();
        // A negative ip means the result has no address. Then, or when the cell has no token, the
        // length passed on is 0 and the item gets nothing to select.
        const TokNode* node = r.ip >= 0 ? machine.cell(r.ip) : nullptr;
        paintItem(checkList_->item(static_cast<int>(i)), r, node ? node->sourcePos : 0, node ? node->sourceLen : 0);
    }
}

void ExercisePanel::showChecked()
{
    for (std::size_t i = 0; i < checked_->checks.size(); ++i) {
        const exercise::CheckOutcome& c = checked_->checks[i];
        paintItem(checkList_->item(static_cast<int>(i)), c.result, c.sourcePos, c.sourceLen);
    }
    int passed = 0;
    for (const exercise::CheckOutcome& c : checked_->checks)
        passed += c.result.verdict == Verdict::Passed;
    summary_->setText(QStringLiteral("%1 of %2 checks passed (stop: %3, %4 steps).")
                          .arg(passed)
                          .arg(checked_->checks.size())
                          .arg(fromCoreText(checked_->stop))
                          .arg(checked_->steps));
    window_.topPanel()->statusLine()->announcer()->announce(summary_->text());
}

void ExercisePanel::paintItem(QListWidgetItem* item, const CheckResult& result, int sourcePos, int sourceLen)
{
    const exercise::CheckRule& rule = exercise_->checks[static_cast<std::size_t>(checkList_->row(item))];
    QString tip = fromCoreText(rule.message);
    if (result.verdict == Verdict::Pending) {
        item->setBackground(QBrush());
        item->setForeground(QBrush());
    } else {
        // The light verdict colours carry dark text in every palette.
        item->setBackground(verdictBackground(result.verdict == Verdict::Passed));
        item->setForeground(verdictText());
        tip += QStringLiteral("\n") + fromCoreText(result.detail);
    }
    QString text = fromCoreText(exercise::checkTitle(rule));
    if (result.verdict == Verdict::Failed)
        text += QStringLiteral("\n") + fromCoreText(rule.message) + QStringLiteral(" (") + fromCoreText(result.detail) +
                QStringLiteral(")");
    item->setText(text);
    item->setToolTip(tip);
    // The colour says the verdict to the eye; a screen reader reads it in words.
    const char* verdict = result.verdict == Verdict::Passed   ? "Passed: "
                          : result.verdict == Verdict::Failed ? "Failed: "
                                                              : "Not decided yet: ";
    item->setData(Qt::AccessibleTextRole, QString::fromLatin1(verdict) + QString(text).replace(u'\n', u' '));
    item->setData(SourcePos, sourceLen > 0 && result.verdict == Verdict::Failed ? sourcePos : -1);
    item->setData(SourceLen, sourceLen);
}

void ExercisePanel::itemClicked(QListWidgetItem* item)
{
    const int pos = item->data(SourcePos).toInt();
    if (pos < 0)
        return;
    // The page comes to the front first, so that the selection is made where the user can see it.
    window_.showSourcePage();
    window_.memoSource()->selectCoreRange(pos, item->data(SourceLen).toInt());
}

void ExercisePanel::checkProgram()
{
    if (!exercise_ || worker_)
        return;
    marking_ = std::make_shared<exercise::SubmissionResult>();
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    const std::string text = window_.memoSource()->coreText();
    const std::string name = QFileInfo(window_.document()->fileName()).fileName().toStdString();
    worker_ = QThread::create([ex = *exercise_, text, name, result = marking_, cancel = cancel_] {
        *result = exercise::markSource(ex, name, text, nullptr, cancel.get());
    });
    checkButton_->setEnabled(false);
    summary_->setText(QStringLiteral("Checking..."));
    // A Check ended by cancelCheck(true) has been shown already when this arrives.
    connect(worker_, &QThread::finished, this, [this, run = ++checkRuns_] {
        if (worker_ && run == checkRuns_)
            checkEnded();
    });
    worker_->start();
}

void ExercisePanel::cancelCheck(bool wait)
{
    if (!worker_)
        return;
    cancel_->store(true);
    if (!wait)
        return;
    worker_->wait();
    checkEnded();
}

void ExercisePanel::checkEnded()
{
    worker_->deleteLater();
    worker_ = nullptr;
    checkButton_->setEnabled(true);
    if (marking_->stop == "cancelled") {
        // Whatever the run had decided is no verdict on the program. (A Check that
        // ended before it saw the cancel shows its verdicts.)
        checked_.reset();
        for (int i = 0; i < checkList_->count(); ++i)
            paintItem(checkList_->item(i), CheckResult{}, 0, 0);
        summary_->setText(QString::fromLatin1(kCancelledNote));
    } else {
        checked_ = marking_;
        showChecked();
    }
    marking_.reset();
    cancel_.reset();
    emit checkFinished();
}

QColor ExercisePanel::verdictBackground(bool passed)
{
    return passed ? kPassed : kFailed;
}

QColor ExercisePanel::errorColour(const QColor& background)
{
    return readableOn(QColor(200, 0, 0), background);
}

} // namespace bytebench

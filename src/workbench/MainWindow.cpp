#include "workbench/MainWindow.h"
#include "workbench/Accessibility.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "machine/Machine.h"
#include "workbench/AboutBox.h"
#include "workbench/AsmHighlighter.h"
#include "workbench/ClockReadout.h"
#include "workbench/ConfigurationPage.h"
#include "workbench/DialogStacking.h"
#include "workbench/Dialogs.h"
#include "workbench/ExercisePanel.h"
#include "workbench/IniFile.h"
#include "workbench/KeyboardWindow.h"
#include "workbench/ListFileView.h"
#include "workbench/RecentFiles.h"
#include "workbench/RegisterPanel.h"
#include "workbench/SourceDocument.h"
#include "workbench/SourceEditor.h"
#include "workbench/StatusLine.h"
#include "workbench/ToolIcons.h"
#include "workbench/TopPanel.h"
#include "workbench/WindowPlacement.h"
#include "workbench/debug/DebugController.h"
#include "workbench/debug/RewindController.h"
#include "workbench/devices/DeviceWindows.h"
#include "workbench/help/HelpWindow.h"
#include "workbench/printing/TextPrinter.h"

namespace bytebench {

namespace {

QFont fixedPitchFont()
{
    // The size is in pixels, not points, so it does not follow the screen's dots per inch. The
    // style hint asks for another typewriter font where Courier New is missing.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(13);
    return font;
}

} // namespace

QString MainWindow::defaultSettingsPath()
{
    // The program's own name with ".INI", looked up in the current directory.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // completeBaseName() drops only the last suffix: bench.exe gives bench.INI, bench.2.exe gives
    // bench.2.INI. The path is made absolute here, so a later change of the current directory does
    // not move the file.
    return QDir::current().absoluteFilePath(program + QStringLiteral(".INI"));
}

MainWindow::MainWindow(const WorkbenchOptions& options, QWidget* parent)
    : QMainWindow(parent), dialogs_(options.dialogs), arguments_(options.arguments), clock_(options.clock)
{
    installAccessibility();
    if (!dialogs_) {
        ownDialogs_ = std::make_unique<QtDialogs>();
        dialogs_ = ownDialogs_.get();
    }
    settingsFile_ =
        std::make_unique<IniFile>(options.settingsPath.isEmpty() ? defaultSettingsPath() : options.settingsPath);
    setWindowIcon(QIcon(applicationPicture(64)));
    createPanels();
    createMenus();
    createWindowKeys();

    // The machine comes after the main window and before the tool windows.
    machine_ = std::make_unique<Machine>(this);
    memoList_->setLines(&machine_->listFile().lines());
    document_ = std::make_unique<SourceDocument>(*machine_, *memoSource_, *dialogs_, *this,
                                                 options.recoveryFolder.isEmpty() ? RecoveryFolder::defaultFolder()
                                                                                  : options.recoveryFolder);
    connect(document_.get(), &SourceDocument::sourcePageWanted, this, &MainWindow::showSourcePage);
    const auto remember = [this] {
        if (document_->fileName() != SourceDocument::kUntitled)
            recentFiles_->add(document_->fileName());
    };
    connect(document_.get(), &SourceDocument::documentReplaced, this, remember);
    connect(document_.get(), &SourceDocument::renamed, this, remember);
    connect(recentFiles_, &RecentFiles::chosen, document_.get(), &SourceDocument::openFile);
    createPeripheralWindows();
    createTimers();
    connectCommands();
    debug_ = std::make_unique<DebugController>(*this);
    scheduler_->setRewind(&debug_->rewind().rewind());
    clockReadout_ = new ClockReadout(
        *machine_, [this] { return static_cast<qint64>(clockNow()); }, debug_->toolBar());

    new DialogStacking(this);
    // The help window and the printer are made when first wanted: most sessions never
    // open them, and together they cost a start-up about 30 ms.
    connect(this, &MainWindow::helpForSelection, this, [this](const QString& s) { helpWindow()->showForSelection(s); });
    connect(this, &MainWindow::helpContents, this, [this] { helpWindow()->showContents(); });
    connect(this, &MainWindow::helpContext, this, [this](int n) { helpWindow()->showContext(n); });
    connect(this, &MainWindow::helpTopic, this, [this](const QString& id) { helpWindow()->showTopic(id); });
    exercisePanel_ = new ExercisePanel(*this); // a dock and a menu of its own, closed until used

    topPanel_->registers()->showAll(*machine_);
    applyZoom(zoomLevel_, false); // the text sizes of the desktop's font
    setGeometry(0, 0, 640, 480);
    move(0, 0);
}

HelpWindow* MainWindow::helpWindow()
{
    // Placed only when made: later calls return the same window and do not move it.
    if (!helpWindow_) {
        helpWindow_ = new HelpWindow(this);
        placeBesideMainWindow(helpWindow_);
    }
    return helpWindow_;
}

void MainWindow::placeBesideMainWindow(QWidget* window) const
{
    // The device windows stand in the main window's lower right by default, and help kept
    // on top would cover the one it is about. Where the screen has room beside the main
    // window, the window opens there instead of where the window manager would put it.
    constexpr int kLeastWidth = 480;
    const QRect main = outerGeometry(this);
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    // QRect::right() is the last column inside. With the screen free to column 1919 and the main
    // window ending at 639, room is 1280 and the window opens at 640.
    const int room = free.right() - main.right();
    if (room < kLeastWidth)
        return;
    const QSize wanted = window->frameGeometry().size();
    // The top edge is the main window's, but not above the free area. The size is cut to what
    // fits: with free rows 0 to 1079 and a top at 100, the height is at most 980, the + 1 counting
    // the last row.
    setOuterGeometry(window, QRect(main.right() + 1, qMax(free.top(), main.top()), qMin(wanted.width(), room),
                                   qMin(wanted.height(), free.bottom() - qMax(free.top(), main.top()) + 1)));
}

TextPrinter& MainWindow::printer()
{
    if (!printer_)
        printer_ = std::make_unique<TextPrinter>();
    return *printer_;
}

MainWindow::~MainWindow()
{
    // The tool windows read the machine: they go first.
    machine_->setFrontend(nullptr);
    memoList_->setLines(nullptr);
    for (PeripheralWindowBase*& w : peripherals_) {
        delete w;
        w = nullptr;
    }
}

void MainWindow::createPanels()
{
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    topPanel_ = new TopPanel(central);
    column->addWidget(topPanel_);

    tabbedNotebook_ = new QTabWidget(central);
    tabbedNotebook_->setDocumentMode(false);
    memoSource_ = new SourceEditor;
    memoSource_->setAccessibleName(QStringLiteral("Source code"));
    memoSource_->setFont(fixedPitchFont());
    memoSource_->setLocked(false);
    memoList_ = new ListFileView;
    memoList_->setAccessibleName(QStringLiteral("List file"));
    memoList_->setFont(fixedPitchFont());
    memoList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoList_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette grey = memoList_->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        grey.setColor(group, QPalette::Base, SourceEditor::lockedColour(QApplication::palette()));
    memoList_->setPalette(grey);
    memoSource_->setColoured(true);
    configuration_ = new ConfigurationPage;
    configuration_->setFont(fixedPitchFont());
    tabbedNotebook_->addTab(memoSource_, QStringLiteral("So&urce"));
    tabbedNotebook_->addTab(memoList_, QStringLiteral("L&ist File"));
    tabbedNotebook_->addTab(configuration_, QStringLiteral("Confi&guration"));
    column->addWidget(tabbedNotebook_, 1);
    setCentralWidget(central);

    // Ctrl+C, Ctrl+X and Ctrl+V belong to the Edit menu, also when an editor has focus.
    memoSource_->installEventFilter(this);
    memoList_->installEventFilter(this);
}

void MainWindow::createMenus()
{
    struct Item {
        MenuCommand command;
        const char* caption;
        QKeySequence keys;
    };
    const auto addMenu = [this](const char* title, std::initializer_list<Item> items) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(title));
        // Opening a menu ends a continuous run first.
        connect(menu, &QMenu::aboutToShow, this, [this] { machine_->stop(); });
        for (const Item& item : items) {
            if (!item.caption) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QString::fromLatin1(item.caption));
            action->setShortcut(item.keys);
            actions_[static_cast<std::size_t>(item.command)] = action;
        }
        return menu;
    };
    const Item separator{MenuCommand::FileNew, nullptr, {}};
    QMenu* file = addMenu("&File", {{MenuCommand::FileNew, "&New", QKeySequence(Qt::CTRL | Qt::Key_N)},
                                    separator,
                                    {MenuCommand::FileOpen, "&Open", QKeySequence(Qt::CTRL | Qt::Key_O)},
                                    {MenuCommand::FileSave, "&Save", QKeySequence(Qt::CTRL | Qt::Key_S)},
                                    {MenuCommand::FileSaveAs, "Save &As", {}},
                                    separator,
                                    {MenuCommand::FilePrintSource, "&Print Source Code", {}},
                                    {MenuCommand::FilePrintList, "Print &List File", {}},
                                    {MenuCommand::FilePrintSetup, "Print S&etup", {}},
                                    separator,
                                    {MenuCommand::FileExit, "E&xit", {}}});
    recentFiles_ = new RecentFiles(*file, this);
    addMenu("&Edit", {{MenuCommand::EditCopy, "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
                      {MenuCommand::EditCut, "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X)},
                      {MenuCommand::EditPaste, "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V)},
                      // After the three of old, which keep their places.
                      separator,
                      {MenuCommand::EditUndo, "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
                      {MenuCommand::EditRedo, "&Redo", QKeySequence(Qt::CTRL | Qt::Key_Y)},
                      separator,
                      {MenuCommand::EditFind, "&Find...", QKeySequence(Qt::CTRL | Qt::Key_F)},
                      {MenuCommand::EditFindNext, "Find &Next", QKeySequence(Qt::Key_F3)},
                      {MenuCommand::EditFindPrevious, "Find Pre&vious", QKeySequence(Qt::SHIFT | Qt::Key_F3)},
                      {MenuCommand::EditGoToLine, "&Go to Line...", QKeySequence(Qt::CTRL | Qt::Key_G)}});
    action(MenuCommand::EditRedo)
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    QMenu* view = addMenu("&View", {{MenuCommand::ViewVdu, "&VDU", {}},
                                    {MenuCommand::ViewTrafficLights, "&Traffic Lights", {}},
                                    {MenuCommand::ViewSevenSegment, "Seven Segment &Displays", {}},
                                    {MenuCommand::ViewHeater, "&Heater and Thermostat", {}},
                                    {MenuCommand::ViewMaze, "&Maze", {}},
                                    {MenuCommand::ViewStepper, "&Stepper Motor", {}},
                                    {MenuCommand::ViewRam, "&Ram", {}}});
    createZoomActions(view);
    addMenu("&Help", {{MenuCommand::HelpContents, "&Contents", {}}, separator, {MenuCommand::HelpAbout, "&About", {}}});
}

void MainWindow::createWindowKeys()
{
    // Esc, F1 and F9 act whatever control of this window has the focus and whatever
    // Shift, Ctrl and Alt are held. The editors do not claim these keys, so window
    // shortcuts see them first.
    const auto addKey = [this](Qt::Key key, void (MainWindow::*slot)()) {
        auto* action = new QAction(this);
        QList<QKeySequence> keys;
        for (const Qt::KeyboardModifiers shift : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            for (const Qt::KeyboardModifiers ctrl :
                 {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
                for (const Qt::KeyboardModifiers alt :
                     {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::AltModifier)})
                    keys << QKeySequence(QKeyCombination(shift | ctrl | alt, key));
            }
        }
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
    };
    addKey(Qt::Key_Escape, &MainWindow::buttonStopClick);
    addKey(Qt::Key_F1, &MainWindow::contextHelp);
    addKey(Qt::Key_F9, &MainWindow::buttonRunClick);
}

void MainWindow::createPeripheralWindows()
{
    // Created hidden, in this order, and only shown and hidden from now on.
    Machine& m = *machine_;
    const auto keep = [this](PeripheralWindowBase* w) {
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        peripherals_[static_cast<std::size_t>(w->windowId())] = w;
        connect(w, &PeripheralWindowBase::closedByUser, this,
                [this](PeripheralWindow id) { machine_->ports().hidePeripheral(id); });
        connect(w, &PeripheralWindowBase::helpRequested, this, &MainWindow::helpContext);
        connect(w, &PeripheralWindowBase::helpTopicRequested, this, &MainWindow::helpTopic);
    };
    keep(new TrafficLightsWindow(m, this));
    keep(new SevenSegmentWindow(m, this));
    keep(new StepperWindow(m, this));
    keep(new MazeWindow(m, this));
    keep(new HeaterWindow(m, this));
    keep(new VduWindow(m, this));
    keyboardWindow_ = new KeyboardWindow(this);
    connect(keyboardWindow_, &KeyboardWindow::helpRequested, this, &MainWindow::helpContext);
    connect(keyboardWindow_, &KeyboardWindow::keyTyped, this, [this](int code) { machine_->answerKey(code); });
    formAboutBox_ = new AboutBox(this);
    keep(new RamViewWindow(m, this));
}

RamViewWindow* MainWindow::ramView() const
{
    // The cast relies on keep() having filed each window under its own windowId(): the one under
    // RamView must be the RamViewWindow.
    return static_cast<RamViewWindow*>(peripheral(PeripheralWindow::RamView));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && (watched == memoSource_ || watched == memoList_)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Left unaccepted, the menu's shortcut runs instead of the editor's own.
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Paste) ||
            key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::event(QEvent* event)
{
    // The desktop's font changed under the running program: the text the workbench
    // sizes itself follows it, at the same zoom; the windows keep their places.
    if (event->type() == QEvent::ApplicationFontChange)
        applyZoom(zoomLevel_, false);
    return QMainWindow::event(event);
}

void MainWindow::showEvent(QShowEvent* event)
{
    // The stored places apply before the window first appears; the command-line file
    // follows once it is on the screen, so its message has a window to stand on.
    if (firstActivation_) {
        readSettings();
        // A zero timer fires once control is back in the event loop, after this event has been
        // handled.
        QTimer::singleShot(0, this, &MainWindow::firstActivation);
    }
    QMainWindow::showEvent(event);
}

void MainWindow::firstActivation()
{
    restoreLastWork();
    showSourcePage();
    // A text a crashed workbench could not save is worth more than the file just loaded,
    // which is on disk anyway: the question comes last.
    document_->offerRecovery();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!document_->closeQuery()) {
        event->ignore();
        return;
    }
    emit closing();
    document_->closed();
    machine_->stop();
    if (!writeSettings())
        dialogs_->tell(this, Dialogs::Kind::Error,
                       QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(settingsFile_->path())));
    machine_->freeAllNodes();
    for (PeripheralWindowBase* w : peripherals_)
        w->hide();
    event->accept();
}

} // namespace bytebench

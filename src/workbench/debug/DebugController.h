#pragma once
// The workbench's debugger: the line gutter with its breakpoints, the Debug menu and
// its small tool bar, the watch dialog, and the breakpoints kept per file in the
// settings file. It drives the machine through the main window's own commands.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QToolBar>
#include <memory>
#include <set>

#include "debugger/Debugger.h"
#include "workbench/debug/LineGutter.h"

namespace bytebench {

class MainWindow;
class RewindController;

class DebugController : public QObject {
    Q_OBJECT
public:
    static inline const QString kSection = QStringLiteral("Breakpoints");

    explicit DebugController(MainWindow& window);
    ~DebugController() override;

    Debugger& debugger() { return debugger_; }
    LineGutter* gutter() const { return gutter_; }
    QToolBar* toolBar() const { return toolBar_; }
    RewindController& rewind() const { return *rewind_; }

    // The commands (also the Debug menu's and the tool bar's actions).
    void toggleBreakpointAtCaret();
    void toggleBreakpoint(int blockNumber); // only on a line with an instruction
    void stepOver();
    void stepOut();
    void runToCursor();
    void editWatches();

    // The 1-based lines of the editor that carry a breakpoint.
    std::set<int> markedLines() const;

private:
    void createActions();
    void syncBreakpoints(); // the editor's marks -> the debugger and the settings of file_
    // The editor holds file's text now: its marks come from its entry.
    void restoreFor(const QString& file);
    void resume(Resume how); // carries a step command on as the debugger answered
    // Entries are kept under the file's absolute path, so that one file has one entry
    // however it was named (the command line takes relative names).
    static QString settingsKey(const QString& file);

    MainWindow& window_;
    Debugger debugger_;
    QPointer<LineGutter> gutter_;
    QPointer<QToolBar> toolBar_;
    QString file_;      // the file the marks belong to; empty while another text comes in
    int markCount_ = 0; // quick answer for the many edits made with no breakpoint at all
    std::unique_ptr<RewindController> rewind_;
};

} // namespace bytebench

#pragma once
// A real main window for a test: its own settings file in a temporary folder, dialogs
// that answer from a script, shown and active so its keys and shortcuts work.
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "workbench/Dialogs.h"
#include "workbench/MainWindow.h"
#include "workbench/TopPanel.h"

namespace bytebench::test {

class ScriptedDialogs : public Dialogs {
public:
    // Answers are taken in order; with none left a question is cancelled and a file
    // dialog is cancelled.
    QList<Answer> answers;
    QStringList openAnswers;
    QStringList saveAnswers;
    QList<int> choices;      // for choose(): the index of the button; with none left, Esc
    QStringList textAnswers; // for askText(); with none left, cancelled

    QStringList asked;       // question texts, also of choose()
    QStringList told;        // message texts
    QStringList fileDialogs; // "title|initial name" of every file dialog
    // Runs with the chosen path just before a file dialog returns it.
    std::function<void(const QString&)> whenChosen;

    Answer ask(QWidget*, Kind, const QString& text) override;
    int choose(QWidget*, Kind, const QString& text, const QStringList& buttons, int defaultButton,
               int escapeButton) override;
    void tell(QWidget*, Kind, const QString& text) override;
    QString openFileName(QWidget*, const QString& title, const QString& initialName) override;
    QString saveFileName(QWidget*, const QString& title, const QString& initialName) override;
    QString askText(QWidget*, const QString& title, const QString& label, const QString& initial) override;
};

class Workbench {
public:
    // The settings file is settingsName in the workbench's own temporary folder, and so
    // is the folder of recovery copies unless recoveryFolder names one. A clock, when
    // given, is the window's time (WorkbenchOptions::clock).
    explicit Workbench(const QStringList& arguments = {}, const QString& settingsText = QString(),
                       const QString& settingsName = QStringLiteral("bench.INI"),
                       const QString& recoveryFolder = QString(), std::function<qint64()> clock = {});
    ~Workbench();

    MainWindow& window() { return *window_; }
    Machine& machine() { return window_->machine(); }
    ScriptedDialogs& dialogs() { return dialogs_; }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString settingsPath() const { return path(settingsName_); }

    // Replace the editor's text as if typed; "\n" breaks lines.
    void type(const QString& text);
    void click(PanelButton b);
    // A key sent to the control that has the focus, shortcuts first.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Fast until the clock is at 2 ms.
    void fastestClock();
    // Runs the event loop until the machine stops running or the time is up.
    bool waitUntilStopped(int timeoutMs = 5000);
    // Close the window (settings written); the window stays for inspection.
    void close();

    QString status() const;
    QColor statusBackground() const;
    QColor statusText() const;
    QString selectedSource() const;

private:
    QTemporaryDir dir_;
    QString settingsName_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<MainWindow> window_;
};

// A file's bytes, or "<unreadable>"; and a file written whole (the test fails when not).
QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

// Registered test classes, run one after another by main().
QObject* makeRunControlTest();
QObject* makeDocumentTest();
QObject* makeSettingsTest();
QObject* makePeripheralTest();
QObject* makeRobustnessTest();
QObject* makeLargeInputTest();
QObject* makeDebugTest();
QObject* makeReadingTest();
QObject* makeRewindTest();
QObject* makeZoomTest();
QObject* makeRecoveryTest();
QObject* makeClockTest();
QObject* makeLayoutTest();
QObject* makeEditingTest();

} // namespace bytebench::test

/*
 * Puts a real main window under a test's control: simulated clicks and keys go in, and status
 * text, colours and selection are read back from its widgets. The constructor writes the settings
 * file before it creates the window, then waits until the window is active, since key events
 * depend on focus. The window's questions go to ScriptedDialogs, which logs each one and takes the
 * next scripted answer from the front of a list, so no test waits for a person.
 */
#include "WorkbenchFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTest>

#include "machine/Machine.h"
#include "workbench/SourceEditor.h"
#include "workbench/StatusLine.h"
#include "workbench/TopPanel.h"

namespace bytebench::test {

// The marker keeps a file that cannot be opened apart from an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // QVERIFY marks the test as failed but returns only from this function; the caller carries on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

Dialogs::Answer ScriptedDialogs::ask(QWidget*, Kind, const QString& text)
{
    asked << text;
    return answers.isEmpty() ? Answer::Cancel : answers.takeFirst();
}

int ScriptedDialogs::choose(QWidget*, Kind, const QString& text, const QStringList& buttons, int, int escapeButton)
{
    asked << text;
    const int chosen = choices.isEmpty() ? escapeButton : choices.takeFirst();
    // An index outside the button list, such as 3 with three buttons, falls back to the Esc
    // button.
    return chosen >= 0 && chosen < buttons.size() ? chosen : escapeButton;
}

void ScriptedDialogs::tell(QWidget*, Kind, const QString& text)
{
    told << text;
}

QString ScriptedDialogs::openFileName(QWidget*, const QString& title, const QString& initialName)
{
    fileDialogs << title + u'|' + initialName;
    const QString chosen = openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    // Skipped on cancel, which is an empty name. A test can use the hook to change the file
    // between the choice and its use.
    if (whenChosen && !chosen.isEmpty())
        whenChosen(chosen);
    return chosen;
}

QString ScriptedDialogs::saveFileName(QWidget*, const QString& title, const QString& initialName)
{
    fileDialogs << title + u'|' + initialName;
    const QString chosen = saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    if (whenChosen && !chosen.isEmpty())
        whenChosen(chosen);
    return chosen;
}

QString ScriptedDialogs::askText(QWidget*, const QString& title, const QString&, const QString& initial)
{
    asked << title + u'|' + initial;
    return textAnswers.isEmpty() ? QString() : textAnswers.takeFirst();
}

Workbench::Workbench(const QStringList& arguments, const QString& settingsText, const QString& settingsName,
                     const QString& recoveryFolder, std::function<qint64()> clock)
    : settingsName_(settingsName)
{
    // Null and empty differ here: the default QString() leaves the file missing, while "" creates
    // an empty one.
    if (!settingsText.isNull()) {
        QFile file(settingsPath());
        if (file.open(QIODevice::WriteOnly))
            file.write(settingsText.toLatin1());
    }
    WorkbenchOptions options;
    options.settingsPath = settingsPath();
    options.arguments = arguments;
    // The window holds only a pointer. dialogs_ is declared before window_, so it is destroyed
    // after it.
    options.dialogs = &dialogs_;
    options.recoveryFolder = recoveryFolder.isEmpty() ? path(QStringLiteral("recovery")) : recoveryFolder;
    options.clock = std::move(clock);
    window_ = std::make_unique<MainWindow>(options);
    window_->show();
    window_->activateWindow();
    // On failure this leaves the constructor early, and the test body still runs with the window
    // already made.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    // The command-line file is handled just after the window appears.
    QCoreApplication::processEvents();
}

Workbench::~Workbench()
{
    // Nothing may ask questions while the test tears down.
    window_->memoSource()->setUserModified(false);
}

void Workbench::type(const QString& text)
{
    window_->memoSource()->setPlainText(text);
}

void Workbench::click(PanelButton b)
{
    QTest::mouseClick(window_->topPanel()->button(b), Qt::LeftButton);
}

void Workbench::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // With no focused widget the key goes to the window itself.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window_.get();
    QTest::keyClick(target, key, modifiers);
}

void Workbench::fastestClock()
{
    // Ends only because Fast brings the interval down to 2; a higher floor would make this loop
    // endless.
    while (machine().ports().clockInterval() > 2)
        click(PanelButton::Fast);
}

bool Workbench::waitUntilStopped(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // qWait() runs the event loop, without which the clock's timer could not tick and the machine
    // would never reach its halt.
    while (machine().running() && clock.elapsed() < timeoutMs)
        QTest::qWait(5);
    // Asks the machine again instead of the timer, so a run that ends right at the limit still
    // counts as stopped.
    return !machine().running();
}

void Workbench::close()
{
    window_->close();
}

QString Workbench::status() const
{
    return window_->topPanel()->statusLine()->text();
}

QColor Workbench::statusBackground() const
{
    return window_->topPanel()->statusLine()->palette().color(QPalette::Window);
}

QColor Workbench::statusText() const
{
    return window_->topPanel()->statusLine()->palette().color(QPalette::WindowText);
}

QString Workbench::selectedSource() const
{
    // Qt puts U+2029 in place of line breaks here, so a selection over several lines holds no
    // "\n".
    return window_->memoSource()->textCursor().selectedText();
}

} // namespace bytebench::test

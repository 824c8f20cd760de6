/*
 * Shows the workbench's questions, messages and file dialogs as modal Qt dialogs and turns what
 * the user did into plain return values. The message boxes take their icon and title from the
 * Kind, and the open and save dialogs share runFileDialog, which differs only by its save flag.
 * Cancelling has a value of its own on each route that allows it: Answer::Cancel, the escape
 * button's index, an empty path or a null string.
 */
#include "workbench/Dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace bytebench {

namespace {

QMessageBox::Icon iconOf(Dialogs::Kind kind)
{
    switch (kind) {
    case Dialogs::Kind::Warning: return QMessageBox::Warning;
    case Dialogs::Kind::Error: return QMessageBox::Critical;
    case Dialogs::Kind::Information: return QMessageBox::Information;
    case Dialogs::Kind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QString titleOf(Dialogs::Kind kind)
{
    switch (kind) {
    case Dialogs::Kind::Warning: return QStringLiteral("Warning");
    case Dialogs::Kind::Error: return QStringLiteral("Error");
    case Dialogs::Kind::Information: return QStringLiteral("Information");
    case Dialogs::Kind::Confirmation: return QStringLiteral("Confirm");
    }
    return {};
}

// The three entries of both source dialogs; the first is selected when they open.
const QStringList& sourceFilters()
{
    static const QStringList filters{
        QStringLiteral("Assembly Code (*.ASM)"),
        QStringLiteral("HTML Source (*.HTML)"),
        QStringLiteral("Any File (*.*)"),
    };
    return filters;
}

QString runFileDialog(QWidget* parent, const QString& title, const QString& initialName, bool save)
{
    QFileDialog dialog(parent, title);
    dialog.setNameFilters(sourceFilters());
    dialog.selectNameFilter(sourceFilters().first());
    // Added to a name typed without an extension, so "loop" becomes "loop.ASM".
    dialog.setDefaultSuffix(QStringLiteral("ASM"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open takes a name that does not exist yet: loading it then reports the failure.
    dialog.setFileMode(QFileDialog::AnyFile);
    const QFileInfo initial(initialName);
    // A bare name has no folder of its own, and absolutePath would make one up from the working
    // directory, so the dialog then keeps its own starting folder.
    if (initial.isAbsolute())
        dialog.setDirectory(initial.absolutePath());
    // Open offers the last file opened or saved; "Untitled" names no file to open, so
    // its name box starts empty. Save offers whatever name the document has.
    if (save || initial.isAbsolute())
        dialog.selectFile(initial.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

Dialogs::Answer QtDialogs::ask(QWidget* parent, Kind kind, const QString& text)
{
    QMessageBox box(iconOf(kind), titleOf(kind), text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Esc and the close box arrive here as Cancel, so dismissing the question is never taken for a
    // Yes or No.
    default: return Answer::Cancel;
    }
}

int QtDialogs::choose(QWidget* parent, Kind kind, const QString& text, const QStringList& buttons, int defaultButton,
                      int escapeButton)
{
    QMessageBox box(iconOf(kind), titleOf(kind), text, QMessageBox::NoButton, parent);
    QList<QAbstractButton*> added;
    // The platform may lay the buttons out in another order, so added keeps them in the caller's
    // order and an index in it is also an index in buttons.
    for (qsizetype i = 0; i < buttons.size(); ++i)
        added << box.addButton(buttons[i], i == escapeButton ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    // An index outside the list, such as -1, leaves the choice of default button to Qt.
    if (defaultButton >= 0 && defaultButton < added.size())
        box.setDefaultButton(static_cast<QPushButton*>(added[defaultButton]));
    if (escapeButton >= 0 && escapeButton < added.size())
        box.setEscapeButton(added[escapeButton]);
    box.exec();
    // With buttons of its own the box's exec result does not identify the caller's index, so the
    // clicked button is looked up instead.
    const qsizetype chosen = added.indexOf(box.clickedButton());
    // No match, as when the box closed without one of these buttons, counts as escape;
    // escapeButton is returned as given, even if it is out of range.
    return chosen >= 0 ? static_cast<int>(chosen) : escapeButton;
}

void QtDialogs::tell(QWidget* parent, Kind kind, const QString& text)
{
    QMessageBox box(iconOf(kind), titleOf(kind), text, QMessageBox::Ok, parent);
    box.exec();
}

QString QtDialogs::openFileName(QWidget* parent, const QString& title, const QString& initialName)
{
    return runFileDialog(parent, title, initialName, false);
}

QString QtDialogs::askText(QWidget* parent, const QString& title, const QString& label, const QString& initial)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &ok);
    // Callers tell cancel from an empty entry by isNull, so an accepted but null text is turned
    // into an empty, non-null one.
    return ok ? (text.isNull() ? QStringLiteral("") : text) : QString();
}

QString QtDialogs::saveFileName(QWidget* parent, const QString& title, const QString& initialName)
{
    return runFileDialog(parent, title, initialName, true);
}

} // namespace bytebench

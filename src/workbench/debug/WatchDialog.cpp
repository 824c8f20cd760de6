/*
 * Lets the user type the cells and ports to watch as hex text and turns that text into watches and
 * back. The text fields hold the state: setWatches fills them, check parses them at each change
 * and allows OK only while both are valid, and the getters parse them once more after the dialog
 * was accepted. One pair of check boxes gives the directions for all ports together.
 */
#include "workbench/debug/WatchDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "workbench/Accessibility.h"

namespace bytebench {

namespace {
// Spaces and commas separate alike, in any number: "C0,  D0-DF" gives "C0" and "D0-DF".
QStringList words(const QString& text)
{
    return text.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
}

bool hexByte(const QString& text, int* value)
{
    bool ok = false;
    *value = text.toInt(&ok, 16);
    // Two characters at most, which also shuts out the "0x" prefix that toInt accepts. value is
    // written even when the answer is false.
    return ok && text.size() <= 2 && *value >= 0 && *value <= 0xFF;
}

QString hex2(int value)
{
    // Padded to two digits in capitals: 10 becomes "0A".
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}
} // namespace

WatchDialog::WatchDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Watches"));
    auto* form = new QFormLayout(this);
    cells_ = new QLineEdit(this);
    cells_->setToolTip(QStringLiteral("Hex addresses or ranges, e.g. C0 D0-DF"));
    ports_ = new QLineEdit(this);
    ports_->setToolTip(QStringLiteral("Hex ports 0 to F, e.g. 01 03"));
    out_ = new QCheckBox(QStringLiteral("&OUT"), this);
    in_ = new QCheckBox(QStringLiteral("&IN"), this);
    // Both directions are the default and stay so when setWatches gets no port watches.
    out_->setChecked(true);
    in_->setChecked(true);
    problem_ = new QLabel(this);
    announcer_ = new Announcer(this);
    form->addRow(QStringLiteral("Stop after a write to &cells:"), cells_);
    form->addRow(QStringLiteral("Stop after a port &access:"), ports_);
    auto* directions = new QHBoxLayout;
    directions->addWidget(out_);
    directions->addWidget(in_);
    directions->addStretch();
    form->addRow(QString(), directions);
    form->addRow(problem_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected once all the widgets that check uses exist. setText emits this signal too, so the
    // text from setWatches is checked as well; the empty fields at the start are valid.
    connect(cells_, &QLineEdit::textChanged, this, &WatchDialog::check);
    connect(ports_, &QLineEdit::textChanged, this, &WatchDialog::check);
}

// Empty text is valid and gives no cells. On false, cells holds just the words before the faulty
// one.
bool WatchDialog::parseCells(const QString& text, std::vector<CellWatch>* cells)
{
    cells->clear();
    for (const QString& word : words(text)) {
        // A range must be one word: "C0 - CF" fails because the lone "-" splits into two empty
        // ends, and so does "C0-" with its empty second end.
        const QStringList ends = word.split(QLatin1Char('-'));
        CellWatch w;
        if (ends.size() > 2 || !hexByte(ends.front(), &w.first))
            return false;
        // A single address is a range of one cell: "C0" gives C0 to C0. A range written backwards,
        // such as "DF-D0", is refused.
        w.last = w.first;
        if (ends.size() == 2 && (!hexByte(ends.back(), &w.last) || w.last < w.first))
            return false;
        cells->push_back(w);
    }
    return true;
}

bool WatchDialog::parsePorts(const QString& text, std::vector<int>* ports)
{
    ports->clear();
    for (const QString& word : words(text)) {
        int port = 0;
        // "F" and "0F" are the same port; "10" is a valid byte but no port.
        if (!hexByte(word, &port) || port > 0x0F)
            return false;
        ports->push_back(port);
    }
    return true;
}

void WatchDialog::check()
{
    std::vector<CellWatch> cells;
    std::vector<int> ports;
    // Both fields are parsed each time, since OK needs both; if both are wrong, only the cells'
    // problem is shown.
    const bool cellsOk = parseCells(cells_->text(), &cells);
    const bool portsOk = parsePorts(ports_->text(), &ports);
    const QString problem = !cellsOk   ? QStringLiteral("Cells: hex addresses such as C0 or C0-CF.")
                            : !portsOk ? QStringLiteral("Ports: hex numbers 0 to F.")
                                       : QString();
    // Spoken when it appears or changes, not at every key typed while it stays.
    if (problem != problem_->text() && !problem.isEmpty())
        announcer_->announce(problem);
    // Set after the comparison above, which needs the text shown until now.
    problem_->setText(problem);
    // The problem labels the field at fault: a reader hears it with that field, and does
    // not read it out a second time beside the announcement as loose text of the dialog.
    if (!problem.isEmpty())
        problem_->setBuddy(cellsOk ? ports_ : cells_);
    ok_->setEnabled(cellsOk && portsOk);
}

void WatchDialog::setWatches(const std::vector<CellWatch>& cells, const std::vector<PortWatch>& ports)
{
    QStringList cellWords;
    // The reverse of parseCells: C0 to C0 is written "C0", D0 to DF is written "D0-DF".
    for (const CellWatch& w : cells)
        cellWords << (w.first == w.last ? hex2(w.first) : hex2(w.first) + QLatin1Char('-') + hex2(w.last));
    cells_->setText(cellWords.join(QLatin1Char(' ')));
    QStringList portWords;
    for (const PortWatch& w : ports)
        portWords << hex2(w.port);
    ports_->setText(portWords.join(QLatin1Char(' ')));
    if (!ports.empty()) {
        // The dialog gives every port the same directions, so the first watch speaks for all of
        // them.
        out_->setChecked(ports.front().out);
        in_->setChecked(ports.front().in);
    }
}

std::vector<CellWatch> WatchDialog::cellWatches() const
{
    std::vector<CellWatch> cells;
    // The result can be ignored once the dialog was accepted, as OK is disabled while the text
    // does not parse.
    parseCells(cells_->text(), &cells);
    return cells;
}

std::vector<PortWatch> WatchDialog::portWatches() const
{
    std::vector<int> ports;
    parsePorts(ports_->text(), &ports);
    std::vector<PortWatch> watches;
    // With neither direction ticked there is nothing to stop for, so the list is empty whatever
    // ports are typed.
    if (out_->isChecked() || in_->isChecked())
        for (int port : ports)
            watches.push_back(PortWatch{port, in_->isChecked(), out_->isChecked()});
    return watches;
}

} // namespace bytebench

/*
 * Answers a screen reader's questions about the RAM grid: what a cell is called, where it lies on
 * the screen, which headings belong to it. The table makes a small object for a cell or header
 * when first asked, registers it with QAccessible and keeps only the id, through which its
 * destructor deletes the object. These objects hold no text: a cell keeps its address and a header
 * its index, and both ask the view at each question, so a step or a change of tab needs no update
 * here. Positions go through the view's grid coordinates, where row 0 and column 0 are the
 * headings.
 */
#include "workbench/devices/RamTableAccessible.h"

#include "machine/Machine.h"
#include "workbench/devices/RamViewWindow.h"

namespace bytebench {

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

// Uses the low eight bits only: 167 gives "A7", 10 gives "0A".
QString hexByte(int value)
{
    return QString(QChar(kHexDigits[(value >> 4) & 15])) + QChar(kHexDigits[value & 15]);
}

// The grid's own text of a cell, as a screen reader can take it: the ASCII tab's
// character without its two padding blanks, and a code without a visible character
// (whose text could not even travel over D-Bus, in the case of 00) as its hex digits.
QString cellName(const RamViewWindow& view, int address)
{
    QString text = RamGrid::textOfCell(view.machine(), view.currentTab(), address);
    // Three characters are taken as blank, character, blank, so the character is at index 1: code
    // 41 is named "A", while 0A or 85 has no visible form and is named by its two digits.
    if (view.currentTab() == RamGrid::Ascii && text.size() == 3) {
        const QChar c = text.at(1);
        const char16_t code = c.unicode();
        return (code < 0x20 || (code >= 0x7F && code < 0xA0)) ? hexByte(code) : QString(c);
    }
    for (QChar& c : text)
        if (c.unicode() < 0x20)
            c = QChar(' ');
    return text;
}

// i is the column and j the row of the grid with the headings counted in, so the cell at row r,
// column c is asked for as (c + 1, r + 1).
QRect globalRect(const RamViewWindow& view, int i, int j)
{
    return QRect(view.mapToGlobal(view.gridPoint(i, j)), QSize(view.cellWidth(), view.cellHeight()));
}

// What a header and a cell of the table share: a read-only leaf of the table, with no
// object of its own.
using RamTablePart = ReadOnlyTablePart<RamTableAccessible>;

// Index 0..15 is a column heading, 16..31 a row heading: 3 lies at grid position (4, 0), while 18
// is row 2, named "20", at (0, 3).
class RamHeaderAccessible : public RamTablePart {
public:
    RamHeaderAccessible(RamTableAccessible* table, int index) : RamTablePart(table), index_(index) {}
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QString();
        return index_ < 16 ? table_->columnDescription(index_) : table_->rowDescription(index_ - 16);
    }
    QRect rect() const override
    {
        const RamViewWindow& view = *table_->view();
        return index_ < 16 ? globalRect(view, index_ + 1, 0) : globalRect(view, 0, index_ - 15);
    }
    QAccessible::Role role() const override { return index_ < 16 ? QAccessible::ColumnHeader : QAccessible::RowHeader; }

private:
    int index_;
};

class RamCellAccessible : public RamTablePart, public QAccessibleTableCellInterface {
public:
    RamCellAccessible(RamTableAccessible* table, int address) : RamTablePart(table), address_(address) {}
    QString text(QAccessible::Text t) const override
    {
        const RamViewWindow& view = *table_->view();
        if (t == QAccessible::Name)
            return cellName(view, address_);
        if (t == QAccessible::Description) {
            // The marks the grid draws in colour.
            const Machine& m = view.machine();
            QString d = "Address " + hexByte(address_);
            // A cell that holds nothing gets its address alone, even when IP or SP points to it.
            // When both point to one cell, only IP is told.
            if (!m.cell(address_))
                return d;
            if (address_ == m.ipAddress())
                d += ", IP";
            else if (address_ == m.processor().spAddress())
                d += ", SP";
            return d;
        }
        return QString();
    }
    QRect rect() const override { return globalRect(*table_->view(), columnIndex() + 1, rowIndex() + 1); }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast moves the pointer to the table-cell base, which Qt expects behind the void
        // pointer; a plain "this" would give the address of the whole object.
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {table_->header(columnIndex())}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {table_->header(16 + rowIndex())}; }
    // Cell 3A is address 58: column 58 % 16 = 10, row 58 / 16 = 3.
    int columnIndex() const override { return address_ % 16; }
    int rowIndex() const override { return address_ / 16; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return table_; }

private:
    int address_;
};

} // namespace

RamTableAccessible::RamTableAccessible(QAccessibleInterface* parent, RamViewWindow* view) : parent_(parent), view_(view)
{
}

// The parts keep a plain pointer to this table, so they must be deleted with it. An id of 0 marks
// a part that was not asked for yet.
RamTableAccessible::~RamTableAccessible()
{
    for (QAccessible::Id id : cells_)
        if (id)
            QAccessible::deleteAccessibleInterface(id);
    for (QAccessible::Id id : headers_)
        if (id)
            QAccessible::deleteAccessibleInterface(id);
}

QWindow* RamTableAccessible::window() const
{
    return view_->windowHandle();
}

QAccessibleInterface* RamTableAccessible::childAt(int x, int y) const
{
    const QPoint p = view_->mapFromGlobal(QPoint(x, y));
    // A window narrower than 17 pixels, or with fewer than 17 below the panel, has cells of size
    // 0, by which the lines below would divide.
    if (view_->cellWidth() <= 0 || view_->cellHeight() <= 0)
        return nullptr;
    // With cells of 22 by 15 pixels, the point (50, 62) gives column 50 / 22 - 1 = 1 and row (62 -
    // 30) / 15 - 1 = 1, which is cell 11. A point on the headings gives -1 and one beyond the last
    // cell 16 or more; cellAt() answers both with null.
    const int column = p.x() / view_->cellWidth() - 1;
    const int row = (p.y() - RamViewWindow::kPanelHeight) / view_->cellHeight() - 1;
    return cellAt(row, column);
}

QAccessibleInterface* RamTableAccessible::child(int index) const
{
    return (index >= 0 && index < 256) ? cellAt(index / 16, index % 16) : nullptr;
}

// The reverse of child(): row 2, column 5 gives 37. The cell's table is compared as well, so a
// cell of another table gives -1.
int RamTableAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (const auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface())
        if (cell->table() == this)
            return 16 * cell->rowIndex() + cell->columnIndex();
    return -1;
}

QString RamTableAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return "Memory";
    if (t == QAccessible::Description) {
        const Machine& m = view_->machine();
        return "IP at " + hexByte(m.ipAddress()) + ", SP at " + hexByte(m.processor().spAddress());
    }
    return QString();
}

// The headings are inside this rectangle, the tab panel above them is not.
QRect RamTableAccessible::rect() const
{
    return QRect(view_->mapToGlobal(QPoint(0, RamViewWindow::kPanelHeight)),
                 QSize(view_->width(), view_->height() - RamViewWindow::kPanelHeight));
}

QAccessible::State RamTableAccessible::state() const
{
    QAccessible::State s;
    s.readOnly = true;
    s.invisible = !view_->isVisible();
    return s;
}

void* RamTableAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this) : nullptr;
}

QAccessibleInterface* RamTableAccessible::cellAt(int row, int column) const
{
    if (row < 0 || row > 15 || column < 0 || column > 15)
        return nullptr;
    // A reference, so that a new id lands in the array and the next call finds the same object
    // instead of making a second one.
    QAccessible::Id& id = cells_[static_cast<std::size_t>(16 * row + column)];
    if (!id)
        id = QAccessible::registerAccessibleInterface(
            new RamCellAccessible(const_cast<RamTableAccessible*>(this), 16 * row + column));
    return QAccessible::accessibleInterface(id);
}

// The index is used unchecked and must be 0..31; a cell's column and 16 + its row stay within
// that.
QAccessibleInterface* RamTableAccessible::header(int index) const
{
    QAccessible::Id& id = headers_[static_cast<std::size_t>(index)];
    if (!id)
        id = QAccessible::registerAccessibleInterface(
            new RamHeaderAccessible(const_cast<RamTableAccessible*>(this), index));
    return QAccessible::accessibleInterface(id);
}

QString RamTableAccessible::columnDescription(int column) const
{
    return QString(QChar(kHexDigits[column & 15]));
}

QString RamTableAccessible::rowDescription(int row) const
{
    return QString(QChar(kHexDigits[row & 15])) + QChar('0');
}

} // namespace bytebench

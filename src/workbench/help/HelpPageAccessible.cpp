/*
 * Flattens the page's rich text into lists of links and tables and hangs an accessible object for
 * each under the page's viewport. linksOf and tablesOf scan the document; the viewport's object
 * runs both whenever it is asked about its children and rebuilds those children only when the
 * lists differ from the last ones. Objects are kept by their id in QAccessible's registry, and
 * whoever registers one also deletes it: the viewport its links and tables, a table its cells and
 * headers. Places on screen are worked out on demand from document positions, so they follow
 * scrolling.
 */
#include "workbench/help/HelpPageAccessible.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextTable>

#include "workbench/ReadOnlyTableAccessible.h"

namespace bytebench {

// Qt starts a new fragment wherever the character format changes, so a link with a bold word in it
// arrives in pieces. Pieces at 10 to 14, 14 to 17 and 17 to 22 with one target come out as a
// single link from 10 to 22.
QList<HelpLink> linksOf(const QTextDocument& document)
{
    QList<HelpLink> links;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // A named anchor without a target also counts as an anchor in Qt; it is a place to
            // jump to and not a link, so it is passed over.
            if (!fragment.isValid() || !format.isAnchor() || format.anchorHref().isEmpty())
                continue;
            const int start = fragment.position(), end = start + fragment.length();
            // Both tests are needed: two links to one target with a blank between them stay two.
            // Links in neighbouring paragraphs do not join either, because the paragraph's end
            // takes up a position of its own.
            if (!links.isEmpty() && links.last().href == format.anchorHref() && links.last().end == start) {
                links.last().end = end;
                links.last().text += fragment.text();
            } else {
                links.append({fragment.text(), format.anchorHref(), start, end});
            }
        }
    }
    // Blanks are tidied only after the joining. Done run by run, "the " and "page" would lose the
    // blank between them and read as "thepage".
    for (HelpLink& link : links)
        link.text = link.text.simplified();
    return links;
}

// Walks the blocks in order and carries the last heading along as the name for the tables that
// follow. A heading inside a table's first block names that table, since the heading is looked at
// before the table is.
QList<HelpTable> tablesOf(const QTextDocument& document)
{
    QList<HelpTable> tables;
    // QTextCursor wants a document it could change, hence the const_cast; this cursor only selects
    // and reads. Paragraph ends in the selection become blanks, so a cell of two paragraphs reads
    // as one line.
    const auto cellText = [&](const QTextTableCell& cell) {
        QTextCursor text(const_cast<QTextDocument*>(&document));
        text.setPosition(cell.firstPosition());
        text.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
        return text.selectedText().replace(QChar::ParagraphSeparator, u' ').simplified();
    };
    QString heading = QStringLiteral("Table");
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // An empty heading is ignored and the name before it stays in force.
        if (block.blockFormat().headingLevel() > 0 && !block.text().trimmed().isEmpty())
            heading = block.text().simplified();
        QTextCursor at(block);
        // This is the innermost table around the block, so a table nested in a cell is judged by
        // its own first position and size and not by those of the table around it.
        QTextTable* table = at.currentTable();
        // Each table once, at its first block.
        if (!table || table->firstPosition() != block.position() || (table->rows() * table->columns() < 2))
            continue;
        // The table counts as headed at first; one cell of the top row that is not bold is enough
        // to turn that off below.
        HelpTable t{table->firstPosition(), heading, table->rows(), table->columns(), true, {}};
        for (int r = 0; r < t.rows; ++r)
            for (int c = 0; c < t.columns; ++c) {
                // A cell that spans several columns or rows is returned for each grid place it
                // covers, so its text is repeated. The list therefore holds exactly rows times
                // columns texts, and the index row * columns + column stays right.
                const QTextTableCell cell = table->cellAt(r, c);
                t.cells.append(cellText(cell));
                if (r == 0) {
                    QTextCursor first(const_cast<QTextDocument*>(&document));
                    // A cursor's charFormat describes the character before it, so the cursor must
                    // stand one past the cell's start to read the first character.
                    first.setPosition(cell.firstPosition() + 1);
                    t.headed = t.headed && first.charFormat().fontWeight() >= QFont::Bold;
                }
            }
        // A table of one row keeps it as an ordinary row even when bold; taken as the heading, it
        // would leave the table with no cells.
        t.headed = t.headed && t.rows > 1;
        tables.append(t);
    }
    return tables;
}

namespace {

class HelpViewportAccessible;

// One link as a leaf object. It has no QObject behind it, so it lives by its registry id until the
// viewport's object drops it. Its document positions hold only for the page it was made from.
class HelpLinkAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    HelpLinkAccessible(HelpViewportAccessible* parent, QTextBrowser* page, HelpLink link)
        : parent_(parent), page_(page), link_(std::move(link))
    {
    }
    // The QPointer clears itself when the browser is destroyed, so a link still held by a reader
    // then reports itself invalid.
    bool isValid() const override { return page_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? link_.text : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    // Joins the caret boxes at the link's start and end, both in viewport coordinates, and maps
    // the result to the screen. On one line that frames the link. A link that starts at x 500 and
    // ends at x 60 on the next line gets a box from 60 to 500 over both lines, which takes in
    // other text too.
    QRect rect() const override
    {
        if (!page_)
            return {};
        QTextCursor at(page_->document());
        at.setPosition(link_.start);
        QRect box = page_->cursorRect(at);
        at.setPosition(link_.end);
        box = box.united(page_->cursorRect(at));
        return QRect(page_->viewport()->mapToGlobal(box.topLeft()), box.size());
    }
    QAccessible::Role role() const override { return QAccessible::Link; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.linked = true;
        s.focusable = true;
        if (!page_)
            return s;
        const QTextCursor chosen = page_->textCursor();
        // The browser marks the link reached with Tab by selecting it, so a selection that covers
        // exactly this link's characters stands for the focus. A selection shorter or longer by
        // one character does not count.
        s.focused = page_->hasFocus() && chosen.selectionStart() == link_.start && chosen.selectionEnd() == link_.end;
        QTextCursor at(page_->document());
        at.setPosition(link_.start);
        // Only the link's start is tested: a link whose first character is scrolled out of view is
        // reported off screen even if its end still shows.
        s.offscreen = !page_->viewport()->rect().intersects(page_->cursorRect(at));
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The action interface is a second base class with an address of its own. The caller gets
        // a bare void pointer that cannot be adjusted later, so the cast must be made here.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override
    {
        if (name != pressAction() || !page_)
            return;
        // As a click: the link is chosen, then followed.
        QTextCursor chosen(page_->document());
        chosen.setPosition(link_.start);
        chosen.setPosition(link_.end, QTextCursor::KeepAnchor);
        page_->setTextCursor(chosen);
        // A relative target is resolved against the page on show: "Default.html" on
        // qrc:/help/Contents001.html becomes qrc:/help/Default.html. This stays the last
        // statement, because a new page can make the viewport's object drop its links, this one
        // included, and no member may be touched after that.
        page_->setSource(page_->source().resolved(QUrl(link_.href)));
    }

    const HelpLink& link() const { return link_; }

private:
    HelpViewportAccessible* parent_;
    QPointer<QTextBrowser> page_;
    HelpLink link_;
};

// A part of a table (a cell or a column's header): a read-only leaf with no object of its own.
class HelpTablePart : public ReadOnlyTablePart<QAccessibleInterface> {
public:
    // The place comes from a function the table passes in, since the table's class is defined
    // further down. It is called anew for each rect(), so no stale position is kept.
    HelpTablePart(QAccessibleInterface* table, QRect (*where)(const HelpTablePart&), QString text)
        : ReadOnlyTablePart(table), text_(std::move(text)), where_(where)
    {
    }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? text_ : QString(); }
    QRect rect() const override { return where_(*this); }

protected:
    QString text_;
    QRect (*where_)(const HelpTablePart&);
};

class HelpTableAccessible;

// A body cell. The members that need the table's full type are defined below that class.
class HelpCellAccessible : public HelpTablePart, public QAccessibleTableCellInterface {
public:
    HelpCellAccessible(HelpTableAccessible* table, int row, int column, QString text);
    QAccessible::Role role() const override { return QAccessible::Cell; }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return table_; }

private:
    // Rows are counted without the heading row: in a headed table of four rows they run from 0 to
    // 2.
    int row_, column_;
};

// A header is no child of the table and offers no cell interface; a reader comes to it through
// columnHeaderCells of a cell below it.
class HelpHeaderAccessible : public HelpTablePart {
public:
    using HelpTablePart::HelpTablePart;
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    void* interface_cast(QAccessible::InterfaceType) override { return nullptr; }
};

// One table of the page: its heading row, when it has one, gives the columns' headers
// and is not one of its rows. Cells and headers are made with the table and go with it.
class HelpTableAccessible : public QAccessibleInterface, public ReadOnlyTableInterface {
public:
    HelpTableAccessible(QAccessibleInterface* parent, QTextBrowser* page, HelpTable table)
        : parent_(parent), page_(page), table_(std::move(table))
    {
        // Cells are registered row by row from the first body row, the order that cellAt relies
        // on. With a heading row and three columns, the text at row 2, column 1 is number 7 of the
        // table's texts and becomes cell number 4, at row 1, column 1.
        const int first = table_.headed ? 1 : 0;
        // Without a heading row the list is filled with zeros, one per column; the destructor
        // skips them and header() does not read them.
        for (int c = 0; c < table_.columns; ++c)
            headers_.append(table_.headed ? QAccessible::registerAccessibleInterface(new HelpHeaderAccessible(
                                                this, &HelpTableAccessible::rectOfPart, table_.cells[c]))
                                          : QAccessible::Id(0));
        for (int r = first; r < table_.rows; ++r)
            for (int c = 0; c < table_.columns; ++c)
                cells_.append(QAccessible::registerAccessibleInterface(
                    new HelpCellAccessible(this, r - first, c, table_.cells[r * table_.columns + c])));
    }
    // Qt removes an interface by itself only along with its QObject. These parts have none, so
    // they would stay in the registry for good if they were not deleted here.
    ~HelpTableAccessible() override
    {
        for (QAccessible::Id id : cells_ + headers_)
            if (id)
                QAccessible::deleteAccessibleInterface(id);
    }

    bool isValid() const override { return page_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent_->window(); }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Only body cells are searched, so a point over the heading row finds nothing.
        for (QAccessible::Id id : cells_)
            if (QAccessibleInterface* cell = QAccessible::accessibleInterface(id); cell && cell->rect().contains(x, y))
                return cell;
        return nullptr;
    }
    QAccessibleInterface* parent() const override { return parent_; }
    QAccessibleInterface* child(int index) const override
    {
        return index >= 0 && index < cells_.size() ? QAccessible::accessibleInterface(cells_[index]) : nullptr;
    }
    int childCount() const override { return int(cells_.size()); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (qsizetype i = 0; i < cells_.size(); ++i)
            if (QAccessible::accessibleInterface(cells_[i]) == child)
                return int(i);
        return -1;
    }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? table_.name : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    // The table is looked up by its position on each call instead of being kept as a pointer,
    // which a reload of the page would leave dangling. If no table stands at that position any
    // more, the result is an empty rectangle.
    QRect rect() const override
    {
        if (!page_)
            return {};
        QTextCursor at(page_->document());
        at.setPosition(table_.start);
        QTextTable* table = at.currentTable();
        if (!table)
            return {};
        QRectF box = page_->document()->documentLayout()->frameBoundingRect(table);
        // The layout answers in document coordinates, so the scrolled distance is taken off: a
        // table 500 down the document lies 80 below the viewport's top when the page is scrolled
        // by 420.
        box.translate(-page_->horizontalScrollBar()->value(), -page_->verticalScrollBar()->value());
        return QRect(page_->viewport()->mapToGlobal(box.topLeft().toPoint()), box.size().toSize());
    }
    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this) : nullptr;
    }

    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
            return nullptr;
        return QAccessible::accessibleInterface(cells_[row * table_.columns + column]);
    }
    QString columnDescription(int column) const override
    {
        // The heading row comes first in the list of texts, so the column number alone finds its
        // text.
        return table_.headed && column >= 0 && column < table_.columns ? table_.cells[column] : QString();
    }
    QString rowDescription(int) const override { return QString(); }
    int columnCount() const override { return table_.columns; }
    int rowCount() const override { return table_.rows - (table_.headed ? 1 : 0); }

    // The column is not checked here and must lie within the table; the one caller passes the
    // column of an existing cell.
    QAccessibleInterface* header(int column) const
    {
        return table_.headed ? QAccessible::accessibleInterface(headers_[column]) : nullptr;
    }
    int start() const { return table_.start; }

private:
    // A cell's or header's place: the table's rows shared out evenly, as near as the
    // page's layout allows without reading it cell by cell.
    static QRect rectOfPart(const HelpTablePart& part)
    {
        // The cast relies on a part's parent being the table that made it.
        auto* table = static_cast<HelpTableAccessible*>(part.parent());
        const QRect box = table->rect();
        // At least one of each, as both are divisors below.
        const int rows = qMax(1, table->table_.rows), columns = qMax(1, table->table_.columns);
        int row = 0, column = 0;
        // A cell's row is moved down past the heading row again, because the box covers both. In a
        // headed table of 4 rows and 3 columns, 300 wide and 120 high, body row 1, column 2
        // becomes row 2 and lies 200 across and 60 down, 100 by 30 in size.
        if (const auto* cell = dynamic_cast<const HelpCellAccessible*>(&part)) {
            row = cell->rowIndex() + (table->table_.headed ? 1 : 0);
            column = cell->columnIndex();
        } else {
            // A header does not store its column; the place of its id in the list gives it.
            column = int(table->headers_.indexOf(QAccessible::uniqueId(const_cast<HelpTablePart*>(&part))));
        }
        return QRect(box.x() + box.width() * column / columns, box.y() + box.height() * row / rows,
                     box.width() / columns, box.height() / rows);
    }
    // The cell's constructor names the private rectOfPart.
    friend class HelpCellAccessible;

    QAccessibleInterface* parent_;
    QPointer<QTextBrowser> page_;
    HelpTable table_;
    QList<QAccessible::Id> cells_, headers_;
};

HelpCellAccessible::HelpCellAccessible(HelpTableAccessible* table, int row, int column, QString text)
    : HelpTablePart(table, &HelpTableAccessible::rectOfPart, std::move(text)), row_(row), column_(column)
{
}

// The list is empty for a table without a heading row.
QList<QAccessibleInterface*> HelpCellAccessible::columnHeaderCells() const
{
    QAccessibleInterface* header = static_cast<HelpTableAccessible*>(table_)->header(column_);
    return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
}

// The viewport as Qt has it (a plain client area), with the page's links and tables as
// its children in reading order. They are made when a reader asks and made anew when
// the page shows others.
class HelpViewportAccessible : public QAccessibleWidget {
public:
    explicit HelpViewportAccessible(QWidget* viewport) : QAccessibleWidget(viewport, QAccessible::Client) {}
    ~HelpViewportAccessible() override { drop(); }

    // Gives nullptr when the viewport's parent is no QTextBrowser; refresh treats that as a page
    // with neither links nor tables.
    QTextBrowser* page() const { return qobject_cast<QTextBrowser*>(widget()->parentWidget()); }

    // Like the other three queries about children, this one refreshes first, so the answer fits
    // the page as it is now. An index or pointer from before a change of page no longer holds.
    int childCount() const override
    {
        refresh();
        return int(ids_.size());
    }
    QAccessibleInterface* child(int index) const override
    {
        refresh();
        return index >= 0 && index < ids_.size() ? QAccessible::accessibleInterface(ids_[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        refresh();
        for (qsizetype i = 0; i < ids_.size(); ++i)
            if (QAccessible::accessibleInterface(ids_[i]) == child)
                return int(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        refresh();
        for (QAccessible::Id id : ids_)
            if (QAccessibleInterface* part = QAccessible::accessibleInterface(id); part && part->rect().contains(x, y))
                return part;
        return nullptr;
    }

private:
    void refresh() const
    {
        QTextBrowser* browser = page();
        QList<HelpLink> links;
        QList<HelpTable> tables;
        if (browser) {
            links = linksOf(*browser->document());
            tables = tablesOf(*browser->document());
        }
        // Unchanged lists must leave the objects alone: a reader walks the children one call at a
        // time, and rebuilding on each call would delete the object the last call handed out.
        // Positions are compared too, so links that merely moved are made anew.
        if (links == links_ && tables == tables_)
            return;
        // Must come before the new lists are stored, because drop empties them as well.
        drop();
        links_ = links;
        tables_ = tables;
        auto* self = const_cast<HelpViewportAccessible*>(this);
        // Links and tables merged by where they start; a link in a table comes after it.
        qsizetype l = 0, t = 0;
        // A table at 50 and links at 10, 50 and 90 give link, table, link, link. The test for the
        // end of the links comes first, so no entry past it is read.
        while (l < links_.size() || t < tables_.size()) {
            if (t < tables_.size() && (l == links_.size() || tables_[t].start <= links_[l].start))
                ids_.append(
                    QAccessible::registerAccessibleInterface(new HelpTableAccessible(self, browser, tables_[t++])));
            else
                ids_.append(
                    QAccessible::registerAccessibleInterface(new HelpLinkAccessible(self, browser, links_[l++])));
        }
    }
    // Deleting a table's interface runs its destructor, which takes the cells and headers along.
    // Pointers handed out earlier are dead after this.
    void drop() const
    {
        for (QAccessible::Id id : ids_)
            QAccessible::deleteAccessibleInterface(id);
        ids_.clear();
        links_.clear();
        tables_.clear();
    }

    // The lists that the ids were built from, kept for the next comparison. They are mutable
    // because Qt's queries are const and renew them.
    mutable QList<HelpLink> links_;
    mutable QList<HelpTable> tables_;
    mutable QList<QAccessible::Id> ids_;
};

// Defined down here, as is parent(), because the viewport's class is only declared where the
// link's class stands.
QWindow* HelpLinkAccessible::window() const
{
    return parent_->window();
}

QAccessibleInterface* HelpLinkAccessible::parent() const
{
    return parent_;
}

} // namespace

// The widget must not be null. Comparing it with the page's viewport keeps out the browser's other
// child widgets, and the object name keeps out other text browsers. The new object passes to the
// caller.
QAccessibleInterface* makeHelpViewportInterface(QWidget* widget)
{
    QWidget* owner = widget->parentWidget();
    auto* page = qobject_cast<QTextBrowser*>(owner);
    if (!page || page->viewport() != widget || page->objectName() != QLatin1String(kHelpPageName))
        return nullptr;
    return new HelpViewportAccessible(widget);
}

} // namespace bytebench

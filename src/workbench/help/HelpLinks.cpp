/*
 * Makes the links of a help page reachable for a screen reader, which otherwise meets only a plain
 * viewport. linksOf() collects them from the document; the viewport's interface keeps one child
 * object per link and compares the list with the page before it answers about its children. When
 * the list differs, the old objects are deleted and new ones registered, so an interface handed
 * out earlier lasts only as long as the page keeps its links. A link works by its positions in the
 * document, for its place on the screen, its focus and its action alike.
 */
#include "workbench/help/HelpLinks.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

namespace bytebench {

QList<HelpLink> linksOf(const QTextDocument& document)
{
    QList<HelpLink> links;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!fragment.isValid() || !format.isAnchor() || format.anchorHref().isEmpty())
                continue;
            const int start = fragment.position(), end = start + fragment.length();
            // A link with a bold word in it comes as several fragments: 10..14 and 14..18 with the
            // same target become one link 10..18. Links in two blocks stay apart, since the
            // block's end takes up a position between them.
            if (!links.isEmpty() && links.last().href == format.anchorHref() && links.last().end == start) {
                links.last().end = end;
                links.last().text += fragment.text();
            } else {
                links.append({fragment.text(), format.anchorHref(), start, end});
            }
        }
    }
    // Done only once the pieces are joined: on a single fragment it would strip the blank that
    // separates it from the next.
    for (HelpLink& link : links)
        link.text = link.text.simplified();
    return links;
}

namespace {

class HelpViewportAccessible;

// One link of the page, without a QObject of its own. page_ turns null by itself when the browser
// is destroyed, after which the link is invalid and its methods do without the page. parent_ is a
// plain pointer, which holds because the viewport's interface deletes its links before it goes.
class HelpLinkAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    HelpLinkAccessible(HelpViewportAccessible* parent, QTextBrowser* page, HelpLink link)
        : parent_(parent), page_(page), link_(std::move(link))
    {
    }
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
    QRect rect() const override
    {
        if (!page_)
            return {};
        QTextCursor at(page_->document());
        at.setPosition(link_.start);
        // cursorRect() counts from the viewport's corner, so the box around the start and end
        // carets is moved to screen coordinates at the end.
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
        // The link counts as focused when the page has the focus and the selection covers exactly
        // this link, which is the selection doAction() makes.
        s.focused = page_->hasFocus() && chosen.selectionStart() == link_.start && chosen.selectionEnd() == link_.end;
        QTextCursor at(page_->document());
        at.setPosition(link_.start);
        // Judged by the start of the link alone.
        s.offscreen = !page_->viewport()->rect().intersects(page_->cursorRect(at));
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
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
        // KeepAnchor leaves the anchor at the start, so the whole link becomes selected.
        chosen.setPosition(link_.end, QTextCursor::KeepAnchor);
        page_->setTextCursor(chosen);
        // A relative target is taken from the page now shown: "b.html" on "help/a.html" leads to
        // "help/b.html". This stays the last step, because with another page the viewport's next
        // refresh() deletes this object.
        page_->setSource(page_->source().resolved(QUrl(link_.href)));
    }

    const HelpLink& link() const { return link_; }

private:
    HelpViewportAccessible* parent_;
    QPointer<QTextBrowser> page_;
    HelpLink link_;
};

// The viewport as Qt has it (a plain client area), with the page's links as its children.
// They are made when a reader asks and made anew when the page shows other links.
class HelpViewportAccessible : public QAccessibleWidget {
public:
    explicit HelpViewportAccessible(QWidget* viewport) : QAccessibleWidget(viewport, QAccessible::Client) {}
    // The links point back to this object and must not outlive it.
    ~HelpViewportAccessible() override { drop(); }

    QTextBrowser* page() const { return qobject_cast<QTextBrowser*>(widget()->parentWidget()); }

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
        // Brings ids_ up to date first, as the other questions about children do, so that a count
        // and an index refer to the links now on the page.
        refresh();
        for (qsizetype i = 0; i < ids_.size(); ++i)
            if (QAccessible::accessibleInterface(ids_[i]) == child)
                return int(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        refresh();
        // x and y are screen coordinates, as is rect(); the first link that contains the point
        // wins.
        for (QAccessible::Id id : ids_)
            if (QAccessibleInterface* link = QAccessible::accessibleInterface(id); link && link->rect().contains(x, y))
                return link;
        return nullptr;
    }

private:
    // Const because Qt's questions are, hence the mutable lists. While the links compare equal the
    // objects stay, and a reader keeps valid interfaces; ids_[i] belongs to links_[i].
    void refresh() const
    {
        QTextBrowser* browser = page();
        const QList<HelpLink> now = browser ? linksOf(*browser->document()) : QList<HelpLink>();
        if (now == links_)
            return;
        // Comes before the assignment, since drop() empties links_ too.
        drop();
        links_ = now;
        auto* self = const_cast<HelpViewportAccessible*>(this);
        for (const HelpLink& link : links_)
            ids_.append(QAccessible::registerAccessibleInterface(new HelpLinkAccessible(self, browser, link)));
    }
    // Deleting through the id also takes the object out of Qt's registry. Both lists are emptied
    // together, so the next refresh() builds them again from nothing.
    void drop() const
    {
        for (QAccessible::Id id : ids_)
            QAccessible::deleteAccessibleInterface(id);
        ids_.clear();
        links_.clear();
    }

    mutable QList<HelpLink> links_;
    mutable QList<QAccessible::Id> ids_;
};

// Defined down here because it needs the complete HelpViewportAccessible, which is only declared
// above the link class.
QWindow* HelpLinkAccessible::window() const
{
    return parent_->window();
}

QAccessibleInterface* HelpLinkAccessible::parent() const
{
    return parent_;
}

} // namespace

// Returns null for a widget that is not the viewport of the help page: the parent must be a
// QTextBrowser, this widget its viewport and not some other child, and the browser must bear the
// help page's object name. The widget itself must not be null.
QAccessibleInterface* makeHelpViewportInterface(QWidget* widget)
{
    QWidget* owner = widget->parentWidget();
    auto* page = qobject_cast<QTextBrowser*>(owner);
    if (!page || page->viewport() != widget || page->objectName() != QLatin1String(kHelpPageName))
        return nullptr;
    return new HelpViewportAccessible(widget);
}

} // namespace bytebench

/*
 * Builds the help window, with a searchable tree of topics beside a text browser, and keeps the
 * two in step. Requests from outside, the tree and the search field end in showTopic, which gives
 * the browser a URL; links in the page, Back and Forward go to the browser directly. Either way
 * its sourceChanged signal comes back here, and only there are the current topic and the tree's
 * selection updated. An event filter on the browser restyles the page when colours or font change
 * and has links chosen with Tab spoken.
 */
#include "workbench/help/HelpWindow.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "workbench/Accessibility.h"
#include "workbench/FocusFrame.h"
#include "workbench/help/HelpPageAccessible.h"
#include "workbench/help/HelpStyle.h"
#include "workbench/help/HelpTopics.h"

namespace bytebench {

namespace {

// Holds the topic's id in a tree row. Group rows leave it unset, and the empty string they give is
// how the code below tells them from topics.
constexpr int kTopicRole = Qt::UserRole;

// A file that cannot be opened gives an empty string, the same as an empty file.
QString readResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), browser_(new QTextBrowser), contents_(new QTreeWidget), searchField_(new QLineEdit),
      announcer_(new Announcer(this))
{
    // Must precede the first read under :/help/, which is the style sheet a few lines down.
    initHelpResources();
    setWindowTitle(QStringLiteral("Bytebench Help"));
    resize(900, 640);

    browser_->setOpenExternalLinks(false);
    browser_->setOpenLinks(true);
    // Kept with its placeholders unfilled, so that applyStyle can fill it again for another
    // palette or font.
    css_ = readResource(QStringLiteral(":/help/help.css"));
    applyStyle();
    browser_->installEventFilter(this);
    browser_->document()->setDocumentMargin(14);

    searchField_->setPlaceholderText(QStringLiteral("Search the help"));
    searchField_->setClearButtonEnabled(true);
    searchField_->setObjectName(QStringLiteral("helpSearch"));
    searchField_->setAccessibleName(QStringLiteral("Search the help"));
    contents_->setHeaderHidden(true);
    contents_->setObjectName(QStringLiteral("helpContents"));
    contents_->setAccessibleName(QStringLiteral("Help contents"));
    // A view does not take ownership of its delegate, so the tree is made its parent as well.
    contents_->setItemDelegate(new FocusFrameDelegate(contents_));
    browser_->setAccessibleName(QStringLiteral("Help page"));
    browser_->setObjectName(QLatin1String(kHelpPageName)); // its viewport lists the links
    // A caret the keys move, so that a screen reader can read the page line by line.
    browser_->setTextInteractionFlags(browser_->textInteractionFlags() | Qt::TextSelectableByKeyboard);
    buildContents();

    auto* side = new QWidget;
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(searchField_);
    sideLayout->addWidget(contents_);

    auto* splitter = new QSplitter;
    splitter->addWidget(side);
    splitter->addWidget(browser_);
    // The page, at index 1, takes the extra width when the window grows.
    splitter->setStretchFactor(1, 1);
    // The two widths add up to the 900 that the window starts with.
    splitter->setSizes({290, 610});

    auto* toolBar = new QToolBar;
    toolBar->setAccessibleName(QStringLiteral("Help navigation"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    backAction_ = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("&Back"));
    backAction_->setShortcut(QKeySequence::Back);
    forwardAction_ = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("&Forward"));
    forwardAction_->setShortcut(QKeySequence::Forward);
    QAction* home = toolBar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("&Contents"));
    // The browser signals changes of its history, so the state before the first page is set by
    // hand.
    backAction_->setEnabled(false);
    forwardAction_->setEnabled(false);

    // This action has no button; its shortcut works only because the action is added to the
    // window.
    auto* find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    addAction(find);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(splitter);

    connect(backAction_, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forwardAction_, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(home, &QAction::triggered, this, &HelpWindow::showContents);
    connect(find, &QAction::triggered, searchField_, [this] {
        searchField_->setFocus();
        // With the old term selected, typing replaces it.
        searchField_->selectAll();
    });
    connect(browser_, &QTextBrowser::backwardAvailable, backAction_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forwardAction_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::sourceChanged);
    // Where a single click also activates a row, both signals arrive for one click;
    // openFromContents ignores the second, as its topic is by then the current one.
    connect(contents_, &QTreeWidget::itemActivated, this, &HelpWindow::openFromContents);
    connect(contents_, &QTreeWidget::itemClicked, this, &HelpWindow::openFromContents);
    connect(searchField_, &QLineEdit::textChanged, this, &HelpWindow::filterContents);
    connect(searchField_, &QLineEdit::returnPressed, this, [this] {
        // Return opens the first match in catalogue order. With an empty field each topic matches,
        // so the catalogue's first one opens.
        const QStringList found = searchTopics(searchField_->text());
        if (!found.isEmpty())
            showTopic(found.first());
    });
}

// Starts a new heading whenever the group's name changes, so the catalogue must keep a group's
// topics together: the groups A, A, B, A would give three headings.
void HelpWindow::buildContents()
{
    QTreeWidgetItem* group = nullptr;
    for (const HelpTopicEntry& topic : helpCatalogue()) {
        if (!group || group->text(0) != topic.group) {
            group = new QTreeWidgetItem(contents_, {topic.group});
            // Enabled but not selectable, so a heading does not pass for a chosen topic.
            group->setFlags(Qt::ItemIsEnabled);
            QFont bold = group->font(0);
            bold.setBold(true);
            group->setFont(0, bold);
        }
        auto* item = new QTreeWidgetItem(group, {topic.title});
        item->setData(0, kTopicRole, topic.id);
    }
    contents_->expandAll();
}

// An unknown topic falls back to the default page. The whole URL is compared, so a page that was
// reached at a place within it counts as another source and is set again.
void HelpWindow::showTopic(const QString& topicId)
{
    const QString id = helpTopicExists(topicId) ? topicId : kDefaultTopic;
    const QUrl url(helpTopicUrl(id));
    if (browser_->source() == url)
        browser_->verticalScrollBar()->setValue(0); // already there: back to its top
    else
        browser_->setSource(url);
    // During a modal wait (F1 in the keyboard window) the page only comes up beside it:
    // the waiting window keeps the keys, so the next key still ends the wait.
    const bool modalWait = QApplication::activeModalWidget() != nullptr;
    // Set before show(), which reads it, and written on each call, so that a wait that is over
    // does not keep the window from being activated later.
    setAttribute(Qt::WA_ShowWithoutActivating, modalWait);
    show();
    raise();
    if (!modalWait)
        activateWindow();
}

void HelpWindow::showContext(int contextNumber)
{
    showTopic(helpTopicForContext(contextNumber));
}

void HelpWindow::showContents()
{
    showTopic(kContentsTopic);
}

void HelpWindow::showForSelection(const QString& selection)
{
    showTopic(helpTopicForSelection(selection));
}

QString HelpWindow::currentTopic() const
{
    return currentTopic_;
}

// Runs for each change of page, whoever asked for it.
void HelpWindow::sourceChanged(const QUrl& url)
{
    // The path leaves out a jump mark, so qrc:/help/Contents001.html#top gives "Contents001".
    currentTopic_ = QFileInfo(url.path()).completeBaseName();
    for (QTreeWidgetItemIterator it(contents_); *it; ++it) {
        if ((*it)->data(0, kTopicRole).toString() == currentTopic_) {
            // Making a row current sends neither a click nor an activation, so this does not lead
            // back into openFromContents. A topic missing from the tree leaves the selection as it
            // was.
            contents_->setCurrentItem(*it);
            break;
        }
    }
    // The contents' new selection tells a reader that the tree has the focus; after a
    // link followed in the page, the page still has it, and its caret would go unheard.
    // The reader hears which page it is on now.
    if (browser_->hasFocus() && QAccessible::isActive()) {
        QAccessibleEvent focus(browser_, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
        announcer_->announce(browser_->documentTitle() + QStringLiteral(", page"));
    }
    // While a term stands in the search field, the page opens at a place where it occurs. A topic
    // may have matched by its title alone; find then leaves the caret where it is.
    if (!searchField_->text().isEmpty())
        browser_->find(searchField_->text());
}

// A group row, a null item and the topic already on show are ignored. Clicking the current topic
// therefore does not scroll its page back to the top.
void HelpWindow::openFromContents(QTreeWidgetItem* item)
{
    const QString id = item ? item->data(0, kTopicRole).toString() : QString();
    if (!id.isEmpty() && id != currentTopic_)
        showTopic(id);
}

// A document applies its default style sheet only to HTML set afterwards, so a page already on
// show keeps its old look until it is reloaded.
void HelpWindow::applyStyle()
{
    browser_->document()->setDefaultStyleSheet(helpStyleSheet(css_, browser_->palette(), browser_->font()));
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The page on show is laid out again in the browser's new colours or size.
    if (watched == browser_ && (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)) {
        // The new sheet must be in place before the reload, which reads the page's HTML again with
        // it. Before the first topic there is no source to reload.
        applyStyle();
        if (!browser_->source().isEmpty())
            browser_->reload();
    }
    // Tab and Shift+Tab select the next link in the page without moving the focus, so a
    // reader hears nothing of it: the link is said once the browser has chosen it.
    if (watched == browser_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift+Tab arrives as Backtab, so Shift is not ruled out; with Ctrl or Alt the key means
        // something else. The filter sees the key before the browser does, so the call is queued
        // to run after the selection has moved.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            QMetaObject::invokeMethod(this, &HelpWindow::sayChosenLink, Qt::QueuedConnection);
    }
    // The events are only watched here and still go on to the browser.
    return QWidget::eventFilter(watched, event);
}

void HelpWindow::sayChosenLink()
{
    const QTextCursor chosen = browser_->textCursor();
    // Tab may have moved the focus out of the page or found no further link; then there is nothing
    // to say.
    if (!browser_->hasFocus() || !chosen.hasSelection())
        return;
    QTextCursor first(browser_->document());
    // A cursor's charFormat describes the character before it: for a selection from 30 to 38,
    // position 31 gives the format of its first character. That tells a link from text the user
    // has selected.
    first.setPosition(chosen.selectionStart() + 1);
    if (!first.charFormat().isAnchor())
        return;
    announcer_->announce(chosen.selectedText().simplified() + QStringLiteral(", link"));
}

QString HelpWindow::lastSaid() const
{
    return announcer_->lastMessage();
}

// Each page is laid out once, at the first search that needs it, and its text is kept. Entries
// outlast a change of style, which alters colours and sizes but not words. A page that cannot be
// read is kept as an empty text.
const QString& HelpWindow::topicText(const QString& topicId) const
{
    auto it = plainTextCache_.find(topicId);
    if (it == plainTextCache_.end()) {
        // Laid out with the book's style sheet, which keeps the double blanks of messages.
        QTextDocument document;
        document.setDefaultStyleSheet(browser_->document()->defaultStyleSheet());
        document.setHtml(readResource(helpTopicPath(topicId)));
        it = plainTextCache_.insert(topicId, document.toPlainText());
    }
    return *it;
}

// Results keep the catalogue's order. The title is tried first, so a page whose title matches need
// not be laid out; the first search for a term lays out the others. A term of blanks only matches
// each topic.
QStringList HelpWindow::searchTopics(const QString& term) const
{
    const QString wanted = term.trimmed();
    QStringList found;
    for (const HelpTopicEntry& topic : helpCatalogue()) {
        if (wanted.isEmpty() || topic.title.contains(wanted, Qt::CaseInsensitive) ||
            topicText(topic.id).contains(wanted, Qt::CaseInsensitive))
            found.append(topic.id);
    }
    return found;
}

// Hides the topics that do not match and then the groups left with none, so clearing the field
// brings the whole tree back. A group's own name is not searched, and the page on show stays.
void HelpWindow::filterContents(const QString& term)
{
    const QStringList found = searchTopics(term);
    for (int g = 0; g < contents_->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = contents_->topLevelItem(g);
        bool any = false;
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem* item = group->child(i);
            const bool match = found.contains(item->data(0, kTopicRole).toString());
            item->setHidden(!match);
            any = any || match;
        }
        group->setHidden(!any);
    }
}

} // namespace bytebench

#include "workbench/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include "workbench/ListFileView.h"
#include "workbench/StatusLine.h"
#include "workbench/help/HelpPageAccessible.h"

namespace bytebench {

namespace {

// The status line reads as the window's status bar, its caption as its name, so that a
// reader's "read the status bar" finds it.
class StatusLineInterface : public QAccessibleWidget {
public:
    explicit StatusLineInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StatusBar) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name || t == QAccessible::Value) {
            const QString custom = widget()->accessibleName();
            return custom.isEmpty() ? static_cast<StatusLine*>(widget())->text().trimmed() : custom;
        }
        return QAccessibleWidget::text(t);
    }
};

class AnnouncerInterface : public QAccessibleWidget {
public:
    explicit AnnouncerInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name || t == QAccessible::Description)
            return static_cast<Announcer*>(widget())->lastMessage();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = false;
        return s;
    }
};

// A control kept only for its keys: there, but never shown to the reader.
class HiddenInterface : public QAccessibleWidget {
public:
    explicit HiddenInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::PushButton) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        s.focusable = false;
        return s;
    }
};

const char kQuietProperty[] = "bytebenchQuietForReaders";

// The editor while a program runs: its name and role, no text interface, so that Qt's
// bridge drops the caret and selection events of each step.
class QuietEditorInterface : public QAccessibleWidget {
public:
    explicit QuietEditorInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::EditableText) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }
};

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    // Qt's own factory answers for its classes first, so these are matched by the
    // program's own class names.
    if (className == QLatin1String("bytebench::KeyOnlyButton"))
        return new HiddenInterface(widget);
    if (className == QLatin1String("bytebench::SourceEditor"))
        return widget->property(kQuietProperty).toBool() ? new QuietEditorInterface(widget) : nullptr;
    if (className == QLatin1String("bytebench::StatusLine"))
        return new StatusLineInterface(widget);
    if (className == QLatin1String("bytebench::Announcer"))
        return new AnnouncerInterface(widget);
    if (className == QLatin1String("bytebench::ListFileView"))
        return ListFileView::makeAccessibleInterface(widget);
    // The help page's viewport, a plain widget: asked before Qt's factory only as a QWidget.
    if (className == QLatin1String("QWidget"))
        return makeHelpViewportInterface(widget);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(factory);
}

void renewReaderInterface(QWidget* widget)
{
    if (!QAccessible::isActive())
        return; // none made yet; the first look will make the right one
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void setEditorQuiet(QWidget* editor, bool quiet)
{
    if (editor->property(kQuietProperty).toBool() == quiet)
        return;
    editor->setProperty(kQuietProperty, quiet);
    renewReaderInterface(editor);
    if (!quiet && editor->hasFocus() && QAccessible::isActive()) {
        QAccessibleEvent focus(editor, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

Announcer::Announcer(QWidget* parent) : QLabel(parent)
{
    setGeometry(0, 0, 0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    renewReaderInterface(this);
}

void Announcer::announce(const QString& message)
{
    const QString text = message.trimmed();
    if (text.isEmpty())
        return;
    last_ = text;
    // Hidden and shown again: the reader hears a notification appear with the new name.
    hide();
    setText(text);
    show();
}

} // namespace bytebench

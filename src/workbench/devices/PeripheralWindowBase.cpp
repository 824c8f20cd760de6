#include "workbench/devices/PeripheralWindowBase.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QKeyEvent>

#include "workbench/devices/DeviceAccessibility.h"

namespace bytebench {

PeripheralWindowBase::PeripheralWindowBase(Machine& machine, PeripheralWindow id, int helpContext, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      machine_(machine), id_(id), helpContext_(helpContext)
{
    // The main window keeps the keyboard: a window brought up by a program or a menu
    // comes to the front without taking the focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    installPeripheralAccessibility();
}

void PeripheralWindowBase::stateSummaryChanged()
{
    if (!QAccessible::isActive())
        return;
    QString summary = stateSummary();
    if (summary == toldSummary_)
        return;
    toldSummary_ = std::move(summary);
    QAccessibleInterface* self = QAccessible::queryAccessibleInterface(this);
    if (!self)
        return;
    QAccessibleEvent description(self, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&description);
    // The summary line is the window's last child.
    if (QAccessibleInterface* line = self->child(self->childCount() - 1)) {
        QAccessibleEvent name(line, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&name);
    }
}

void PeripheralWindowBase::closeEvent(QCloseEvent* event)
{
    // The windows live as long as the program: closing only hides.
    event->ignore();
    hide();
    emit closedByUser(id_);
}

bool PeripheralWindowBase::event(QEvent* event)
{
    // The main window's F1 stays live while one of its tool windows is active; claiming
    // the key here keeps it from closing this window and asking for the editor's help.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        (helpContext_ > 0 || !helpTopic_.isEmpty())) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void PeripheralWindowBase::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && helpContext_ > 0) {
        emit helpRequested(helpContext_);
        return;
    }
    if (event->key() == Qt::Key_F1 && !helpTopic_.isEmpty()) {
        emit helpTopicRequested(helpTopic_);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace bytebench

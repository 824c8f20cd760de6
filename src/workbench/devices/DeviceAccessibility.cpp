/*
 * Gives Qt's accessibility layer a tree for the peripheral windows. The installed factory wraps
 * such a window in an interface that lists the window's own widgets first and then parts that are
 * no widgets: four text lines, a RAM table or one summary line, chosen by the window's class. The
 * parts are registered when the interface is built and released in its destructor, and the lookups
 * by index and by child both count them after the widgets.
 */
#include "workbench/devices/DeviceAccessibility.h"

#include "workbench/devices/PeripheralWindowBase.h"
#include "workbench/devices/RamTableAccessible.h"
#include "workbench/devices/RamViewWindow.h"
#include "workbench/devices/VduWindow.h"

namespace bytebench {

AccessibleTextPart::AccessibleTextPart(QAccessibleInterface* parent, QWidget* owner, QAccessible::Role role,
                                       std::function<QString()> text)
    : parent_(parent), owner_(owner), role_(role), text_(std::move(text))
{
}

// Null until the top-level window has a native window.
QWindow* AccessibleTextPart::window() const
{
    return owner_->window()->windowHandle();
}

QString AccessibleTextPart::text(QAccessible::Text t) const
{
    return t == QAccessible::Name ? text_() : QString();
}

QRect AccessibleTextPart::rect() const
{
    // A part has no place of its own, so it reports the owner's whole rectangle in screen
    // coordinates; the VDU's four lines all share one.
    return QRect(owner_->mapToGlobal(QPoint(0, 0)), owner_->size());
}

QAccessible::State AccessibleTextPart::state() const
{
    QAccessible::State s;
    s.readOnly = true;
    s.invisible = !owner_->isVisible();
    return s;
}

PeripheralWindowAccessible::PeripheralWindowAccessible(PeripheralWindowBase* window)
    : QAccessibleWidget(window, QAccessible::Window), window_(window)
{
    // Registering hands the part to Qt, which owns it from then on; only its id is kept here.
    auto add = [this](QAccessibleInterface* part) { parts_.push_back(QAccessible::registerAccessibleInterface(part)); };
    if (auto* vdu = qobject_cast<VduWindow*>(window)) {
        for (int row = 0; row < 4; ++row)
            add(new AccessibleTextPart(this, window, QAccessible::StaticText,
                                       [vdu, row] { return vdu->lineText(row); }));
    } else if (auto* ram = qobject_cast<RamViewWindow*>(window)) {
        add(new RamTableAccessible(this, ram));
    } else {
        add(new AccessibleTextPart(this, window, QAccessible::StaticText, [window] { return window->stateSummary(); }));
    }
}

PeripheralWindowAccessible::~PeripheralWindowAccessible()
{
    // Released by id because Qt owns the parts. They hold a plain pointer to this interface as
    // their parent, so they must not outlive it.
    for (QAccessible::Id id : parts_)
        QAccessible::deleteAccessibleInterface(id);
}

QString PeripheralWindowAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Description)
        return window_->stateSummary();
    return QAccessibleWidget::text(t);
}

int PeripheralWindowAccessible::childCount() const
{
    return QAccessibleWidget::childCount() + static_cast<int>(parts_.size());
}

QAccessibleInterface* PeripheralWindowAccessible::child(int index) const
{
    const int widgets = QAccessibleWidget::childCount();
    if (index < widgets)
        return QAccessibleWidget::child(index);
    // With 2 widgets and 4 parts, index 3 is parts_[1] and index 6 is past the end, so null. A
    // negative index has already gone to the base class.
    const auto part = static_cast<std::size_t>(index - widgets);
    return part < parts_.size() ? QAccessible::accessibleInterface(parts_[part]) : nullptr;
}

int PeripheralWindowAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    for (std::size_t i = 0; i < parts_.size(); ++i)
        if (QAccessible::accessibleInterface(parts_[i]) == child)
            return QAccessibleWidget::childCount() + static_cast<int>(i);
    // Not one of the parts, so the base class looks among the widgets.
    return QAccessibleWidget::indexOfChild(child);
}

namespace {
QAccessibleInterface* peripheralFactory(const QString& className, QObject* object)
{
    if (auto* window = qobject_cast<PeripheralWindowBase*>(object))
        return new PeripheralWindowAccessible(window);
    // The other plain top-level windows: the keyboard wait (its prompt is its child)
    // and the help book.
    if (className == QLatin1String("bytebench::KeyboardWindow") || className == QLatin1String("bytebench::HelpWindow"))
        if (auto* widget = qobject_cast<QWidget*>(object); widget && widget->isWindow())
            return new QAccessibleWidget(widget, QAccessible::Window);
    // Null tells Qt that this factory does not handle the object.
    return nullptr;
}
} // namespace

void installPeripheralAccessibility()
{
    // The initialiser of a local static runs on the first call only, so each later window's call
    // changes nothing.
    static const bool installed = [] {
        QAccessible::installFactory(peripheralFactory);
        return true;
    }();
    (void)installed;
}

} // namespace bytebench

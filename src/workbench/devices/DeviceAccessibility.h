#pragma once
// How assistive technology sees the peripheral windows. A plain QWidget is a "filler"
// to it; each peripheral window is reported as a window whose description is the
// device's state in one line, with that line (or the VDU's four lines, or the RAM
// view's 16 x 16 table) as children after the window's own widgets. Every text is read
// from the core's values when it is asked for, never from the pictures.
#include <QAccessibleWidget>
#include <functional>
#include <vector>

namespace bytebench {

class PeripheralWindowBase;

// A child that is no widget: a line of text (StaticText) or a header, its text asked
// of `text` on every read.
class AccessibleTextPart : public QAccessibleInterface {
public:
    AccessibleTextPart(QAccessibleInterface* parent, QWidget* owner, QAccessible::Role role,
                       std::function<QString()> text);
    bool isValid() const override { return owner_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return parent_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return role_; }
    QAccessible::State state() const override;

private:
    QAccessibleInterface* parent_;
    QWidget* owner_;
    QAccessible::Role role_;
    std::function<QString()> text_;
};

class PeripheralWindowAccessible : public QAccessibleWidget {
public:
    explicit PeripheralWindowAccessible(PeripheralWindowBase* window);
    ~PeripheralWindowAccessible() override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    PeripheralWindowBase* window_;
    std::vector<QAccessible::Id> parts_; // registered with QAccessible, deleted with us
};

// Hands out PeripheralWindowAccessible for every peripheral window, and the window
// role for the keyboard wait and the help book; installed once, by the first
// peripheral window made (at start-up, before anything asks).
void installPeripheralAccessibility();

} // namespace bytebench

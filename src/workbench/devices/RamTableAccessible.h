#pragma once
// The RAM view's grid as a 16 x 16 table for assistive technology: cell 16 r + c at
// row r, column c, named by the text the selected tab shows; rows headed "00".."F0",
// columns "0".."F". Cells and headers are made on first use and live as long as the
// table.
#include <QAccessible>
#include <array>

#include "workbench/ReadOnlyTableAccessible.h"

namespace bytebench {

class RamViewWindow;

class RamTableAccessible : public QAccessibleInterface, public ReadOnlyTableInterface {
public:
    RamTableAccessible(QAccessibleInterface* parent, RamViewWindow* view);
    ~RamTableAccessible() override;

    // QAccessibleInterface
    bool isValid() const override { return view_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override { return parent_; }
    QAccessibleInterface* child(int index) const override;
    int childCount() const override { return 256; }
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableInterface (selection: none)
    QAccessibleInterface* cellAt(int row, int column) const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int columnCount() const override { return 16; }
    int rowCount() const override { return 16; }

    // Headers: index 0..15 the columns, 16..31 the rows.
    QAccessibleInterface* header(int index) const;
    RamViewWindow* view() const { return view_; }

private:
    QAccessibleInterface* parent_;
    RamViewWindow* view_;
    mutable std::array<QAccessible::Id, 256> cells_{};
    mutable std::array<QAccessible::Id, 32> headers_{};
};

} // namespace bytebench

#pragma once
// Draws the tape's cells: keystroke texts right-aligned, display texts
// left-aligned, and a dotted line between the two columns only.

#include <QStyledItemDelegate>

namespace Tarvo {

class TapeListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace Tarvo

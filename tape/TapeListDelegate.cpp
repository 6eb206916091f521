/*
 * Draws cells through the standard delegate, with alignment and insets chosen by column, then adds
 * a dotted separator on column 0's right edge.
 */
#include "tape/TapeListDelegate.h"

#include "common/HandlerGuard.h"

#include <QPainter>

namespace Tarvo {

void TapeListDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = Qt::AlignVCenter | (index.column() == 0 ? Qt::AlignRight : Qt::AlignLeft);
    // Keep the texts clear of the line between the columns.
    if (index.column() == 0) option->rect.adjust(0, 0, -3, 0);
    else option->rect.adjust(3, 0, 0, 0);
}

void TapeListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    guardHandler([&] {
        QStyledItemDelegate::paint(painter, option, index);
        if (index.column() != 0) return;
        // Save and restore keep the dotted pen from reaching later cells.
        painter->save();
        painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
        // The base paint insets its own copy of option, so this rect is the whole cell and the
        // line sits on its right edge.
        const int x = option.rect.right();
        painter->drawLine(x, option.rect.top(), x, option.rect.bottom());
        painter->restore();
    });
}

} // namespace Tarvo

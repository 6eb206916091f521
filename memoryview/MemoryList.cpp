/*
 * Serves the memory view's lists from a model holding two strings per row and an alignment for
 * each column; data answers only the display and alignment roles. SetText writes without
 * notifying, so callers batch their writes and call Refreshed, which emits one dataChanged over
 * the whole grid. SetRows resets the model. The delegate paints each cell whole, with fill, font,
 * pen and text, reading the highlight row from its callback and the bold row from the model at
 * every paint. SetUpMemoryList fixes a QTableView to that look.
 */
#include "memoryview/MemoryList.h"

#include "engine/Global_Variables.h"
#include "common/Colors.h"
#include "common/HandlerGuard.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

namespace Tarvo {

MemoryListModel::MemoryListModel(Qt::Alignment column0, Qt::Alignment column1, QObject* parent)
    : QAbstractTableModel(parent), alignment_{column0 | Qt::AlignVCenter, column1 | Qt::AlignVCenter} {}

int MemoryListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent has no child rows.
    return parent.isValid() ? 0 : static_cast<int>(cells_.size());
}

int MemoryListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant MemoryListModel::data(const QModelIndex& index, int role) const {
    // An index out of range gives an empty QVariant.
    if (!index.isValid() || index.row() >= rowCount() || index.column() > 1) return {};
    const auto column = static_cast<std::size_t>(index.column());
    switch (role) {
    case Qt::DisplayRole: return cells_[static_cast<std::size_t>(index.row())][column];
    case Qt::TextAlignmentRole: return QVariant::fromValue(alignment_[column]);
    default: return {};
    }
}

Qt::ItemFlags MemoryListModel::flags(const QModelIndex& index) const {
    // Enabled only, neither selectable nor editable.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void MemoryListModel::SetRows(int rows) {
    beginResetModel();
    // Every row becomes two empty strings; a negative count is treated as 0.
    cells_.assign(static_cast<std::size_t>(std::max(rows, 0)), {});
    endResetModel();
}

void MemoryListModel::SetText(int row, int column, const QString& text) {
    // A cell out of range is ignored.
    if (row < 0 || row >= rowCount() || column < 0 || column > 1) return;
    cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
}

QString MemoryListModel::Text(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column > 1) return {};
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void MemoryListModel::Refreshed() {
    // One signal from (0, 0) to (last row, 1); nothing is sent for an empty model.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, 1), {Qt::DisplayRole});
}

MemoryCellDelegate::MemoryCellDelegate(std::function<int()> highlight, QObject* parent)
    : QStyledItemDelegate(parent), highlight_(std::move(highlight)) {}

void MemoryCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    Tarvo::guardHandler([&] { paintCell(painter, option, index); });
}

void MemoryCellDelegate::paintCell(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    // Compared at every paint; -1 matches no row.
    const bool lit = index.row() == highlight_();
    painter->save();
    painter->fillRect(option.rect, lit ? QColor(0, 0, 200) : toQColor(Global_Variables::colorDsp));
    QFont font = option.font;
    // Any column other than 1 uses font slot 0.
    const auto column = static_cast<std::size_t>(index.column() == 1 ? 1 : 0);
    if (columnFont[column]) font = *columnFont[column];
    const auto* model = qobject_cast<const MemoryListModel*>(index.model());
    // qobject_cast is non-null only for a MemoryListModel, so another model gets no bold row.
    if (model != nullptr && index.row() == model->boldRow) font.setBold(true);
    painter->setFont(font);
    painter->setPen(lit ? Qt::white : Qt::black);
    const auto align = index.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    // Text is inset 3 pixels on the left and right.
    const QRect text = option.rect.adjusted(3, 0, -3, 0);
    painter->drawText(text, static_cast<int>(align), index.data().toString());
    // Restores the painter's state, so this cell's font and pen do not carry into the next.
    painter->restore();
}

void SetUpMemoryList(QTableView* list, const char* name, MemoryListModel* model, int column0Width) {
    list->setObjectName(name);
    list->setModel(model);
    list->horizontalHeader()->hide();
    list->verticalHeader()->hide();
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A minimum of 1 keeps the style's minimum section size from overriding the 25-pixel default.
    list->verticalHeader()->setMinimumSectionSize(1);
    list->verticalHeader()->setDefaultSectionSize(25);
    list->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Column 0 keeps the given width; column 1 stretches to the view's edge.
    list->horizontalHeader()->setStretchLastSection(true);
    list->horizontalHeader()->resizeSection(0, column0Width);
    list->setShowGrid(true);
    list->setGridStyle(Qt::SolidLine);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Together with NoFocus, this keeps the platform's selection and focus marks from ever being
    // set.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setDragEnabled(false);
    list->setFocusPolicy(Qt::NoFocus);
    list->setWordWrap(false);
}

} // namespace Tarvo

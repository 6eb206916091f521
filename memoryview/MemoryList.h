#pragma once
// The memory view's three lists share one small model and one cell painter.
// The model holds the texts the last refresh wrote; the painter draws every
// cell itself, so the platform's selection colour and focus frame never show.

#include <QAbstractTableModel>
#include <QFont>
#include <QStyledItemDelegate>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QTableView;

namespace Tarvo {

class MemoryListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    MemoryListModel(Qt::Alignment column0, Qt::Alignment column1, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Replaces every row (none afterwards when rows is 0).
    void SetRows(int rows);
    // Writes a cell without telling the view; Refreshed() tells it once for all.
    void SetText(int row, int column, const QString& text);
    QString Text(int row, int column) const;
    void Refreshed();

    int boldRow = -1;
    // The row the user picked (register and stack lists), -1 for none.
    int selected = -1;

private:
    std::vector<std::array<QString, 2>> cells_;
    std::array<Qt::Alignment, 2> alignment_;
};

class MemoryCellDelegate : public QStyledItemDelegate {
public:
    // highlight: the row painted white on blue, read at every paint; -1 or
    // any row outside the list paints none.
    MemoryCellDelegate(std::function<int()> highlight, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // Per-column fonts; an unset column keeps the list's font.
    std::array<std::optional<QFont>, 2> columnFont;

private:
    void paintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    std::function<int()> highlight_;
};

// A list as the view shows them: two columns, no headers, rows 25 high, solid
// grid, no scroll bars, no editing, no focus.
void SetUpMemoryList(QTableView* list, const char* name, MemoryListModel* model, int column0Width);

} // namespace Tarvo

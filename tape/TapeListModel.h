#pragma once
// Only the start of a long text reaches the view, so drawing a row of megabytes costs what a
// short one does; the store keeps the whole text for Copy and the file.

#include "tape/TapeRows.h"

#include <QAbstractTableModel>

#include <functional>

namespace Tarvo {

// A column is at most about 125 pixels wide and the 12-pixel font has no spacing glyph
// narrower than 2, so the cell shows the same as with the whole text.
inline constexpr qsizetype kTapeShownChars = 64;

class TapeListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Takes the oldest rows of a full tape as "PaperData.txt" lines; true once kept. Without
    // one they are dropped.
    using Archive = std::function<bool(const QByteArray& lines)>;
    void setArchive(Archive archive) { archive_ = std::move(archive); }

    const TapeRows& rows() const { return rows_; }
    void append(QStringView key, QStringView display);
    void clear();
    void load(QString fileText);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A reader names the columns by these (the list shows no header of its own).
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

signals:
    // The archive refused the oldest rows; dropped: past kTapeHeldRows they went all the same.
    // Each is told once until the archive takes rows again.
    void archiveFailed(bool dropped);

private:
    void shed();
    void resetShedding();

    TapeRows rows_;
    Archive archive_;
    // The size at which the next append sheds rows first.
    qsizetype shedAt_ = kTapeKeptRows;
    // Rows appended so far, and the count at which a refusing archive is tried again.
    qint64 appended_ = 0;
    qint64 retryAt_ = 0;
    qint64 retryGap_ = kTapeDroppedRows;
    bool refused_ = false;
    bool dropped_ = false;
};

// Past kTapeShownChars, its start and an ellipsis, which the view elides further as ever.
QString TapeShownText(QStringView text);

} // namespace Tarvo

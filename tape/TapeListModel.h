#pragma once
// The tape's list shows its row store through this model: two columns,
// keystroke and display text, one row per printed line. Only the start of a
// long text reaches the view, so drawing a row of megabytes costs what a
// short one does; the store keeps the whole text for Copy and the file.

#include "tape/TapeRows.h"

#include <QAbstractTableModel>

#include <functional>

namespace Tarvo {

// The most characters of a text a cell is given to draw. A column is at most
// about 125 pixels wide and the list's 12-pixel font has no spacing glyph
// narrower than 2, so the cell shows the same as with the whole text.
inline constexpr qsizetype kTapeShownChars = 64;

class TapeListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Where the oldest rows go when the tape is full: given their lines as
    // "PaperData.txt" holds them, true once they are kept. Without one they are
    // dropped.
    using Archive = std::function<bool(const QByteArray& lines)>;
    void setArchive(Archive archive) { archive_ = std::move(archive); }

    const TapeRows& rows() const { return rows_; }
    // Appends one row, first handing the oldest block to the archive when the
    // tape is full.
    void append(QStringView key, QStringView display);
    void clear();
    void load(QString fileText);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The columns' titles, as the tape prints them above the list; a reader names the
    // columns by them (the list shows no header of its own).
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

signals:
    // The archive refused the oldest rows, which stay (dropped false), or the
    // tape reached kTapeHeldRows and its oldest block went all the same (true).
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

// The text a cell draws: the whole text up to kTapeShownChars characters, else
// its start and an ellipsis, which the view elides further as ever.
QString TapeShownText(QStringView text);

} // namespace Tarvo

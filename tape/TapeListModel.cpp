/*
 * Shows TapeRows as a two-column table and keeps it bounded. Append sheds the oldest block first
 * once the size reaches shedAt_, handing it to the archive callback. A refusing archive is tried
 * again after a growing gap, and rows are held up to kTapeHeldRows, past which the oldest go
 * anyway. Clear and load replace the rows inside a model reset and restart the shedding state.
 */
#include "tape/TapeListModel.h"

#include <algorithm>

namespace Tarvo {

QString TapeShownText(QStringView text) {
    if (text.size() <= kTapeShownChars) return text.toString();
    qsizetype shown = kTapeShownChars;
    // Never cuts a surrogate pair: if character 64 is a high surrogate, 63 are kept before the
    // ellipsis.
    if (text[shown - 1].isHighSurrogate()) --shown;
    QString start;
    start.reserve(shown + 1);
    start.append(text.first(shown));
    start.append(QChar(0x2026));
    return start;
}

void TapeListModel::append(QStringView key, QStringView display) {
    if (rows_.size() >= shedAt_) shed();
    const int row = rowCount();
    beginInsertRows({}, row, row);
    rows_.append(key, display);
    ++appended_;
    endInsertRows();
}

void TapeListModel::shed() {
    const qsizetype excess = rows_.excessBeforeAppend();
    // retryAt_ starts at 0, so the first shed always tries the archive; after a refusal it waits
    // retryGap_ more appends.
    const bool tried = appended_ >= retryAt_;
    // With no archive set, the excess rows are simply removed.
    if (!archive_ || (tried && archive_(rows_.fileBytes(0, excess)))) {
        removeRows(0, static_cast<int>(excess));
        resetShedding();
        return;
    }
    // Refused rows stay, and a later try hands over all of them: a full disk
    // that is freed loses nothing.
    if (tried) {
        retryAt_ = appended_ + retryGap_;
        // The gap grows 10000, 20000, 40000, 80000, then stays at 160000.
        retryGap_ = std::min<qint64>(2 * retryGap_, kTapeRetryRows);
    }
    // refused_ and dropped_ send each signal once until resetShedding clears them.
    if (!refused_) {
        refused_ = true;
        emit archiveFailed(false);
    }
    if (rows_.size() >= kTapeHeldRows) {
        // At 300000 rows this removes 300000 - 300000 + 10000 = 10000, leaving 290000.
        removeRows(0, static_cast<int>(rows_.size() - kTapeHeldRows + kTapeDroppedRows));
        if (!dropped_) {
            dropped_ = true;
            emit archiveFailed(true);
        }
    }
    // The next shed comes 10000 appends later, so a refusing archive is not asked on every append.
    shedAt_ = rows_.size() + kTapeDroppedRows;
}

void TapeListModel::resetShedding() {
    shedAt_ = kTapeKeptRows;
    retryAt_ = 0;
    retryGap_ = kTapeDroppedRows;
    refused_ = dropped_ = false;
}

void TapeListModel::clear() {
    beginResetModel();
    rows_.clear();
    resetShedding();
    endResetModel();
}

void TapeListModel::load(QString fileText) {
    beginResetModel();
    rows_.load(std::move(fileText));
    resetShedding();
    endResetModel();
}

int TapeListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TapeListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant TapeListModel::data(const QModelIndex& index, int role) const {
    // Only DisplayRole is answered, and checkIndex refuses invalid or out-of-range indexes.
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    return TapeShownText(index.column() == 0 ? rows_.key(index.row()) : rows_.display(index.row()));
}

Qt::ItemFlags TapeListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

QVariant TapeListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 1)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == 0 ? QStringLiteral("Keystroke") : QStringLiteral("Display");
}

bool TapeListModel::removeRows(int row, int count, const QModelIndex& parent) {
    // Bad ranges return false and leave the store untouched.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount()) return false;
    beginRemoveRows({}, row, row + count - 1);
    rows_.remove(row, count);
    endRemoveRows();
    return true;
}

} // namespace Tarvo

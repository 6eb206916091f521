#pragma once
// The tape's rows, oldest first, in one store: every text back to back in one
// buffer with two offsets a row, so a tape of 100,000 rows takes a few
// megabytes, loads in one pass over the file's own text and a row of any
// length costs one allocation at most. TapeListModel shows it; Copy, the save
// and the trim read it here.

#include "tape/TapeFile.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <vector>

namespace Tarvo {

class TapeRows {
public:
    qsizetype size() const { return static_cast<qsizetype>(bounds_.size() / 2); }
    bool empty() const { return size() == 0; }
    // Rows from 0 to size() - 1; the views last until the next change.
    QStringView key(qsizetype row) const { return text(2 * row); }
    QStringView display(qsizetype row) const { return text(2 * row + 1); }
    TapeLine at(qsizetype row) const { return {key(row).toString(), display(row).toString()}; }

    void append(QStringView key, QStringView display);
    // Removes the rows of [first, first + count) that exist.
    void remove(qsizetype first, qsizetype count);
    void clear();
    // The oldest rows to remove before one more is appended: none while the
    // tape holds fewer than kTapeKeptRows, then a block of kTapeDroppedRows.
    qsizetype excessBeforeAppend() const;

    // Replaces every row by the lines of "PaperData.txt" as ParseTapeText reads them.
    void load(QString fileText);
    // Each row and a "\n" in UTF-8: the bytes of "PaperData.txt".
    QByteArray fileBytes() const { return fileBytes(0, size()); }
    // The same for the rows of [first, first + count), which must exist.
    QByteArray fileBytes(qsizetype first, qsizetype count) const;
    // Rows joined by a lone "\r", none at the end: what Copy puts on the clipboard.
    QString copyText() const;

private:
    // Text i of the store: row i / 2's keystroke text for an even i, its display text for an odd.
    QStringView text(qsizetype i) const;

    QString text_;
    // Row r's keystroke text is text_[bounds_[2r], bounds_[2r + 1]), its display
    // text runs on to bounds_[2r + 2]; bounds_[0] is 0.
    std::vector<qsizetype> bounds_{0};
};

} // namespace Tarvo

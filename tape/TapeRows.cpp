/*
 * Stores every row's keystroke text and display text back to back in one QString. bounds_ holds a
 * leading 0 and then the end offset of each text, so row r's two texts are found through
 * bounds_[2r], bounds_[2r + 1] and bounds_[2r + 2]. append and load grow the store, remove cuts
 * one span of text and shifts the later offsets down, and key, display, fileBytes and copyText
 * read slices of it. A view handed out points into text_ and is invalid after any change.
 */
#include "tape/TapeRows.h"

#include <QStringEncoder>

#include <algorithm>
#include <cstring>

namespace Tarvo {

// Text i runs from bounds_[i] to bounds_[i + 1]; there is no range check, so i must be below 2 *
// size().
QStringView TapeRows::text(qsizetype i) const {
    const auto at = static_cast<std::size_t>(i);
    return QStringView(text_).mid(bounds_[at], bounds_[at + 1] - bounds_[at]);
}

// Pushing an end offset after each part keeps bounds_ at 2 * size() + 1 entries.
void TapeRows::append(QStringView key, QStringView display) {
    text_.append(key);
    bounds_.push_back(text_.size());
    text_.append(display);
    bounds_.push_back(text_.size());
}

void TapeRows::remove(qsizetype first, qsizetype count) {
    // Clamping: a count of zero or less gives last == first and removes nothing; size 5, first 3,
    // count 10 gives last 5. A negative first is raised to 0 only after last is computed, so first
    // -2 with count 4 removes rows 0 and 1.
    const qsizetype last = std::min(size(), count > 0 ? first + count : first);
    first = std::max<qsizetype>(first, 0);
    if (last <= first) return;
    // Example: rows "a"/"bc" and "d"/"ef" give text "abcdef" and bounds {0,1,3,4,6}. remove(0, 1)
    // has from 0, to 2 and cut 3, leaves "def", erases bounds 1 and 2 to get {0,4,6}, then
    // subtracts 3 from index 1 onwards to get {0,1,3}.
    const auto from = static_cast<std::size_t>(2 * first);
    const auto to = static_cast<std::size_t>(2 * last);
    const qsizetype cut = bounds_[to] - bounds_[from];
    text_.remove(bounds_[from], cut);
    // bounds_[from] is kept because the next remaining row now starts there; only the end offsets
    // of the removed texts go.
    bounds_.erase(bounds_.begin() + static_cast<std::ptrdiff_t>(from + 1),
                  bounds_.begin() + static_cast<std::ptrdiff_t>(to + 1));
    for (std::size_t i = from + 1; i < bounds_.size(); ++i) bounds_[i] -= cut;
}

// The single leading 0 is restored because size() and text() depend on it.
void TapeRows::clear() {
    text_ = QString();
    bounds_ = std::vector<qsizetype>{0};
}

qsizetype TapeRows::excessBeforeAppend() const {
    // With exactly kTapeKeptRows rows this returns kTapeDroppedRows; each row beyond that adds one
    // more.
    return size() < kTapeKeptRows ? 0 : size() - kTapeKeptRows + kTapeDroppedRows;
}

void TapeRows::load(QString fileText) {
    // The texts move towards the front of the file's own text, never past a
    // text still to be read, so a long tape is held once, not twice.
    std::vector<qsizetype> bounds{0};
    // Two texts per line plus the leading 0; newlines + 1 is at least the number of lines the loop
    // reads.
    bounds.reserve(static_cast<std::size_t>(2 * (fileText.count(QChar('\n')) + 1) + 1));
    QChar* buffer = fileText.data();
    const qsizetype size = fileText.size();
    qsizetype kept = 0;
    // The parts are views into buffer. kept never passes a part's start, so memmove, which allows
    // overlap, only moves text down over text already consumed. An empty part still pushes a
    // bound, so each line gives exactly two.
    const auto keep = [&](QStringView part) {
        const qsizetype from = part.data() - buffer;
        if (!part.isEmpty() && from != kept)
            std::memmove(buffer + kept, buffer + from, static_cast<std::size_t>(part.size()) * sizeof(QChar));
        kept += part.size();
        bounds.push_back(kept);
    };
    qsizetype start = 0;
    // A trailing newline ends the loop with start == size, so it adds no row. An empty file gives
    // no rows. An empty line between two newlines still gives a row.
    while (start < size) {
        const qsizetype newline = QStringView(buffer + start, size - start).indexOf(u'\n');
        const qsizetype end = newline < 0 ? size : start + newline;
        const auto [key, display] = SplitTapeLine(QStringView(buffer + start, end - start));
        keep(key);
        keep(display);
        start = end + 1;
    }
    // Cuts off the tail of the buffer that no kept text uses after the texts were packed to the
    // front.
    fileText.truncate(kept);
    text_ = std::move(fileText);
    bounds_ = std::move(bounds);
}

QByteArray TapeRows::fileBytes(qsizetype first, qsizetype count) const {
    // Encoded straight into the file's bytes: the quit of a long tape holds no
    // second copy of it in UTF-16. The room asked for the worst case is only
    // touched as far as it is written.
    const auto from = static_cast<std::size_t>(2 * first);
    const auto to = static_cast<std::size_t>(2 * (first + count));
    QStringEncoder utf8(QStringEncoder::Utf8);
    // Asks for the worst case: every text's UTF-16 length plus a tab and a newline per row.
    QByteArray out(utf8.requiredSpace(bounds_[to] - bounds_[from] + 2 * count), Qt::Uninitialized);
    char* end = out.data();
    for (qsizetype r = first; r < first + count; ++r) {
        end = utf8.appendToBuffer(end, key(r));
        end = utf8.appendToBuffer(end, u"\t");
        end = utf8.appendToBuffer(end, display(r));
        end = utf8.appendToBuffer(end, u"\n");
    }
    // The array shrinks to the bytes actually written.
    out.truncate(end - out.data());
    return out;
}

QString TapeRows::copyText() const {
    QString out;
    // The room covers every text plus one tab and at most one "\r" per row.
    out.reserve(text_.size() + 2 * size());
    for (qsizetype r = 0; r < size(); ++r) {
        if (r > 0) out.append(QChar('\r'));
        out.append(key(r));
        out.append(QChar('\t'));
        out.append(display(r));
    }
    return out;
}

} // namespace Tarvo

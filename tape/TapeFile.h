#pragma once
// The text form of the tape: a row is its keystroke text, a tab and its
// display text. "PaperData.txt" ends each row with "\n" (a "\r" before it is
// dropped on reading); Copy joins rows with a lone "\r".

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <utility>
#include <vector>

namespace Tarvo {

struct TapeLine {
    QString key;
    QString display;
    bool operator==(const TapeLine&) const = default;
};

// A line without a tab is all keystroke text; past a second tab the rest is dropped.
std::pair<QStringView, QStringView> SplitTapeLine(QStringView line);
std::vector<TapeLine> ParseTapeText(QStringView text);

// "PaperData.txt" over either cap is refused unread, as a hostile file could
// hold millions of empty lines: a million rows is ten times the longest tape
// the benchmarks load, and a few hundred megabytes in the list.
inline constexpr qint64 kTapeFileCap = 64LL * 1024 * 1024;
inline constexpr qsizetype kTapeRowCap = 1'000'000;
// A traced fast program prints a million rows in seconds; unbounded, the tape would take the
// memory and event loop with it. The oldest go a block at a time to "PaperData.archive.txt";
// every tape written stays well inside what the reader accepts.
inline constexpr int kTapeKeptRows = 100'000;
inline constexpr int kTapeDroppedRows = 10'000;
// While the archive refuses (a full disk), rows stay up to this many: weeks of printing by
// hand, all kept by quit. A traced run reaches it in a second; past it the oldest block goes
// after all, memory must stay bounded, and a box says so. Retries come after twice as many
// rows each time, up to kTapeRetryRows, so a refusing archive costs such a run little.
inline constexpr int kTapeHeldRows = 300'000;
inline constexpr int kTapeRetryRows = 16 * kTapeDroppedRows;
// The archive keeps its newest lines up to this size.
inline constexpr qint64 kTapeArchiveCap = 64LL * 1024 * 1024;

} // namespace Tarvo

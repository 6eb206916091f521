/*
 * Turns tape text into rows: ParseTapeText cuts the text at each newline and hands each piece to
 * SplitTapeLine, which drops one trailing carriage return and splits at the first tab.
 */
#include "tape/TapeFile.h"

namespace Tarvo {

std::pair<QStringView, QStringView> SplitTapeLine(QStringView line) {
    if (line.endsWith(u'\r')) line.chop(1);
    const qsizetype tab = line.indexOf(u'\t');
    // No tab: the display is an empty view, so "1+2" gives {"1+2", ""}.
    if (tab < 0) return {line, line.last(0)};
    QStringView rest = line.mid(tab + 1);
    const qsizetype second = rest.indexOf(u'\t');
    if (second >= 0) rest.truncate(second);
    return {line.left(tab), rest};
}

std::vector<TapeLine> ParseTapeText(QStringView text) {
    std::vector<TapeLine> rows;
    qsizetype start = 0;
    // A final newline adds no empty row, since start then equals size: "a\tb\n" is one row,
    // "a\n\n" two.
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0) end = text.size();
        const auto [key, display] = SplitTapeLine(text.mid(start, end - start));
        rows.push_back({key.toString(), display.toString()});
        start = end + 1;
    }
    return rows;
}

} // namespace Tarvo

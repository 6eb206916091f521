#include "tape/TapeFile.h"

#include <QFile>
#include <QSaveFile>

namespace Tarvo {

QString TapeRowText(const TapeLine& row) { return row.key + QChar('\t') + row.display; }

TapeLine ParseTapeLine(QStringView line) {
    if (line.endsWith(u'\r')) line.chop(1);
    const qsizetype tab = line.indexOf(u'\t');
    if (tab < 0) return {line.toString(), {}};
    QStringView rest = line.mid(tab + 1);
    const qsizetype second = rest.indexOf(u'\t');
    if (second >= 0) rest.truncate(second);
    return {line.left(tab).toString(), rest.toString()};
}

std::vector<TapeLine> ParseTapeText(QStringView text) {
    std::vector<TapeLine> rows;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0) end = text.size();
        rows.push_back(ParseTapeLine(text.mid(start, end - start)));
        start = end + 1;
    }
    return rows;
}

std::optional<QString> ReadTapeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kTapeFileCap) return std::nullopt;
    const QByteArray bytes = file.read(kTapeFileCap + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kTapeFileCap) return std::nullopt;
    return QString::fromUtf8(bytes);
}

bool WriteTapeFile(const QString& path, const QString& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace Tarvo

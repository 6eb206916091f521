#pragma once
// The one reader and writer of our text files: the state files, the
// calculator files and the tape's "PaperData.txt". Reads refuse anything over
// the cap, so a hostile file cannot exhaust memory; writes go through
// QSaveFile, so a failed or interrupted write leaves the old file whole.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace Tarvo {

inline constexpr qint64 kTextFileCap = 1024 * 1024; // bytes

// The whole file as UTF-8 text. Throws Failure (reason, message naming the
// file) when it cannot be opened or read or is larger than cap.
QString readTextFile(const QString& path, qint64 cap = kTextFileCap);

// Replaces the file by bytes as one piece. False on any failure, with the
// platform's reason in *error; the old file then stays as it was.
bool writeTextFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace Tarvo

#pragma once
// The one reader and writer of our text files: the state files, the calculator files and the
// tape's "PaperData.txt". Reads refuse anything over the cap, so a hostile file cannot exhaust
// memory; a write replaces the file whole (common/ReplaceFile.h). Both take regular files only,
// so a read never waits on a FIFO for a writer that never comes.

#include "common/ReplaceFile.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace Tarvo {

inline constexpr qint64 kTextFileCap = 1024 * 1024; // bytes

// The whole file as UTF-8 text. Throws Failure (reason, message naming the
// file) when it is not a regular file, cannot be opened or read, or is larger
// than cap. read: set to the stamp of the file read, with the digest of its bytes.
QString readTextFile(const QString& path, qint64 cap = kTextFileCap, FileStamp* read = nullptr);

// Replaces the file by bytes as one piece. False on any failure (a short write, a full disk, a
// failed fsync, close or rename), with the reason in *error; the old file then stays as it was.
// Anything but a regular file at the path is refused; a link keeps its place and the file it names
// is written (writtenFile, common/RegularFile.h).
// With known set (what the path named when read, or after this writer's last write), the file is
// replaced only while the path still holds that (holdsKnown), checked in the same step as the
// rename; else it is left, the bytes go beside it (besideName "kept") and a box names the folder.
// After a replace, known is the file written. A failure is said on stderr too, naming the file.
bool writeTextFile(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                   std::optional<FileStamp>* known = nullptr);

// A free name beside path: "<path>.<tag>-20261214-153000", with "-2", "-3" ... when taken.
QString besideName(const QString& path, const QString& tag);
// Whether the name is in use, by anything, a link that leads nowhere too: not where a link leads.
bool nameTaken(const QString& path);

} // namespace Tarvo

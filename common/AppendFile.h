#pragma once
// Appends whole lines to a text file that only grows at its end, such as the
// tape's archive: an append neither reads nor rewrites what the file holds.
// A link at the path is taken as the state files take it (writtenFile,
// common/RegularFile.h): the lines go to the file it names, and a cut replaces
// that file, never the link. A FIFO, socket, device or folder at the path, or
// behind a link, is refused at once and left as it is, so an append never
// waits.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace Tarvo {

// Appends lines (each ending in "\n") to the file at path, made when missing.
// When that would take the file over cap bytes, its oldest lines go instead,
// cut at a line's end, down to three quarters of cap: the newest lines are
// copied a piece at a time into a temporary file beside it, which is renamed
// over it. The quarter left free means a file at its cap is rewritten once per
// quarter of cap appended, not at every append. Lines that alone take more
// than that keep only their newest lines. False on any failure, with the
// reason in *error; the file then holds what it held before.
bool appendLines(const QString& path, const QByteArray& lines, qint64 cap, QString* error = nullptr);

} // namespace Tarvo

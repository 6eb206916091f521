#pragma once
// Opening a file only when it is a regular file, and where a write to a path lands. A FIFO at
// the path would make the open wait for a writer for good, and a device could wake hardware or
// never end. The state files, the tape's archive and the face's picture cache open their files
// here; the state files and the archive follow a link by the one rule of writtenFile.

#include <QString>
#include <QtGlobal>

#include <fcntl.h>

namespace Tarvo {

// Whether a symbolic link at the path is followed to the file it names or refused.
enum class LinkRule { Follow, Refuse };

struct OpenedFile {
    int fd = -1;             // open, blocking again; the caller closes it
    qint64 size = 0;         // of the file opened
    bool notRegular = false; // the path held something else, or a refused link
    int error = 0;           // errno of a stat or open that failed for another reason
};

// The stat keeps a FIFO or a device from being opened at all; O_NONBLOCK and the fstat
// close the gap where the path is swapped after the stat: such an open returns at once
// and is refused. access: O_RDONLY, or O_RDWR | O_APPEND for an append; never creates.
OpenedFile openRegularFile(const QString& path, LinkRule links = LinkRule::Follow, int access = O_RDONLY);

// Where a write to path lands: through a link, or a chain of them, the file it names
// (made there when missing), the link kept in its place, as the user who made it expects;
// a loop of links ends at the path itself, which the write replaces.
QString writtenFile(const QString& path);

} // namespace Tarvo

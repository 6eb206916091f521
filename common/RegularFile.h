#pragma once
// Opening a file to read only when it is a regular file. A FIFO at the path would make the
// open wait for a writer for good, and a device could wake hardware or never end. The
// state files and the face's ready-made pictures both open their files here.

#include <QString>
#include <QtGlobal>

namespace Tarvo {

// Whether a symbolic link at the path is followed to the file it names or refused.
enum class LinkRule { Follow, Refuse };

struct OpenedFile {
    int fd = -1;             // open to read, blocking again; the caller closes it
    qint64 size = 0;         // of the file opened
    bool notRegular = false; // the path held something else, or a refused link
    int error = 0;           // errno of a stat or open that failed for another reason
};

// The stat keeps a FIFO or a device from being opened at all; O_NONBLOCK and the fstat
// close the gap where the path is swapped after the stat: such an open returns at once
// and is refused.
OpenedFile openRegularFile(const QString& path, LinkRule links = LinkRule::Follow);

} // namespace Tarvo

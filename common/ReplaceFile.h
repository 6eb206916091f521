#pragma once
// A file replaced whole: a new file is written beside it and renamed over it, so a reader
// never sees half a file, an interrupted or failed write leaves the old one as it was, and
// whatever the name held (a link, a FIFO) is replaced rather than written through. The
// state files, the tape's archive and the face's picture cache all write this way.

#include <QString>
#include <QStringView>

#include <cstddef>
#include <functional>
#include <optional>

namespace Tarvo {

struct ReplaceRules {
    // Synced to the disk before the rename (and the folder after): what a crash must not
    // lose. A cache that checks what it reads can do without.
    bool durable = true;
    // The temporary is ".<name>.XXXXXX" rather than "<name>.XXXXXX", out of a listing's way.
    bool hidden = false;
    // The new file's rights; by default those of the file replaced, or 0666 less the umask.
    std::optional<int> mode;
};

// Writes a new file beside target through fill (which writes to the descriptor it is given
// and returns false, with errno set, on a failure) and renames it over target. The reason
// of a failure ("No space left on device"), or nothing; on a failure the temporary goes.
std::optional<QString> replaceFile(const QString& target, const std::function<bool(int fd)>& fill,
                                   const ReplaceRules& rules = {});

// Every byte, through fileCalls(): a short write goes on, and one that takes nothing though
// bytes are left fails as a full disk (ENOSPC). False with errno set.
bool writeAll(int fd, const void* data, std::size_t size);

// The temporary file for "<name>" is "<name>.XXXXXX" (".<name>.XXXXXX" when hidden) in the
// same folder, six ASCII letters or digits; a process killed mid-write leaves one behind.
// True for such a name of targetName (file names, not paths; not hidden ones).
bool isTemporaryFileName(QStringView fileName, QStringView targetName);

} // namespace Tarvo

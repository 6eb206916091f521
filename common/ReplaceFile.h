#pragma once
// A file replaced whole: a new file is written beside it and renamed over it, so a reader
// never sees half a file, an interrupted or failed write leaves the old one as it was, and
// whatever the name held (a link, a FIFO) is replaced rather than written through. The
// state files, the tape's archive and the face's picture cache all write this way.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <functional>
#include <optional>

namespace Tarvo {

// What a path names (links followed), to tell a file another writer changed or put there: an inode
// number comes back soon after its file is replaced, hence the size and the times too; and, where
// known, a digest of the bytes this calculator read or wrote, so that a change of times alone (a
// touch, a chmod, a backup's hard link, the same bytes written again) is none.
struct FileStamp {
    bool exists = false;
    quint64 device = 0, inode = 0;
    qint64 size = 0, modified = 0, changed = 0; // the times in nanoseconds
    QByteArray digest;
    bool operator==(const FileStamp&) const = default;
};
// The stamp of the file at path; of the file open at fd, with the digest of bytes.
FileStamp fileStamp(const QString& path);
FileStamp fileStamp(int fd, const QByteArray& bytes);
// Whether path holds what known says: the same stamp; where any of it differs, the same bytes (where
// the digest is known; else it must differ in the status time alone).
bool holdsKnown(const QString& path, const FileStamp& known);

struct ReplaceRules {
    // Synced to the disk before the rename (and the folder after): what a crash must not
    // lose. A cache that checks what it reads can do without.
    bool durable = true;
    // The temporary is ".<name>.XXXXXX" rather than "<name>.XXXXXX", out of a listing's way.
    bool hidden = false;
    // The new file's rights; by default those of the file replaced, or 0666 less the umask.
    std::optional<int> mode{};
    // Asked of target just before the whole new file takes its place, and of the file taken out just
    // after: whether what the path names (or nothing) may be replaced; unset, anything may. Where it may
    // not, the new file takes keptName's name beside it (unset or empty: EAGAIN), or, where the file
    // taken out cannot go back, that one does (theirs) and the new file stays.
    std::function<bool(const QString& path)> mayReplace{};
    std::function<QString(bool theirs)> keptName{};
    // Called with a descriptor of the new file once it is in place (for its stamp).
    std::function<void(int fd)> placed{};
};

// Whether the name (not followed) still names the regular file open at fd: not removed, replaced
// or renamed since it was opened.
bool namesOpenFile(const char* path, int fd);

// The system's text for an errno value ("No space left on device").
QString systemReason(int code);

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

// Removes the temporary at path (a link is not followed) only while no writer holds it and
// the name still names the regular file locked; one that cannot be locked (held, or a file
// system without locks) stays. True when removed.
bool removeUnheldTemporary(const QString& path);

} // namespace Tarvo

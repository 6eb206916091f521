#include "common/AppendFile.h"

#include "common/RegularFile.h"
#include "common/ReplaceFile.h"
#include "common/TextFiles.h"

#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Tarvo {

namespace {

constexpr qint64 kChunk = 1024 * 1024;

bool fail(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

// Reads [from, from + size) in full; false on a read error or a file cut short.
bool readAt(int fd, char* data, qint64 size, qint64 from) {
    while (size > 0) {
        const ssize_t n = ::pread(fd, data, static_cast<std::size_t>(size), from);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= n;
        from += n;
    }
    return true;
}

// The first line start at or after offset in the file's first end bytes; end when none.
qint64 lineStartFrom(int fd, qint64 offset, qint64 end) {
    if (offset <= 0) return 0;
    QByteArray chunk;
    for (qint64 at = offset - 1; at < end; at += chunk.size()) {
        chunk.resize(std::min(kChunk, end - at));
        if (!readAt(fd, chunk.data(), chunk.size(), at)) return -1;
        const qsizetype newline = chunk.indexOf('\n');
        if (newline >= 0) return at + newline + 1;
    }
    return end;
}

// Bytes [start, size) of one file to the end of another: in the kernel where
// the file system allows it (no copy through this process, a shared extent on
// some), else read and written a piece at a time.
bool copyRange(int from, qint64 start, qint64 size, int to) {
    loff_t at = start;
    while (at < size) {
        const ssize_t n = ::copy_file_range(from, &at, to, nullptr, static_cast<std::size_t>(size - at), 0);
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        if (at > start || (errno != ENOSYS && errno != EOPNOTSUPP && errno != EXDEV && errno != EINVAL))
            return false;
        break;
    }
    QByteArray chunk;
    for (; at < size; at += chunk.size()) {
        chunk.resize(std::min(kChunk, size - at));
        if (!readAt(from, chunk.data(), chunk.size(), at) ||
            !writeAll(to, chunk.constData(), static_cast<std::size_t>(chunk.size())))
            return false;
    }
    return true;
}

// The append would take the file over cap, or there is none yet: the newest lines of the file
// (size bytes, open at fd) and of lines that fit in three quarters of cap replace the file whole,
// as the state files are written, with the rights of the file replaced.
bool rewriteNewest(const QString& target, int fd, qint64 size, bool endLine, QByteArray lines, qint64 cap,
                   QString* error) {
    const qint64 room = cap - cap / 4;
    if (lines.size() > room) {
        qsizetype from = lines.size() - room;
        if (lines[from - 1] != '\n') {
            const qsizetype newline = lines.indexOf('\n', from);
            from = newline < 0 ? lines.size() : newline + 1;
        }
        lines.remove(0, from);
    }
    const qint64 start = lineStartFrom(fd, size - (room - lines.size()), size);
    if (start < 0) return fail(error, systemReason(errno));

    // A last line an earlier write left without its end gets one, so it does
    // not run into the first new line. Lines another writer added meanwhile would be lost: the
    // cut then fails, as a failed append does, to be tried again later.
    const FileStamp read = fileStamp(target);
    const auto same = [&](const QString& at) { return read.size == size && holdsKnown(at, read); };
    const auto fill = [&](int out) {
        return copyRange(fd, start, size, out) && (!endLine || start == size || writeAll(out, "\n", 1)) &&
               writeAll(out, lines.constData(), static_cast<std::size_t>(lines.size()));
    };
    // Another writer's file that cannot go back goes beside: a start's clean-up would remove it.
    const auto theirsBeside = [&](bool theirs) {
        return theirs ? besideName(target, QStringLiteral("kept")) : QString();
    };
    const std::optional<QString> failure =
        replaceFile(target, fill, {.mayReplace = same, .keptName = theirsBeside});
    return !failure || fail(error, *failure);
}

} // namespace

bool appendLines(const QString& path, const QByteArray& lines, qint64 cap, QString* error) {
    if (lines.isEmpty()) return true;
    // Where a state file's write lands: through a link, the file it names.
    const QString target = writtenFile(path);
    const OpenedFile opened = openRegularFile(target, LinkRule::Follow, O_RDWR | O_APPEND);
    const int fd = opened.fd;
    const auto closed = qScopeGuard([fd] {
        if (fd >= 0) ::close(fd);
    });
    if (opened.notRegular) return fail(error, QStringLiteral("Not a regular file"));
    // None yet (or a loop of links): made whole, as a state file is.
    const bool missing = opened.error == ENOENT || opened.error == ELOOP;
    if (fd < 0 && !missing) return fail(error, systemReason(opened.error));
    const qint64 size = opened.size;
    char last = '\n';
    if (size > 0 && !readAt(fd, &last, 1, size - 1)) return fail(error, systemReason(errno));
    const bool endLine = last != '\n';
    if (missing || size + endLine + lines.size() > cap)
        return rewriteNewest(target, fd, size, endLine, lines, cap, error);

    // No fsync: a full disk shows in the write itself, and a flush to the disk
    // at every block would cost a fast traced run tens of them a second.
    if ((endLine && !writeAll(fd, "\n", 1)) ||
        !writeAll(fd, lines.constData(), static_cast<std::size_t>(lines.size()))) {
        // A part written is taken back, so the file holds what it held before.
        QString why = systemReason(errno);
        if (::ftruncate(fd, size) != 0) why += QStringLiteral("; the lines written stay");
        return fail(error, why);
    }
    return true;
}

} // namespace Tarvo

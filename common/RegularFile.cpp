/*
 * Opens a path only after a stat shows a regular file, then checks again on the open descriptor;
 * also resolves link chains to where a write lands.
 */
#include "common/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Tarvo {

OpenedFile openRegularFile(const QString& path, LinkRule links, int access) {
    const QByteArray native = QFile::encodeName(path);
    const bool follow = links == LinkRule::Follow;
    struct stat info {};
    if ((follow ? ::stat(native.constData(), &info) : ::lstat(native.constData(), &info)) != 0)
        return {.error = errno};
    if (!S_ISREG(info.st_mode)) return {.notRegular = true};
    const int fd =
        ::open(native.constData(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
    // ELOOP: a link was put in the file's place after the lstat.
    if (fd < 0) return {.notRegular = !follow && errno == ELOOP, .error = errno};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return {.notRegular = true};
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return {.fd = fd, .size = static_cast<qint64>(info.st_size)};
}

QString writtenFile(const QString& path) {
    QFileInfo info(path);
    // Forty hops bound a chain of links; a loop, or a longer chain, is still a link at the end and
    // gives the path itself.
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth) {
        const QString next = info.symLinkTarget();
        if (next.isEmpty()) break;
        info.setFile(next);
    }
    return info.isSymLink() ? path : info.absoluteFilePath();
}

} // namespace Tarvo

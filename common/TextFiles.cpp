#include "common/TextFiles.h"

#include "common/HandlerGuard.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tarvo {

namespace {

Failure notReadable(const QString& path, const QString& why) {
    return Failure(QStringLiteral("File not readable"), QStringLiteral("Can't open '%1': %2").arg(path, why));
}

Failure notRegular(const QString& path) {
    return Failure(QStringLiteral("File not readable"),
                   QStringLiteral("'%1' is not a regular file").arg(path));
}

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Opens a regular file for reading, never anything else. The stat keeps a FIFO
// or a device from being opened at all (an open can wait for a writer or wake
// hardware); O_NONBLOCK and the fstat close the gap where the path is swapped
// after the stat: such an open returns at once and is refused.
int openRegularFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) throw notReadable(path, systemError());
    if (!S_ISREG(info.st_mode)) throw notRegular(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw notReadable(path, systemError());
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw notRegular(path);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// QSaveFile renames its temporary file over the path, which would put a regular
// file in place of a FIFO or socket, or (through a link, with the rights) of a
// device; such a path is refused instead and left as it is.
bool holdsOtherThanRegularFile(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

} // namespace

QString readTextFile(const QString& path, qint64 cap) {
    QFile file;
    const int fd = openRegularFile(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw notReadable(path, file.errorString());
    }
    // Read one byte past the cap: a file that grows while read is refused too.
    const QByteArray bytes = file.read(cap + 1);
    if (file.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("File not readable"),
                      QStringLiteral("Can't read '%1': %2").arg(path, file.errorString()));
    if (bytes.size() > cap)
        throw Failure(QStringLiteral("File too large"),
                      QStringLiteral("'%1' is larger than %2 bytes").arg(path).arg(cap));
    return QString::fromUtf8(bytes);
}

bool writeTextFile(const QString& path, const QByteArray& bytes, QString* error) {
    if (holdsOtherThanRegularFile(path)) {
        if (error) *error = QStringLiteral("Not a regular file");
        return false;
    }
    QSaveFile file(path);
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!written) {
        if (error) *error = file.errorString();
        file.cancelWriting();
    }
    return written;
}

} // namespace Tarvo

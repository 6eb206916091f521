#include "common/TextFiles.h"

#include "common/FileCalls.h"
#include "common/HandlerGuard.h"
#include "common/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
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

QString reason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Opens a regular file for reading (common/RegularFile.h), never anything else.
int openOrThrow(const QString& path) {
    const OpenedFile opened = openRegularFile(path);
    if (opened.notRegular) throw notRegular(path);
    if (opened.fd < 0) throw notReadable(path, reason(opened.error));
    return opened.fd;
}

// A rename over the path would put a regular file in place of a FIFO or
// socket, or (through a link, with the rights) of a device; such a path is
// refused instead and left as it is.
bool holdsOtherThanRegularFile(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

// A link to a file is kept and the file it names is replaced, as the user who
// made the link expects; a loop of links ends at the path itself.
QString resolvedTarget(const QString& path) {
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth) {
        const QString next = info.symLinkTarget();
        if (next.isEmpty()) break;
        info.setFile(next);
    }
    return info.isSymLink() ? path : info.absoluteFilePath();
}

constexpr char kTemporaryLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kTemporaryLetterCount = 6;

QString randomTemporaryName(const QString& target) {
    QString name = target + u'.';
    for (int i = 0; i < kTemporaryLetterCount; ++i)
        name += QLatin1Char(kTemporaryLetters[QRandomGenerator::global()->bounded(
            static_cast<int>(sizeof kTemporaryLetters - 1))]);
    return name;
}

// Writes bytes to a new temporary file beside target and renames it over
// target. Any failure removes the temporary file and gives its reason; target
// is then untouched, as nothing before the rename writes to it.
std::optional<QString> replaceWhole(const QString& target, const QByteArray& bytes) {
    FileCalls& calls = fileCalls();
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old {};
    const bool existed = ::stat(targetName.constData(), &old) == 0;

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = QFile::encodeName(randomTemporaryName(target));
        fd = calls.createNew(temporary.constData(), 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return reason(errno);

    const auto fail = [&](int code) {
        if (fd >= 0) calls.close(fd);
        calls.unlink(temporary.constData());
        return std::optional<QString>(reason(code));
    };
    // The file keeps the rights it had (a new one gets the umask's).
    if (existed) ::fchmod(fd, old.st_mode & 07777);

    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = calls.write(fd, data, static_cast<std::size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing though bytes are left is a full disk by another name.
        if (n <= 0) return fail(n < 0 ? errno : ENOSPC);
        data += n;
        left -= n;
    }
    // A file system without fsync (EINVAL) has nothing to make durable.
    if (calls.fsync(fd) != 0 && errno != EINVAL) return fail(errno);
    const int closed = calls.close(fd);
    fd = -1;
    if (closed != 0) return fail(errno);
    if (calls.rename(temporary.constData(), targetName.constData()) != 0) return fail(errno);
    // The new file is whole by now: should the folder's sync fail, a crash
    // leaves the old file or the new one, never a part, so it is not a failure.
    calls.syncFolder(QFile::encodeName(QFileInfo(target).absolutePath()).constData());
    return std::nullopt;
}

} // namespace

QString readTextFile(const QString& path, qint64 cap) {
    QFile file;
    const int fd = openOrThrow(path);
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

bool isTemporaryFileName(QStringView fileName, QStringView targetName) {
    if (fileName.size() != targetName.size() + 1 + kTemporaryLetterCount ||
        !fileName.startsWith(targetName) || fileName[targetName.size()] != u'.')
        return false;
    const QStringView letters = fileName.last(kTemporaryLetterCount);
    return std::all_of(letters.begin(), letters.end(), [](QChar c) {
        return c.unicode() != 0 && c.unicode() < 128 &&
               std::strchr(kTemporaryLetters, c.toLatin1()) != nullptr;
    });
}

bool writeTextFile(const QString& path, const QByteArray& bytes, QString* error) {
    if (holdsOtherThanRegularFile(path)) {
        if (error) *error = QStringLiteral("Not a regular file");
        return false;
    }
    const std::optional<QString> failure = replaceWhole(resolvedTarget(path), bytes);
    if (failure && error) *error = *failure;
    return !failure;
}

} // namespace Tarvo

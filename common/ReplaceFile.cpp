#include "common/ReplaceFile.h"

#include "common/FileCalls.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tarvo {

namespace {

constexpr char kTemporaryLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kTemporaryLetterCount = 6;

QByteArray randomTemporaryName(const QFileInfo& target, bool hidden) {
    QString name =
        target.path() + u'/' + (hidden ? QStringLiteral(".") : QString()) + target.fileName() + u'.';
    for (int i = 0; i < kTemporaryLetterCount; ++i)
        name += QLatin1Char(kTemporaryLetters[QRandomGenerator::global()->bounded(
            static_cast<int>(sizeof kTemporaryLetters - 1))]);
    return QFile::encodeName(name);
}

} // namespace

bool namesOpenFile(const char* path, int fd) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && S_ISREG(open.st_mode) && ::lstat(path, &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

QString systemReason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

FileStamp fileStamp(const QString& path) {
    struct stat s {};
    if (::stat(QFile::encodeName(path).constData(), &s) != 0) return {};
    return {true, s.st_dev, s.st_ino, s.st_size, s.st_mtim.tv_sec * 1'000'000'000LL + s.st_mtim.tv_nsec};
}

bool removeUnheldTemporary(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool removed = fileCalls().lock(fd, LOCK_EX | LOCK_NB) == 0 &&
                         namesOpenFile(name.constData(), fd) && ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}

bool writeAll(int fd, const void* data, std::size_t size) {
    FileCalls& calls = fileCalls();
    const auto* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = calls.write(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<QString> replaceFile(const QString& target, const std::function<bool(int fd)>& fill,
                                   const ReplaceRules& rules) {
    FileCalls& calls = fileCalls();
    const QFileInfo info(target);
    const QByteArray targetName = QFile::encodeName(target);
    std::optional<int> mode = rules.mode;
    if (struct stat old{}; !mode && ::stat(targetName.constData(), &old) == 0)
        mode = int(old.st_mode & 07777);

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = randomTemporaryName(info, rules.hidden);
        fd = calls.createNew(temporary.constData(), 0666);
        if (fd < 0 && errno != EEXIST) break;
        // Locked until after the rename, so that a start's clean-up leaves it; one the clean-up holds,
        // or took before the lock, is given up for another name. Without locks it goes unlocked.
        const bool locked = fd >= 0 && calls.lock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0 && (locked ? !namesOpenFile(temporary.constData(), fd) : errno == EWOULDBLOCK)) {
            calls.close(fd);
            fd = -1;
            errno = EEXIST;
        }
    }
    if (fd < 0) return systemReason(errno);
    // The lock belongs to the open file: this second descriptor keeps it past the write's close.
    const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);

    const auto fail = [&](int code) {
        if (fd >= 0) calls.close(fd);
        calls.unlink(temporary.constData());
        if (held >= 0) ::close(held);
        return std::optional<QString>(systemReason(code));
    };
    if (mode) ::fchmod(fd, static_cast<mode_t>(*mode));
    errno = 0;
    if (!fill(fd)) return fail(errno ? errno : EIO);
    // A file system without fsync (EINVAL) has nothing to make durable.
    if (rules.durable && calls.fsync(fd) != 0 && errno != EINVAL) return fail(errno);
    const int closed = calls.close(fd);
    fd = -1;
    if (closed != 0) return fail(errno);
    const QString finalName = rules.finalName ? rules.finalName() : target;
    if (finalName.isEmpty()) return fail(EAGAIN);
    if (calls.rename(temporary.constData(), QFile::encodeName(finalName).constData()) != 0)
        return fail(errno);
    // The new file is whole by now: should the folder's sync fail, a crash
    // leaves the old file or the new one, never a part, so it is not a failure.
    if (rules.durable) calls.syncFolder(QFile::encodeName(info.absolutePath()).constData());
    if (held >= 0) ::close(held);
    return std::nullopt;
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

} // namespace Tarvo

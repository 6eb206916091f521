#include "common/ReplaceFile.h"

#include "common/FileCalls.h"
#include "common/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Tarvo {

namespace {

constexpr char kTemporaryLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kTemporaryLetterCount = 6;

QByteArray randomTemporaryName(const QFileInfo& target, bool hidden) {
    QString name = target.path() + QLatin1StringView(hidden ? "/." : "/") + target.fileName() + u'.';
    for (int i = 0; i < kTemporaryLetterCount; ++i)
        name += QLatin1Char(kTemporaryLetters[QRandomGenerator::global()->bounded(
            static_cast<int>(sizeof kTemporaryLetters - 1))]);
    return QFile::encodeName(name);
}

FileStamp stampOf(const struct stat& s) {
    const auto ns = [](const timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; };
    return {true, s.st_dev, s.st_ino, s.st_size, ns(s.st_mtim), ns(s.st_ctim), {}};
}

QByteArray digestOf(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// The whole temporary takes target's place (0), or the reason it cannot (errno). A name that came or
// went since it was looked at is looked at again.
int putInPlace(const QByteArray& temporary, const QByteArray& target, int held, const ReplaceRules& rules) {
    FileCalls& calls = fileCalls();
    bool checked = bool(rules.mayReplace);
    // A file system without the checked renames (EINVAL), or a sandbox that filters them out (ENOSYS,
    // EPERM), gets a plain one, after the check.
    const auto move = [&](const QByteArray& to, unsigned flags) {
        if (checked && calls.rename(temporary.constData(), to.constData(), flags) == 0) return 0;
        if (checked && errno != EINVAL && errno != ENOSYS && errno != EPERM) return errno;
        checked = false;
        return calls.rename(temporary.constData(), to.constData()) == 0 ? 0 : errno;
    };
    if (!checked) return move(target, 0);
    // The file at the temporary's name goes beside target, never over a name taken meanwhile: ours only
    // while it is still this save's file, theirs where it could not go back. Where the disk refuses the
    // rename, a link does it and the temporary's name goes: a start's clean-up would remove theirs.
    const auto aside = [&](const QByteArray& kept) {
        const int error = move(kept, RENAME_NOREPLACE);
        if (!error || error == EEXIST) return error;
        if (calls.link(temporary.constData(), kept.constData()) != 0) return errno == EEXIST ? EEXIST : error;
        if (fileStamp(QFile::decodeName(temporary)) == fileStamp(QFile::decodeName(kept)))
            calls.unlink(temporary.constData());
        return 0;
    };
    const auto keep = [&](bool theirs) {
        int error = theirs || namesOpenFile(temporary.constData(), held) ? EEXIST : EAGAIN;
        for (int attempt = 0; attempt < 4 && error == EEXIST; ++attempt) {
            const QString kept = rules.keptName ? rules.keptName(theirs) : QString();
            error = kept.isEmpty() ? EAGAIN : aside(QFile::encodeName(kept));
        }
        return error;
    };
    for (int attempt = 0; attempt < 8; ++attempt) {
        struct stat before {};
        const bool there = ::lstat(target.constData(), &before) == 0;
        if (!rules.mayReplace(QFile::decodeName(target))) return keep(false);
        const int error = move(target, there ? RENAME_EXCHANGE : RENAME_NOREPLACE);
        if (error == EEXIST || error == ENOENT) continue;
        if (error || !there || !checked) return error;
        // What came out must still hold what was asked about (the same bytes are no change; a link, a
        // loop, must be the one asked about); else it goes back, or beside where it cannot.
        struct stat out {};
        const bool link = ::lstat(temporary.constData(), &out) == 0 && S_ISLNK(out.st_mode);
        if (link ? out.st_dev == before.st_dev && out.st_ino == before.st_ino
                 : rules.mayReplace(QFile::decodeName(temporary))) {
            calls.unlink(temporary.constData());
            return 0;
        }
        return keep(calls.rename(temporary.constData(), target.constData(), RENAME_EXCHANGE) != 0);
    }
    return EAGAIN;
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
    return ::stat(QFile::encodeName(path).constData(), &s) == 0 ? stampOf(s) : FileStamp{};
}

FileStamp fileStamp(int fd, const QByteArray& bytes) {
    struct stat s {};
    FileStamp stamp = ::fstat(fd, &s) == 0 ? stampOf(s) : FileStamp{};
    stamp.digest = digestOf(bytes);
    return stamp;
}

bool holdsKnown(const QString& path, const FileStamp& known) {
    const FileStamp now = fileStamp(path);
    if (!now.exists || !known.exists) return now.exists == known.exists;
    const bool sameFile = now.device == known.device && now.inode == known.inode && now.size == known.size &&
                          now.modified == known.modified;
    if (sameFile && now.changed == known.changed) return true;
    if (known.digest.isEmpty()) return sameFile;
    const OpenedFile opened = openRegularFile(path);
    QFile file;
    if (opened.fd >= 0 && !file.open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        ::close(opened.fd);
    return file.isOpen() && digestOf(file.read(known.size + 1)) == known.digest;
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
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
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
            calls.close(std::exchange(fd, -1));
            errno = EEXIST;
        }
    }
    if (fd < 0) return systemReason(errno);
    // The lock belongs to the open file: this second descriptor keeps it past the write's close.
    // Without it the temporary would be renamed unlocked: the save fails instead.
    const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);

    const auto fail = [&](int code) {
        if (fd >= 0) calls.close(fd);
        // Only while the name is still this save's file: after an exchange it may be another's.
        if (held < 0 || namesOpenFile(temporary.constData(), held)) calls.unlink(temporary.constData());
        if (held >= 0) ::close(held);
        return std::optional<QString>(systemReason(code));
    };
    if (held < 0) return fail(errno);
    if (mode) ::fchmod(fd, static_cast<mode_t>(*mode));
    errno = 0;
    if (!fill(fd)) return fail(errno ? errno : EIO);
    // A file system without fsync (EINVAL) has nothing to make durable.
    if (rules.durable && calls.fsync(fd) != 0 && errno != EINVAL) return fail(errno);
    if (calls.close(std::exchange(fd, -1)) != 0) return fail(errno);
    if (const int error = putInPlace(temporary, QFile::encodeName(target), held, rules)) return fail(error);
    // The new file is whole by now: should the folder's sync fail, a crash
    // leaves the old file or the new one, never a part, so it is not a failure.
    if (rules.durable) calls.syncFolder(QFile::encodeName(info.absolutePath()).constData());
    if (rules.placed) rules.placed(held);
    ::close(held);
    return std::nullopt;
}

bool isTemporaryFileName(QStringView fileName, QStringView targetName) {
    if (fileName.size() != targetName.size() + 1 + kTemporaryLetterCount ||
        !fileName.startsWith(targetName) || fileName[targetName.size()] != u'.')
        return false;
    const QStringView letters = fileName.last(kTemporaryLetterCount);
    return std::all_of(letters.begin(), letters.end(), [](QChar c) {
        return c.toLatin1() != 0 && std::strchr(kTemporaryLetters, c.toLatin1()) != nullptr;
    });
}

} // namespace Tarvo

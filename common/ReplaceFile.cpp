#include "common/ReplaceFile.h"

#include "common/FileCalls.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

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

QString reason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

} // namespace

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
    }
    if (fd < 0) return reason(errno);

    const auto fail = [&](int code) {
        if (fd >= 0) calls.close(fd);
        calls.unlink(temporary.constData());
        return std::optional<QString>(reason(code));
    };
    if (mode) ::fchmod(fd, static_cast<mode_t>(*mode));
    errno = 0;
    if (!fill(fd)) return fail(errno ? errno : EIO);
    // A file system without fsync (EINVAL) has nothing to make durable.
    if (rules.durable && calls.fsync(fd) != 0 && errno != EINVAL) return fail(errno);
    const int closed = calls.close(fd);
    fd = -1;
    if (closed != 0) return fail(errno);
    if (calls.rename(temporary.constData(), targetName.constData()) != 0) return fail(errno);
    // The new file is whole by now: should the folder's sync fail, a crash
    // leaves the old file or the new one, never a part, so it is not a failure.
    if (rules.durable) calls.syncFolder(QFile::encodeName(info.absolutePath()).constData());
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

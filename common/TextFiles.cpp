#include "common/TextFiles.h"

#include "common/HandlerGuard.h"
#include "common/RegularFile.h"
#include "common/ReplaceFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// Opens a regular file for reading (common/RegularFile.h), never anything else.
int openOrThrow(const QString& path) {
    const OpenedFile opened = openRegularFile(path);
    if (opened.notRegular) throw notRegular(path);
    if (opened.fd < 0) throw notReadable(path, systemReason(opened.error));
    return opened.fd;
}

// A rename over the path would put a regular file in place of a FIFO or
// socket, or (through a link, with the rights) of a device; such a path is
// refused instead and left as it is.
bool holdsOtherThanRegularFile(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode);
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

bool writeTextFile(const QString& path, const QByteArray& bytes, QString* error,
                   std::optional<FileStamp>* known) {
    if (holdsOtherThanRegularFile(path)) {
        if (error) *error = QStringLiteral("Not a regular file");
        return false;
    }
    const QString written = writtenFile(path);
    QString kept;
    const auto finalName = [&] {
        if (!known || !*known || fileStamp(path) == **known) return written;
        return kept = besideName(written, QStringLiteral("kept"));
    };
    const auto fill = [&](int fd) {
        return writeAll(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    };
    const std::optional<QString> failure = replaceFile(written, fill, {.finalName = finalName});
    if (failure && error) *error = *failure;
    if (!failure && kept.isEmpty() && known) *known = fileStamp(path);
    if (failure || kept.isEmpty()) return !failure;
    const QFileInfo file(written);
    showFailure(
        QStringLiteral("Not saved over a changed file"),
        QStringLiteral("'%1' in '%2' was changed by another program since this calculator read it, so "
                       "it is left as it is.\rWhat this calculator had for it is kept beside it as '%3'.")
            .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()), QFileInfo(kept).fileName()));
    return true;
}

QString besideName(const QString& path, const QString& tag) {
    const QString base =
        path + u'.' + tag + u'-' + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n) name = base + u'-' + QString::number(n);
    return name;
}

} // namespace Tarvo

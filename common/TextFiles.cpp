/*
 * Reads and writes text files through descriptors, on regular files only. A read opens with
 * openRegularFile, reads at most cap plus one bytes, and stamps what it read. A write refuses a
 * non-regular path, resolves the file the path leads to with writtenFile, and hands the bytes to
 * replaceFile. When the caller knows a stamp, replaceFile's mayReplace and keptName hooks compare
 * the path with that stamp and take a kept name from besideName. The stamp taken in placed becomes
 * the caller's new known stamp, so the next write is checked against what this one wrote.
 */
#include "common/TextFiles.h"

#include "common/HandlerGuard.h"
#include "common/RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace Tarvo {

namespace {

// The reason shared by open failures; why is the system's or Qt's text.
Failure notReadable(const QString& path, const QString& why) {
    return Failure(QStringLiteral("File not readable"), QStringLiteral("Can't open '%1': %2").arg(path, why));
}

// Opens a regular file for reading (common/RegularFile.h), never anything else.
int openOrThrow(const QString& path) {
    const OpenedFile opened = openRegularFile(path);
    // Tested before fd, so a path naming a FIFO or device is reported as not regular rather than
    // with an errno text.
    if (opened.notRegular)
        throw Failure(QStringLiteral("File not readable"),
                      QStringLiteral("'%1' is not a regular file").arg(path));
    if (opened.fd < 0) throw notReadable(path, systemReason(opened.error));
    return opened.fd;
}

// A rename over the path would put a regular file in place of a FIFO or socket, or (through a link, with
// the rights) of a device; such a path is refused instead and left as it is.
bool holdsOtherThanRegularFile(const QString& path) {
    // stat follows links, so a link to a device is judged by the device; a path that does not
    // exist is not refused here and is left to replaceFile.
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

} // namespace

QString readTextFile(const QString& path, qint64 cap, FileStamp* read) {
    QFile file;
    // The descriptor comes from openOrThrow, so the file checked as regular is the one read; QFile
    // then owns it through AutoCloseHandle.
    const int fd = openOrThrow(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        // Until QFile's open succeeds it does not own fd, so fd is closed here by hand.
        throw notReadable(path, file.errorString());
    }
    // Read one byte past the cap: a file that grows while read is refused too.
    const QByteArray bytes = file.read(cap + 1);
    if (file.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("File not readable"),
                      QStringLiteral("Can't read '%1': %2").arg(path, file.errorString()));
    // With cap 1024, a 1025-byte file reads 1025 bytes and is refused, while a 1024-byte file
    // reads 1024 and passes.
    if (bytes.size() > cap)
        throw Failure(QStringLiteral("File too large"),
                      QStringLiteral("'%1' is larger than %2 bytes").arg(path).arg(cap));
    // Stamped from the descriptor read, so a file swapped in at the path since the open does not
    // lend its stamp; the digest covers exactly the bytes returned.
    if (read) *read = fileStamp(file.handle(), bytes);
    return QString::fromUtf8(bytes);
}

bool writeTextFile(const QString& path, const QByteArray& bytes, QString* error,
                   std::optional<FileStamp>* known) {
    // Every failure returns through here, so each one is both printed and, when asked for, put in
    // *error.
    const auto failed = [&](const QString& why) {
        std::fprintf(stderr, "Tarvo-Q9X: '%s' not saved: %s\n", qUtf8Printable(path), qUtf8Printable(why));
        if (error) *error = why;
        return false;
    };
    if (holdsOtherThanRegularFile(path)) return failed(QStringLiteral("Not a regular file"));
    const QString written = writtenFile(path);
    QString kept;
    bool theirsKept = false;
    ReplaceRules rules;
    if (known && *known) {
        // Without a known stamp, mayReplace stays unset and any file at the path is replaced; the
        // lambdas reference locals and are used only within replaceFile below.
        rules.mayReplace = [&](const QString& at) { return holdsKnown(at, **known); };
        // theirs is true when the other program's file goes to the kept name and ours stays; the
        // name is remembered so the box can show it.
        rules.keptName = [&](bool theirs) {
            theirsKept = theirs;
            return kept = besideName(written, QStringLiteral("kept"));
        };
    }
    FileStamp now;
    // Stamped with the digest of bytes, so a later holdsKnown takes this write as unchanged.
    rules.placed = [&](int fd) { now = fileStamp(fd, bytes); };
    const auto fill = [&](int fd) {
        return writeAll(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    };
    if (const std::optional<QString> failure = replaceFile(written, fill, rules)) return failed(*failure);
    // known moves to our file only when ours holds the path; when ours went beside as kept, known
    // keeps the old stamp and the next write is checked against it again.
    if (known && (kept.isEmpty() || theirsKept)) *known = now;
    if (kept.isEmpty()) return true;
    const QFileInfo file(written);
    const QString what =
        theirsKept
            ? QStringLiteral("and could not be left in place: it holds what this calculator had, and the "
                             "other program's file is kept beside it as '%3'.\rTo use that instead")
            : QStringLiteral("so it is left as it is.\rWhat this calculator had for it is kept beside it "
                             "as '%3'.\rTo use them instead");
    // Either way the bytes are on disk, so the write counts as done; the box tells the user which
    // file holds which bytes.
    showFailure(
        theirsKept ? QStringLiteral("Saved over a changed file")
                   : QStringLiteral("Not saved over a changed file"),
        (QStringLiteral("'%1' in '%2' was changed by another program since this calculator read it, ") +
         what + QStringLiteral(", quit the calculator, then rename '%3' to '%1'."))
            .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()), QFileInfo(kept).fileName()));
    return true;
}

// Local time to the second: two writes in one second with the same tag get "-2", "-3" and so on
// after the time.
QString besideName(const QString& path, const QString& tag) {
    const QString base =
        path + u'.' + tag + u'-' + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int n = 2; nameTaken(name); ++n) name = base + u'-' + QString::number(n);
    return name;
}

bool nameTaken(const QString& path) {
    struct stat info {};
    // lstat, so a dangling link still counts as taken and a kept file never lands where a link
    // points.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace Tarvo

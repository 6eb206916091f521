/*
 * Checks at start that the support folder exists as a directory that can be read, entered and
 * written. It also clears the writer's temporaries left beside the four state files after an
 * interrupted save.
 */
#include "app/SupportFolder.h"

#include "common/ReplaceFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Tarvo {

QString supportFolderProblem(const QString& folder) {
    const QByteArray native = QFile::encodeName(folder);
    struct stat info {};
    // stat follows symbolic links; any failure here is reported as the folder not being made.
    if (::stat(native.constData(), &info) != 0)
        return QStringLiteral("it could not be made (%1)").arg(systemReason(errno));
    if (!S_ISDIR(info.st_mode)) return QStringLiteral("it is not a folder");
    // Read and search permission are both needed to list the folder and open files in it.
    if (::access(native.constData(), R_OK | X_OK) != 0)
        return QStringLiteral("it cannot be read (%1)").arg(systemReason(errno));
    if (::access(native.constData(), W_OK) != 0)
        return QStringLiteral("it cannot be written (%1)").arg(systemReason(errno));
    return {};
}

int removeStaleTemporaries(const QString& folder) {
    static const QString kStateFiles[] = {QStringLiteral("Settings.txt"), QStringLiteral("Memory.txt"),
                                          QStringLiteral("PaperData.txt"),
                                          QStringLiteral("PaperData.archive.txt")};
    const QDir dir(folder);
    int removed = 0;
    // Symbolic links are skipped, so only regular files are considered.
    for (const QString& name : dir.entryList(QDir::Files | QDir::NoSymLinks)) {
        const bool ours = std::any_of(std::begin(kStateFiles), std::end(kStateFiles),
                                      [&](const QString& file) { return isTemporaryFileName(name, file); });
        // Only removals that succeed are counted; a held temporary is left and not counted.
        if (ours && removeUnheldTemporary(dir.filePath(name))) ++removed;
    }
    return removed;
}

} // namespace Tarvo

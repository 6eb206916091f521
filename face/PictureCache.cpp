/*
 * Reads, writes and trims a folder of cached pictures, treating each file's access time as its
 * last use. A successful read renews that time and leaves the modification time alone. Trimming
 * lists the folder once through one directory descriptor. It deletes stale temporary write files,
 * then removes the least recently used pictures until the total fits the bound.
 */
#include "face/PictureCache.h"

#include <QDir>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <tuple>
#include <vector>

namespace Tarvo {
namespace {

// A temporary file this old belongs to no write still running.
constexpr std::time_t kStaleWriteSeconds = 60;

QString pathIn(const QString& folder, const QString& file) { return folder + '/' + file; }

} // namespace

QImage readCachedPicture(const QString& folder, const QString& file, QSize device, SourceStamp stamp) {
    const QString path = pathIn(folder, file);
    QImage picture = readPictureFile(path, device, stamp, LinkRule::Refuse);
    // The use noted on the name read; a link swapped in since would only get its own time.
    // The access time only: the modification time tells the read whether to check the file.
    const timespec used[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
    if (!picture.isNull())
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), used, AT_SYMLINK_NOFOLLOW);
    return picture;
}

bool writeCachedPicture(const QString& folder, const QString& file, const QImage& picture,
                        SourceStamp stamp) {
    // mkpath also succeeds when the folder already exists, so the write is skipped only when the
    // folder cannot be made.
    return QDir().mkpath(folder) && writePictureFile(pathIn(folder, file), picture, stamp);
}

void trimPictureCache(const QString& folder, qint64 bound) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (dir == nullptr) return;
    const int fd = ::dirfd(dir);
    struct Entry {
        timespec used;
        qint64 size;
        std::string name;
    };
    std::vector<Entry> pictures;
    qint64 total = 0;
    const std::time_t now = std::time(nullptr);
    while (const dirent* e = ::readdir(dir)) {
        const QString name = QFile::decodeName(e->d_name);
        const bool writing = isPictureWriteName(name);
        if (!writing && !name.endsWith(QLatin1String(".pic"))) continue;
        struct stat info {};
        // Checking the entry itself, without following links, skips links, folders and entries
        // that vanished since the listing.
        if (::fstatat(fd, e->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
        if (writing) {
            // Temporary files never count toward the total: one whose modification is 61 seconds
            // old is removed, one 60 seconds old is left.
            if (now - info.st_mtim.tv_sec > kStaleWriteSeconds) ::unlinkat(fd, e->d_name, 0);
            continue;
        }
        pictures.push_back({info.st_atim, static_cast<qint64>(info.st_size), e->d_name});
        total += info.st_size;
    }
    // Oldest access comes first, and equal times fall back to the name so the order is fixed.
    std::sort(pictures.begin(), pictures.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.used.tv_sec, a.used.tv_nsec, a.name) <
               std::tie(b.used.tv_sec, b.used.tv_nsec, b.name);
    });
    for (const Entry& e : pictures) {
        if (total <= bound) break;
        // A failed removal leaves the total as it was and the loop moves on; with 70 MiB against a
        // 64 MiB bound, files go until at most 64 MiB remain.
        if (::unlinkat(fd, e.name.c_str(), 0) == 0) total -= e.size;
    }
    ::closedir(dir);
}

} // namespace Tarvo

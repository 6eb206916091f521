#include "face/FacePictures.h"

#include "engine/KeyTable.h"
#include "face/DisplayRender.h"
#include "common/ResourceTable.h"
#include "face/SmoothScaled.h"
#include "common/Layout.h"
#include "common/RegularFile.h"
#include "common/ReplaceFile.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace Tarvo {
namespace {

// A Raw file: this header, then the rows of premultiplied ARGB pixels. The header says what
// the file holds, so a file under another's name is found out: the file's own name (the
// picture, its kind and item, and its size in device pixels, which is what the scale makes
// of it), the size again, and the stamp of the picture it was made from. The checksum covers
// the pixels. The write gives the file the modification time of its source (whole seconds,
// which an install's copy keeps): while the file still has it, nothing has written to it
// since, and the checksum is left unchecked; any other time has the file checked whole.
struct FileHeader {
    char magic[4] = {'T', 'Q', 'D', 'P'};
    std::uint32_t version = 5;
    std::int32_t width = 0, height = 0;
    qint64 sourceSize = 0, sourceModified = 0;
    std::uint64_t checksum = 0;
    char name[64] = {}; // NUL-padded UTF-8
};

// Whether the file has kept the time its write gave it.
bool untouchedSinceWritten(int fd, const FileHeader& header) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_mtim.tv_sec == header.sourceModified &&
           info.st_mtim.tv_nsec == 0;
}

bool readAll(int fd, void* to, std::size_t bytes) {
    auto* at = static_cast<char*>(to);
    while (bytes > 0) {
        const ssize_t got = ::read(fd, at, bytes);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        at += got;
        bytes -= static_cast<std::size_t>(got);
    }
    return true;
}

// The name field for a file name, or false when it does not fit.
bool setName(FileHeader& header, const QString& fileName) {
    const QByteArray name = fileName.toUtf8();
    if (name.size() >= qsizetype(sizeof header.name)) return false;
    std::memcpy(header.name, name.constData(), static_cast<std::size_t>(name.size()));
    return true;
}

// Pixel memory mapped in whole at once: at start, fresh pages that fault in one at a time
// as they are first written cost more than reading the file.
QImage populatedImage(QSize size) {
    const std::size_t bytes =
        static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()) * 4;
    void* pixels =
        mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (pixels == MAP_FAILED) return QImage(size, QImage::Format_ARGB32_Premultiplied);
    struct Mapping {
        void* pixels;
        std::size_t bytes;
    };
    return QImage(
        static_cast<uchar*>(pixels), size.width(), size.height(), size.width() * 4,
        QImage::Format_ARGB32_Premultiplied,
        [](void* info) {
            const auto* m = static_cast<Mapping*>(info);
            munmap(m->pixels, m->bytes);
            delete m;
        },
        new Mapping{pixels, bytes});
}

std::uint64_t checksumOf(const uchar* data, qsizetype bytes) {
    std::uint64_t h = 1469598103934665603ull;
    qsizetype i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        h = (h ^ word) * 1099511628211ull;
    }
    for (; i < bytes; ++i) h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

const char* kindName(PictureKind kind) {
    switch (kind) {
    case PictureKind::Full: return "full";
    case PictureKind::Board: return "board";
    case PictureKind::Key: return "key";
    case PictureKind::Frame: return "frame";
    case PictureKind::Editor: return "editor";
    }
    return "";
}

DesignGeometry keyGeometry(int index) {
    const KeyRow& k = kKeyTable[static_cast<std::size_t>(std::clamp(index, 0, kKeyCount - 1))];
    return {k.oX, k.oY, k.oW, k.oH};
}

} // namespace

SourceStamp stampOf(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) return {};
    return {info.size(), info.lastModified().toSecsSinceEpoch()};
}

QImage cutKey(const QImage* keyboard, const DesignGeometry& key) {
    const QRect area(static_cast<int>(key.oX), static_cast<int>(key.oY) - kKeyboardTop,
                     static_cast<int>(key.oW), static_cast<int>(key.oH));
    if (keyboard == nullptr || keyboard->isNull()) {
        QImage blank(area.size(), QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        return blank;
    }
    return keyboard->copy(area).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage composeFrame(const QImage& dspFrm, std::int64_t nDigits) {
    const int w = stripWidth(nDigits);
    struct Slice {
        int targetX, targetWidth, sourceX, sourceWidth;
    };
    const Slice slices[] = {{0, 130, 0, 130},
                            {130, w, 130, 20},
                            {130 + w, 130, 1220, 130},
                            {260 + w, 1710 - w, 1400, 20},
                            {1970, 430, 1970, 430}};
    QImage frame(kBackFrameWidth, kBackFrameHeight, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter p(&frame);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const Slice& s : slices)
        p.drawImage(QRect(s.targetX, 0, s.targetWidth, kBackFrameHeight), dspFrm,
                    QRect(s.sourceX, 0, s.sourceWidth, kBackFrameHeight));
    return frame;
}

QImage makePicture(const PictureId& id, const QImage& source, QSize device) {
    if (source.isNull() || device.isEmpty()) return {};
    switch (id.kind) {
    case PictureKind::Full: return source.size() == device ? source : QImage();
    case PictureKind::Board:
    case PictureKind::Editor: return smoothScaled(source, device);
    case PictureKind::Key: return smoothScaled(cutKey(&source, keyGeometry(id.item)), device);
    case PictureKind::Frame: {
        // As the frame canvas drew the whole composed frame into its rectangle.
        QImage picture(device, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), device), composeFrame(source, id.item));
        return picture;
    }
    }
    return {};
}

QString pictureFileName(const PictureId& id, QSize device, PictureFile file) {
    return QStringLiteral("%1-%2%3-%4x%5.%6")
        .arg(QString::fromUtf8(id.source.data(), static_cast<qsizetype>(id.source.size())),
             QLatin1String(kindName(id.kind)),
             id.kind == PictureKind::Key || id.kind == PictureKind::Frame ? QString::number(id.item)
                                                                          : QString())
        .arg(device.width())
        .arg(device.height())
        .arg(file == PictureFile::Png ? QLatin1String("png") : QLatin1String("pic"));
}

// Written under a temporary name in the same folder and renamed over the name, so a
// reader never sees half a file and whatever the name held (a link, a FIFO) is replaced,
// never followed or opened.
bool writePictureFile(const QString& path, const QImage& picture, SourceStamp stamp) {
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QFileInfo info(path);
    FileHeader header;
    if (pixels.isNull() || !setName(header, info.fileName())) return false;
    const qsizetype rowBytes = qsizetype(pixels.width()) * 4;
    const qsizetype bytes = rowBytes * pixels.height();
    QByteArray rows;
    const uchar* data = pixels.constBits();
    if (pixels.bytesPerLine() != rowBytes) {
        rows.resize(bytes);
        for (int y = 0; y < pixels.height(); ++y)
            std::memcpy(rows.data() + rowBytes * y, pixels.constScanLine(y),
                        static_cast<std::size_t>(rowBytes));
        data = reinterpret_cast<const uchar*>(rows.constData());
    }
    header.width = pixels.width();
    header.height = pixels.height();
    header.sourceSize = stamp.size;
    header.sourceModified = stamp.modified;
    header.checksum = checksumOf(data, bytes);
    // Modified as its source was.
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<std::time_t>(stamp.modified), 0}};

    // The reader checks what it reads, so a write cut short costs a picture made again, not a
    // sync per file.
    return !replaceFile(path,
                        [&](int fd) {
                            return writeAll(fd, &header, sizeof header) &&
                                   writeAll(fd, data, static_cast<std::size_t>(bytes)) &&
                                   ::futimens(fd, times) == 0;
                        },
                        {.durable = false, .hidden = true, .mode = 0644});
}

QImage readPictureFile(const QString& path, QSize device, SourceStamp stamp) {
    if (stamp.size < 0 || device.isEmpty()) return {};
    const OpenedFile file = openRegularFile(path);
    if (file.fd < 0) return {};
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{file.fd};
    FileHeader header;
    const qsizetype bytes = qsizetype(device.width()) * device.height() * 4;
    if (file.size <= qint64(sizeof header) || !readAll(file.fd, &header, sizeof header)) return {};
    FileHeader expected;
    if (!setName(expected, QFileInfo(path).fileName()) || std::memcmp(header.magic, expected.magic, 4) != 0 ||
        header.version != expected.version ||
        std::memcmp(header.name, expected.name, sizeof header.name) != 0 || header.width != device.width() ||
        header.height != device.height() || header.sourceSize != stamp.size ||
        header.sourceModified != stamp.modified)
        return {};
    if (file.size - qint64(sizeof header) != bytes) return {};
    const bool check = !untouchedSinceWritten(file.fd, header);
    QImage picture = populatedImage(device);
    if (picture.isNull() || picture.bytesPerLine() != device.width() * 4) return {};
    if (!readAll(file.fd, picture.bits(), static_cast<std::size_t>(bytes))) return {};
    if (check && checksumOf(picture.constBits(), bytes) != header.checksum) return {};
    return picture;
}

// The premultiplied bytes are stored as if straight: a PNG round trip through straight
// alpha would change the colour of half-transparent pixels.
bool writePngPicture(const QString& path, const QImage& picture) {
    QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    pixels.reinterpretAsFormat(QImage::Format_ARGB32);
    return !pixels.isNull() && pixels.save(path, "PNG");
}

QImage readPngPicture(const QString& path, QSize device) {
    QImage picture;
    if (!picture.load(path, "PNG") || picture.size() != device) return {};
    picture.convertTo(QImage::Format_ARGB32);
    picture.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    return picture;
}

std::vector<SizedPicture> facePicturesAt(double scale) {
    std::vector<SizedPicture> all;
    for (const DisplayGlyph& g : kDisplayGlyphs) {
        for (const ResourceRow& row : kResourceTable)
            if (row.name == g.picture)
                all.push_back({{g.picture, PictureKind::Full}, {row.width, row.height}});
    }
    const QSize board = scaledRect({0, kKeyboardTop, kFaceWidth, kKeyboardHeight}, scale).size();
    for (std::string_view name : {"KxNxN", "KxUxN", "KxNxF", "KxUxF"})
        all.push_back({{name, PictureKind::Board, 0}, board});
    for (std::string_view name : {"KxNxN", "KxUxN", "KxNxF", "KxUxF", "KxNxG", "KxUxG"})
        for (const KeyRow& k : kKeyTable)
            all.push_back(
                {{name, PictureKind::Key, k.index}, scaledRect({k.oX, k.oY, k.oW, k.oH}, scale).size()});
    const QSize frame = scaledRect({0, 0, kBackFrameWidth, kBackFrameHeight}, scale).size();
    for (int digits = 10; digits <= 16; ++digits)
        all.push_back({{"DspFrm", PictureKind::Frame, digits}, frame});
    return all;
}

std::vector<SizedPicture> unshiftedFacePicturesAt(double scale) {
    std::vector<SizedPicture> all = facePicturesAt(scale);
    std::erase_if(all, [](const SizedPicture& p) {
        return p.id.kind == PictureKind::Full || (p.id.kind == PictureKind::Key && p.id.source != "KxNxN");
    });
    return all;
}

} // namespace Tarvo

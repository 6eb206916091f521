/*
 * Makes the face's pictures at device size from full-size sources and keeps each in a file whose
 * header ties it to its own file name, device size and source stamp. writePictureFile writes the
 * header and then either the premultiplied rows back to back or a compressed run list, through
 * replaceFile. readPictureFile compares that header field by field with a header built from what
 * the caller expects. On any mismatch it returns a null image, leaving the caller to make the
 * picture again. The last three functions list which pictures, at which sizes, are to be written.
 */
#include "face/FacePictures.h"

#include "engine/KeyTable.h"
#include "face/DisplayRender.h"
#include "common/ResourceTable.h"
#include "face/SmoothScaled.h"
#include "common/Layout.h"
#include "common/ReplaceFile.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QtEndian>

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

// Runs is qCompress of (16-bit count, pixel) pairs. The header repeats the file's own name so a
// file under another's name is found out. The write gives the file its source's time (whole
// seconds, which an install keeps): while it has it, nothing wrote to it since and the checksum
// of the stored bytes is left unchecked; any other time has the file checked whole.
struct FileHeader {
    // The header is written and read as raw bytes, so its field order and size, padding included,
    // are the file's layout.
    char magic[4] = {'T', 'Q', 'D', 'P'};
    // A reader compares this with a fresh header's value, so a file of any other version is
    // refused.
    std::uint32_t version = 4;
    std::int32_t width = 0, height = 0;
    qint64 sourceSize = 0, sourceModified = 0;
    std::uint64_t checksum = 0;
    char name[64] = {}; // NUL-padded UTF-8
    PictureEncoding encoding = PictureEncoding::Plain;
    std::uint32_t unused = 0;
};

// Whether the file has kept the time its write gave it.
bool untouchedSinceWritten(int fd, const FileHeader& header) {
    // The write sets the seconds to the source's time and the nanoseconds to zero; a later write
    // to the file moves its time to now, so both must still match.
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_mtim.tv_sec == header.sourceModified &&
           info.st_mtim.tv_nsec == 0;
}

constexpr std::size_t kRunBytes = 6; // a 16-bit count, then the pixel

// Retries a read cut short by a signal; an error or an end of file before the count is reached
// gives false, so a truncated file is refused.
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
    // The >= keeps a NUL at the end: a 63-byte name fits, a 64-byte one does not. Bytes past the
    // name stay zero, so comparing the whole field compares them too.
    if (name.size() >= qsizetype(sizeof header.name)) return false;
    std::memcpy(header.name, name.constData(), static_cast<std::size_t>(name.size()));
    return true;
}

// Pixel memory mapped in whole at once: at start, fresh pages that fault in one at a time
// as they are first written cost more than reading the file.
QImage populatedImage(QSize size) {
    // Multiplied in size_t so a large device size cannot overflow int.
    const std::size_t bytes =
        static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()) * 4;
    void* pixels =
        mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (pixels == MAP_FAILED) return QImage(size, QImage::Format_ARGB32_Premultiplied);
    // Carries address and length to the cleanup function, which QImage calls once the pixels are
    // no longer used; it unmaps them and frees this record.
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

// Mixes eight bytes at a time, copied with memcpy so no alignment is needed, then the 0 to 7 bytes
// left one by one.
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

// Walks the rows as one stream, so a run may cross a row end: a 4x2 image of seven equal pixels
// and a different last one gives runs (7, p) and (1, q), 12 bytes before compression.
QByteArray encodeRuns(const QImage& pixels) {
    QByteArray runs;
    const auto append = [&runs](std::uint16_t count, QRgb pixel) {
        char run[kRunBytes];
        std::memcpy(run, &count, 2);
        std::memcpy(run + 2, &pixel, 4);
        runs.append(run, kRunBytes);
    };
    std::uint16_t count = 0;
    QRgb pixel = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            // The count > 0 test makes the first pixel open a run even when it equals the initial
            // zero; the cap splits 70000 equal pixels into runs of 65535 and 4465.
            if (count > 0 && row[x] == pixel && count < 0xFFFF) {
                ++count;
                continue;
            }
            if (count > 0) append(count, pixel);
            count = 1;
            pixel = row[x];
        }
    }
    // The loop leaves its last run open, so it is flushed here.
    if (count > 0) append(count, pixel);
    // qCompress puts the uncompressed length, big-endian, in its first four bytes, which
    // decodeRuns checks before unpacking.
    return qCompress(runs, 9);
}

// The picture of a Runs payload, or a null picture unless its runs fill device exactly.
QImage decodeRuns(const QByteArray& payload, QSize device) {
    const std::size_t pixelCount = std::size_t(device.width()) * std::size_t(device.height());
    // qCompress's length in front: no more runs than pixels, so no allocation a file names.
    if (payload.size() < 4 || qFromBigEndian<std::uint32_t>(payload.constData()) > pixelCount * kRunBytes)
        return {};
    const QByteArray runs = qUncompress(payload);
    // Only whole six-byte runs are accepted; an empty result also covers a payload qUncompress
    // could not unpack.
    if (runs.isEmpty() || std::size_t(runs.size()) % kRunBytes != 0) return {};
    QImage picture = populatedImage(device);
    // The fill below treats the pixels as one unbroken array, which holds only when rows carry no
    // padding.
    if (picture.isNull() || picture.bytesPerLine() != device.width() * 4) return {};
    auto* at = reinterpret_cast<QRgb*>(picture.bits());
    std::size_t left = pixelCount;
    for (qsizetype i = 0; i < runs.size(); i += qsizetype(kRunBytes)) {
        std::uint16_t count = 0;
        QRgb pixel = 0;
        std::memcpy(&count, runs.constData() + i, 2);
        std::memcpy(&pixel, runs.constData() + i + 2, 4);
        // A zero count, or one running past the pixels left, refuses the file before anything is
        // written out of bounds.
        if (count == 0 || count > left) return {};
        std::fill_n(at, count, pixel);
        at += count;
        left -= count;
    }
    // Runs that stop short of the last pixel are refused as well.
    return left == 0 ? picture : QImage();
}

// The clamp gives an index outside the table the first or last row's rectangle.
DesignGeometry keyGeometry(int index) {
    const KeyRow& k = kKeyTable[static_cast<std::size_t>(std::clamp(index, 0, kKeyCount - 1))];
    return {k.oX, k.oY, k.oW, k.oH};
}

} // namespace

// A path that is not a regular file gets the default stamp, whose size -1 readPictureFile refuses.
SourceStamp stampOf(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) return {};
    return {info.size(), info.lastModified().toSecsSinceEpoch()};
}

QImage cutKey(const QImage* keyboard, const DesignGeometry& key) {
    // Keyboard pictures start at kKeyboardTop in design coordinates, so that is taken off the
    // key's y.
    const QRect area(static_cast<int>(key.oX), static_cast<int>(key.oY) - kKeyboardTop,
                     static_cast<int>(key.oW), static_cast<int>(key.oH));
    if (keyboard == nullptr || keyboard->isNull()) {
        QImage blank(area.size(), QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        return blank;
    }
    return keyboard->copy(area).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Copies the first 130 and last 430 columns as they are, stretches the 20-column strip at 130 to
// w, copies 130 columns from 1220, and stretches the strip at 1400 over the rest; the target
// widths add to 2400 for any w.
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
    // A full picture is never scaled: the source comes back only if it already has the device
    // size.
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

// Only key and frame names carry the item: key 7 of KxNxN at 55x42 gives KxNxN-key7-55x42.pic, an
// editor board at 600x240 gives KxNxN-editor-600x240.pic.
QString pictureFileName(const PictureId& id, QSize device) {
    return QStringLiteral("%1-%2%3-%4x%5.pic")
        .arg(QString::fromUtf8(id.source), QLatin1String(kindName(id.kind)),
             id.kind == PictureKind::Key || id.kind == PictureKind::Frame ? QString::number(id.item)
                                                                          : QString())
        .arg(device.width())
        .arg(device.height());
}

// Drops the dot and the seven-character suffix; the rest must end in .pic after at least one
// character, so .a.pic.XXXXXX passes with a.pic.
bool isPictureWriteName(const QString& fileName) {
    // ".<name>.pic.XXXXXX"
    const QStringView name = QStringView(fileName).mid(1);
    const qsizetype target = name.size() - 7;
    return fileName.startsWith(u'.') && target > 4 && name.first(target).endsWith(u".pic") &&
           isTemporaryFileName(name, name.first(target));
}

// The rename means a reader never sees half a file, and whatever the name held (a link, a
// FIFO) is replaced, never followed or opened.
bool writePictureFile(const QString& path, const QImage& picture, SourceStamp stamp,
                      PictureEncoding encoding) {
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QFileInfo info(path);
    FileHeader header;
    if (pixels.isNull() || !setName(header, info.fileName())) return false;
    const qsizetype rowBytes = qsizetype(pixels.width()) * 4;
    qsizetype bytes = rowBytes * pixels.height();
    QByteArray rows;
    const uchar* data = pixels.constBits();
    header.encoding = encoding;
    if (encoding == PictureEncoding::Runs) {
        rows = encodeRuns(pixels);
        data = reinterpret_cast<const uchar*>(rows.constData());
        bytes = rows.size();
    } else if (pixels.bytesPerLine() != rowBytes) {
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
    // Used now (the cache's order of use is the access time); modified as its source was.
    const timespec times[2] = {{0, UTIME_NOW}, {static_cast<std::time_t>(stamp.modified), 0}};

    // The cache checks what it reads, so a write cut short by a crash costs a picture made
    // again, not a sync per file.
    return !replaceFile(path,
                        [&](int fd) {
                            // The times are set after both writes, since writing would move the
                            // modification time again.
                            return writeAll(fd, &header, sizeof header) &&
                                   writeAll(fd, data, static_cast<std::size_t>(bytes)) &&
                                   ::futimens(fd, times) == 0;
                        },
                        {.durable = false, .hidden = true, .mode = 0644});
}

QImage readPictureFile(const QString& path, QSize device, SourceStamp stamp, LinkRule links) {
    if (stamp.size < 0 || device.isEmpty()) return {};
    const OpenedFile file = openRegularFile(path, links);
    if (file.fd < 0) return {};
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{file.fd};
    FileHeader header;
    const qsizetype bytes = qsizetype(device.width()) * device.height() * 4;
    // A file no bigger than the header holds no payload and is refused before the header is read.
    if (file.size <= qint64(sizeof header) || !readAll(file.fd, &header, sizeof header)) return {};
    FileHeader expected;
    // The expected header is built from this path's own name, so a file copied under another
    // picture's name fails here, as do a wrong version, size or stamp.
    if (!setName(expected, QFileInfo(path).fileName()) || std::memcmp(header.magic, expected.magic, 4) != 0 ||
        header.version != expected.version ||
        std::memcmp(header.name, expected.name, sizeof header.name) != 0 || header.width != device.width() ||
        header.height != device.height() || header.sourceSize != stamp.size ||
        header.sourceModified != stamp.modified)
        return {};
    const qint64 stored = file.size - qint64(sizeof header);
    const bool check = !untouchedSinceWritten(file.fd, header);
    if (header.encoding == PictureEncoding::Runs) {
        // At most a run per pixel, compressed: anything longer is not such a file.
        if (stored > bytes * 2) return {};
        QByteArray payload(stored, Qt::Uninitialized);
        if (!readAll(file.fd, payload.data(), std::size_t(stored)) ||
            (check &&
             checksumOf(reinterpret_cast<const uchar*>(payload.constData()), stored) != header.checksum))
            return {};
        return decodeRuns(payload, device);
    }
    // Unknown encodings are refused, and a plain payload must hold exactly the device's pixels.
    if (header.encoding != PictureEncoding::Plain || stored != bytes) return {};
    QImage picture = populatedImage(device);
    if (picture.isNull() || picture.bytesPerLine() != device.width() * 4) return {};
    if (!readAll(file.fd, picture.bits(), static_cast<std::size_t>(bytes))) return {};
    if (check && checksumOf(picture.constBits(), bytes) != header.checksum) return {};
    return picture;
}

// Full-size entries for display glyphs found in the resource table, four boards at the scaled
// keyboard size, every key cut from six boards, and frames for 10 to 16 digits.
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
        // Drops every full-size picture and every key cut from a board other than KxNxN; boards
        // and frames stay.
        return p.id.kind == PictureKind::Full || (p.id.kind == PictureKind::Key && p.id.source != "KxNxN");
    });
    return all;
}

std::vector<SizedPicture> fullSizePictures() {
    std::vector<SizedPicture> all;
    for (const ResourceRow& row : kResourceTable)
        if (row.name == "DspFrm" || (row.name.starts_with("Kx") && row.kind == ResourceKind::Picture))
            all.push_back({{row.name, PictureKind::Full}, {row.width, row.height}});
    return all;
}

} // namespace Tarvo

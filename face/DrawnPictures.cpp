#include "face/DrawnPictures.h"

#include "face/Resources.h"

#include <new>

namespace Tarvo {
namespace {

QString sourcePath(std::string_view name) {
    return Resources::folder() + '/' + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) +
           QStringLiteral(".png");
}

// The generator's picture of id at device pixels, or a null picture when it wrote none (or
// the file is damaged, or its full-size picture is gone: then the making reports it).
QImage readyMade(const PictureId& id, QSize device) {
    const SourceStamp stamp = stampOf(sourcePath(id.source));
    if (stamp.size < 0) return {};
    const QString folder = Resources::folder() + QStringLiteral("/drawn/");
    QImage raw = readPictureFile(folder + pictureFileName(id, device), device, stamp);
    if (!raw.isNull()) return raw;
    return readPngPicture(folder + pictureFileName(id, device, PictureFile::Png), device);
}

// A picture that cannot be made (no memory for its size) is reported as a missing one is.
QImage madeOrReported(const PictureId& id, const QImage& source, QSize device) {
    try {
        QImage made = makePicture(id, source, device);
        if (!made.isNull()) return made;
    } catch (const std::bad_alloc&) {
        Resources::reportMissing(id.source);
        return {};
    }
    Resources::reportMissing(id.source);
    return {};
}

} // namespace

QImage drawnPicture(const PictureId& id, QSize device) {
    if (device.isEmpty()) return {};
    if (QImage ready = readyMade(id, device); !ready.isNull()) return ready;
    const QImage* source = Resources::picture(id.source);
    return source ? madeOrReported(id, *source, device) : QImage();
}

QSize devicePixels(QSize size, qreal dpr) {
    return {qRound(size.width() * dpr), qRound(size.height() * dpr)};
}

bool DrawnPicture::stale(const PictureId& id, QSize size, qreal dpr) const {
    return !(id == id_) || size != size_ || dpr != dpr_ || Resources::folderGeneration() != generation_ ||
           cached_.isNull();
}

const QPixmap& DrawnPicture::get(const PictureId& id, QSize size, qreal dpr) {
    if (stale(id, size, dpr)) {
        const int generation = Resources::folderGeneration();
        cached_ = QPixmap::fromImage(drawnPicture(id, devicePixels(size, dpr)));
        cached_.setDevicePixelRatio(dpr);
        id_ = id;
        size_ = size;
        dpr_ = dpr;
        generation_ = generation;
    }
    return cached_;
}

} // namespace Tarvo

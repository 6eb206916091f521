#include "face/DrawnPictures.h"

#include "face/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>

#include <map>
#include <string>

namespace Tarvo {
namespace {

// Full-size pictures decoded to make drawn ones: a paint that cuts 39 keys decodes its
// keyboard once, and the keyboard goes when the event loop runs again.
struct Decoded {
    int generation = -1;
    std::map<std::string, QImage, std::less<>> pictures;
    std::map<std::string, SourceStamp, std::less<>> stamps;
    bool dropAsked = false;
};

Decoded& decoded() {
    static Decoded d;
    const int generation = Resources::folderGeneration();
    if (d.generation != generation) {
        d.pictures.clear();
        d.stamps.clear();
        d.generation = generation;
    }
    return d;
}

QString sourcePath(std::string_view name) {
    return Resources::folder() + '/' + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) +
           QStringLiteral(".png");
}

SourceStamp sourceStamp(std::string_view name) {
    Decoded& d = decoded();
    if (const auto it = d.stamps.find(name); it != d.stamps.end()) return it->second;
    // A missing picture is looked for again at the next ask.
    const SourceStamp stamp = stampOf(sourcePath(name));
    if (stamp.size >= 0) d.stamps.emplace(std::string(name), stamp);
    return stamp;
}

const QImage& fullSize(std::string_view name) {
    Decoded& d = decoded();
    auto it = d.pictures.find(name);
    if (it != d.pictures.end()) return it->second;
    if (!d.dropAsked && QCoreApplication::instance()) {
        d.dropAsked = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [] {
            Decoded& later = decoded();
            later.pictures.clear();
            later.dropAsked = false;
        });
    }
    return d.pictures.emplace(std::string(name), Resources::load(name)).first->second;
}

} // namespace

QString drawnPictureCache() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/drawn");
}

QImage drawnPicture(const PictureId& id, QSize device) {
    if (device.isEmpty()) return {};
    const SourceStamp stamp = sourceStamp(id.source);
    const QString file = pictureFileName(id, device);
    if (stamp.size >= 0) {
        for (const QString& folder : {Resources::folder() + QStringLiteral("/drawn"), drawnPictureCache()}) {
            QImage made = readPictureFile(folder + '/' + file, device, stamp);
            if (!made.isNull()) return made;
        }
    }
    const QImage& source = fullSize(id.source);
    if (source.isNull()) return {};
    QImage made = makePicture(id, source, device);
    // A cache that cannot be written only costs the next start this decoding again.
    const QString cache = drawnPictureCache();
    if (stamp.size >= 0 && QDir().mkpath(cache)) writePictureFile(cache + '/' + file, made, stamp);
    return made;
}

const QPixmap& DrawnPicture::get(const PictureId& id, QSize size, qreal dpr) {
    const int generation = Resources::folderGeneration();
    if (!(id == id_) || size != size_ || dpr != dpr_ || generation != generation_ || cached_.isNull()) {
        const QSize device(qRound(size.width() * dpr), qRound(size.height() * dpr));
        cached_ = QPixmap::fromImage(drawnPicture(id, device));
        cached_.setDevicePixelRatio(dpr);
        id_ = id;
        size_ = size;
        dpr_ = dpr;
        generation_ = generation;
    }
    return cached_;
}

} // namespace Tarvo

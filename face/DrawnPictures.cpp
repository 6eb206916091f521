#include "face/DrawnPictures.h"

#include "common/HandlerGuard.h"
#include "face/PictureCache.h"
#include "face/Resources.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <tuple>

namespace Tarvo {
namespace {

// A picture made and waiting for the face to rest at its size.
struct Made {
    QSize device;
    QImage picture;
    SourceStamp stamp;
};
using MadeKey = std::tuple<std::string, PictureKind, int>; // the PictureId

// Full-size pictures decoded to make drawn ones, and the made pictures to write; both
// kept until the face rests, and forgotten with the resources folder.
struct Decoded {
    int generation = -1;
    std::map<std::string, QImage, std::less<>> pictures;
    std::map<std::string, SourceStamp, std::less<>> stamps;
    std::map<MadeKey, Made> made; // the size last asked for of each picture
};

Decoded& decoded() {
    static Decoded d;
    const int generation = Resources::folderGeneration();
    if (d.generation != generation) {
        d.pictures.clear();
        d.stamps.clear();
        d.made.clear();
        d.generation = generation;
    }
    return d;
}

struct Rest {
    RestClock clock;
    qint64 lastAsked = 0;
    bool trimmed = false; // the cache was checked since start
    QPointer<QTimer> timer;
};

Rest& rest() {
    static Rest r;
    return r;
}

qint64 now() {
    if (rest().clock) return rest().clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void startRestTimer(int ms) {
    Rest& r = rest();
    if (!r.timer) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        r.timer = new QTimer(app);
        r.timer->setSingleShot(true);
        QObject::connect(r.timer, &QTimer::timeout, app, [] {
            guardHandler([] {
                // A coarse timer can fire early, and a test's clock can stand still.
                if (!restDrawnPictures())
                    startRestTimer(static_cast<int>(
                        std::clamp<qint64>(kRestMs - (now() - rest().lastAsked), 1, kRestMs)));
            });
        });
    }
    r.timer->start(ms);
}

void noteAsked() {
    rest().lastAsked = now();
    startRestTimer(kRestMs);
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
    QImage picture = Resources::load(name);
    // A missing picture is looked for again at the next ask.
    static const QImage missing;
    if (picture.isNull()) return missing;
    return d.pictures.emplace(std::string(name), std::move(picture)).first->second;
}

} // namespace

QString drawnPictureCache() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/drawn");
}

void setRestClock(RestClock clock) { rest().clock = std::move(clock); }

bool restDrawnPictures() {
    Rest& r = rest();
    if (now() - r.lastAsked < kRestMs) return false;
    Decoded& d = decoded();
    d.pictures.clear();
    const std::map<MadeKey, Made> made = std::exchange(d.made, {});
    if (made.empty() && r.trimmed) return true;
    const QString cache = drawnPictureCache();
    // A cache that cannot be written only costs the next start the making again.
    for (const auto& [key, m] : made)
        writeCachedPicture(cache,
                           pictureFileName({std::get<0>(key), std::get<1>(key), std::get<2>(key)}, m.device),
                           m.picture, m.stamp);
    trimPictureCache(cache);
    r.trimmed = true;
    return true;
}

QImage drawnPicture(const PictureId& id, QSize device) {
    if (device.isEmpty()) return {};
    noteAsked();
    Decoded& d = decoded();
    const MadeKey key{std::string(id.source), id.kind, id.item};
    // Only the size asked for last is written at the rest.
    if (const auto it = d.made.find(key); it != d.made.end() && it->second.device != device) d.made.erase(it);
    const SourceStamp stamp = sourceStamp(id.source);
    const QString file = pictureFileName(id, device);
    if (stamp.size >= 0) {
        QImage made = readPictureFile(Resources::folder() + QStringLiteral("/drawn/") + file, device, stamp);
        if (made.isNull()) made = readCachedPicture(drawnPictureCache(), file, device, stamp);
        if (!made.isNull()) return made;
    }
    const QImage& source = fullSize(id.source);
    if (source.isNull()) return {};
    QImage made = makePicture(id, source, device);
    if (stamp.size >= 0 && made.sizeInBytes() <= kLargestCachedPicture) d.made[key] = {device, made, stamp};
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

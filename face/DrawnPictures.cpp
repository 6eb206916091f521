#include "face/DrawnPictures.h"

#include "common/HandlerGuard.h"
#include "face/PictureCache.h"
#include "face/Resources.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <vector>

namespace Tarvo {
namespace {

// A picture made and waiting for the face to rest at its size.
struct Made {
    QSize device;
    QImage picture;
    SourceStamp stamp;
};
using MadeKey = std::tuple<std::string, PictureKind, int>;            // the PictureId
using ReadyKey = std::tuple<std::string, PictureKind, int, int, int>; // and the device size

ReadyKey readyKey(const PictureId& id, QSize device) {
    return {std::string(id.source), id.kind, id.item, device.width(), device.height()};
}

// Full-size pictures decoded to make drawn ones, and the made pictures to write; both
// kept until the face rests, and forgotten with the resources folder.
struct Decoded {
    int generation = -1;
    std::map<std::string, QImage, std::less<>> pictures;
    std::map<std::string, SourceStamp, std::less<>> stamps;
    std::map<MadeKey, Made> made;   // the size last asked for of each picture
    std::map<ReadyKey, Made> ready; // got ahead of the paint that asks for it; made or read
};

Decoded& decoded() {
    static Decoded d;
    const int generation = Resources::folderGeneration();
    if (d.generation != generation) {
        d = Decoded{};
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
    return Resources::folder() + '/' + QString::fromUtf8(name) + QStringLiteral(".png");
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

// The folders a made picture is looked for in, in turn: beside the resources, then the cache.
struct MadeFolders {
    QString ready = Resources::folder() + QStringLiteral("/drawn/");
    QString cache = drawnPictureCache();
};

// The made picture from the first folder that has it good; null when neither has.
QImage readMade(const QString& file, QSize device, SourceStamp stamp, const MadeFolders& folders) {
    QImage made = readPictureFile(folders.ready + file, device, stamp);
    if (made.isNull()) made = readCachedPicture(folders.cache, file, device, stamp);
    return made;
}

// An opaque picture is handed on as one, with the same pixels: the pixmap made of it on the
// GUI thread then neither looks for see-through pixels nor converts them.
void markOpaque(QImage& picture) {
    if (picture.format() != QImage::Format_ARGB32_Premultiplied) return;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        if (!std::all_of(row, row + picture.width(), [](QRgb p) { return qAlpha(p) == 255; })) return;
    }
    picture.reinterpretAsFormat(QImage::Format_RGB32);
}

// Runs work(i) for every i below count, on this thread and up to three more. A failure on a
// helper is thrown again here once all are done, as if this thread had met it.
template <typename Work>
void atOnce(std::size_t count, const Work& work) {
    std::atomic<std::size_t> next{0};
    std::mutex failedLock;
    std::exception_ptr failed;
    const auto drain = [&] {
        try {
            for (std::size_t i = next++; i < count; i = next++) work(i);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failedLock);
            if (!failed) failed = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    const std::size_t wanted = std::min<std::size_t>({count / 2, 3, std::thread::hardware_concurrency()});
    for (std::size_t t = 0; t < wanted; ++t) {
        try {
            helpers.emplace_back(drain);
        } catch (const std::system_error&) {
            break; // no thread to be had: this one does the rest
        }
    }
    drain();
    for (std::thread& t : helpers) t.join();
    if (failed) std::rethrow_exception(failed);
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
    d.ready.clear();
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
    if (const auto it = d.ready.find(readyKey(id, device)); it != d.ready.end()) {
        const Made ready = std::move(it->second);
        d.ready.erase(it);
        // A picture made rather than read is noted for the cache as if made here.
        if (!ready.device.isEmpty()) d.made[key] = ready;
        return ready.picture;
    }
    const SourceStamp stamp = sourceStamp(id.source);
    if (stamp.size >= 0) {
        QImage made = readMade(pictureFileName(id, device), device, stamp, MadeFolders{});
        if (!made.isNull()) return made;
    }
    const QImage& source = fullSize(id.source);
    if (source.isNull()) return {};
    QImage made = makePicture(id, source, device);
    if (made.isNull()) {
        Resources::reportMissing(id.source);
        return {};
    }
    if (stamp.size >= 0 && made.sizeInBytes() <= kLargestCachedPicture) d.made[key] = {device, made, stamp};
    return made;
}

void prepareDrawnPictures(const std::vector<WantedPicture>& wanted) {
    struct Job {
        PictureId id;
        QSize device;
        SourceStamp stamp;
        const QImage* source = nullptr; // once it is to be made
        QImage picture;
    };
    Decoded& d = decoded();
    std::vector<Job> jobs;
    for (const WantedPicture& w : wanted) {
        if (w.device.isEmpty() || d.ready.count(readyKey(w.id, w.device)) != 0) continue;
        if (std::any_of(jobs.begin(), jobs.end(),
                        [&](const Job& j) { return j.id == w.id && j.device == w.device; }))
            continue;
        // A missing picture is left to its paint, which has the resources report it.
        const SourceStamp stamp = sourceStamp(w.id.source);
        if (stamp.size >= 0) jobs.push_back({w.id, w.device, stamp, nullptr, {}});
    }
    // The largest first, so the last to finish is a small one.
    const auto area = [](const Job& j) { return qint64(j.device.width()) * j.device.height(); };
    std::stable_sort(jobs.begin(), jobs.end(), [&](const Job& a, const Job& b) { return area(a) > area(b); });
    const MadeFolders folders;
    atOnce(jobs.size(), [&](std::size_t i) {
        Job& j = jobs[i];
        j.picture = readMade(pictureFileName(j.id, j.device), j.device, j.stamp, folders);
        markOpaque(j.picture);
    });
    // Full-size pictures are decoded here, once each; the making shares them read-only.
    std::vector<Job*> toMake;
    for (Job& j : jobs) {
        if (!j.picture.isNull()) continue;
        const QImage& source = fullSize(j.id.source);
        if (source.isNull()) continue;
        j.source = &source;
        toMake.push_back(&j);
    }
    atOnce(toMake.size(), [&](std::size_t i) {
        toMake[i]->picture = makePicture(toMake[i]->id, *toMake[i]->source, toMake[i]->device);
        markOpaque(toMake[i]->picture);
    });
    for (Job& j : jobs) {
        if (j.picture.isNull()) continue;
        // Only a picture made, and not too large, is for the cache: it carries its size.
        const bool forCache = j.source != nullptr && j.picture.sizeInBytes() <= kLargestCachedPicture;
        d.ready[readyKey(j.id, j.device)] = {forCache ? j.device : QSize(), std::move(j.picture), j.stamp};
    }
    noteAsked();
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

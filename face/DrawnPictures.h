#pragma once
// Pictures come from beside the resources, else the user's cache, else are made. Decoded and
// made pictures are kept until the face rests (kRestMs without a request), then only the sizes
// shown are cached: sizes a drag passes through are never written, and no keyboard decodes twice.

#include "face/FacePictures.h"

#include <QPixmap>
#include <QSize>

#include <functional>
#include <vector>

namespace Tarvo {

// Null while its full-size picture is missing (the resources report it).
QImage drawnPicture(const PictureId& id, QSize device);

struct WantedPicture {
    PictureId id;
    QSize device;
};
// On a few threads, so a size step draws its forty pictures in about the time of the largest.
// Each is handed to its next drawnPicture() (an opaque one in the opaque format).
void prepareDrawnPictures(const std::vector<WantedPicture>& wanted);

QSize devicePixels(QSize size, qreal dpr);

// The folder of made pictures in the user's cache; for tests.
QString drawnPictureCache();

inline constexpr int kRestMs = 1000;
// Milliseconds on a steady clock; tests set their own, null restores the system's.
using RestClock = std::function<qint64()>;
void setRestClock(RestClock clock);
// The rest timer's work; also bounds the cache at the first rest, when nothing was made.
// False, with nothing done, while the face has not rested yet.
bool restDrawnPictures();

// Kept ready at its size, so a paint is one blit.
class DrawnPicture {
public:
    // Empty while missing.
    const QPixmap& get(const PictureId& id, QSize size, qreal dpr);
    // Whether get() with these would fetch the picture again.
    bool stale(const PictureId& id, QSize size, qreal dpr) const;
    void clear() { cached_ = QPixmap(); }

private:
    PictureId id_{};
    QSize size_;
    qreal dpr_ = 0.0;
    int generation_ = -1;
    QPixmap cached_;
};

} // namespace Tarvo

#pragma once
// Where the face's widgets get their pictures at the size they draw them (FacePictures.h):
// from the made pictures beside the resources, else from the user's cache folder
// (PictureCache.h), else made from the full-size picture. The full-size pictures decoded
// for that, and the pictures made, are kept until the face has rested at its size: no
// picture asked for during kRestMs. Then the decoded pictures go and the made ones of the
// sizes shown are written to the cache, so the sizes a drag or a run of size steps passes
// through are drawn but never written, and a size step decodes no keyboard twice.

#include "face/FacePictures.h"

#include <QPixmap>
#include <QSize>

#include <functional>
#include <vector>

namespace Tarvo {

// The picture at device pixels; null while its full-size picture is missing (the
// resources report it).
QImage drawnPicture(const PictureId& id, QSize device);

// A picture a paint is about to ask for, at device pixels.
struct WantedPicture {
    PictureId id;
    QSize device;
};
// Gets the pictures a new size is about to draw all at once, on a few threads: each read or
// made as drawnPicture() would, and handed to its next drawnPicture() (an opaque one with the
// same pixels in the opaque format). A size step draws its forty pictures in about the time of
// the largest rather than of all of them in turn.
void prepareDrawnPictures(const std::vector<WantedPicture>& wanted);

// The device pixels of a widget's size at a pixel ratio, as a paint asks for them.
QSize devicePixels(QSize size, qreal dpr);

// The folder of made pictures in the user's cache; for tests.
QString drawnPictureCache();

inline constexpr int kRestMs = 1000;
// Milliseconds on a steady clock; tests set a clock of their own, null goes back to the
// system's.
using RestClock = std::function<qint64()>;
void setRestClock(RestClock clock);
// What the face's rest timer does when it fires: once rested by the clock, lets go of the
// decoded full-size pictures, writes the pictures made at the sizes now shown, and keeps
// the cache under its bound (also at the first rest after start, when nothing was made).
// False, with nothing done, while the face has not rested yet.
bool restDrawnPictures();

// One widget's picture, kept ready at its size, so a paint is one blit. It is fetched
// again when the picture, the size, the pixel ratio or the resources folder changes.
class DrawnPicture {
public:
    // The picture at size logical pixels and dpr; an empty pixmap while it is missing.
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

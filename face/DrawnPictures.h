#pragma once
// Where the face's widgets get their pictures at the size they draw them (FacePictures.h):
// from the made pictures beside the resources, else from the user's cache folder, else
// made from the full-size picture, which is then kept only until the event loop runs again,
// and the made picture written to the cache for the next start.

#include "face/FacePictures.h"

#include <QPixmap>
#include <QSize>

namespace Tarvo {

// The picture at device pixels; null while its full-size picture is missing (the
// resources report it).
QImage drawnPicture(const PictureId& id, QSize device);

// The folder of made pictures in the user's cache; for tests.
QString drawnPictureCache();

// One widget's picture, kept ready at its size, so a paint is one blit. It is fetched
// again when the picture, the size, the pixel ratio or the resources folder changes.
class DrawnPicture {
public:
    // The picture at size logical pixels and dpr; an empty pixmap while it is missing.
    const QPixmap& get(const PictureId& id, QSize size, qreal dpr);
    void clear() { cached_ = QPixmap(); }

private:
    PictureId id_{};
    QSize size_;
    qreal dpr_ = 0.0;
    int generation_ = -1;
    QPixmap cached_;
};

} // namespace Tarvo

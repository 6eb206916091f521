#pragma once
// Where the face's widgets get their pictures at the size they draw them (FacePictures.h):
// ready-made beside the resources (the generator's, for the default scale and the View
// sizes), else made from the full-size picture on the window's thread. A widget keeps the
// picture it draws (DrawnPicture), and the full-size pictures stay decoded for the run.

#include "face/FacePictures.h"

#include <QPixmap>
#include <QSize>

namespace Tarvo {

// The picture at device pixels; null while its full-size picture is missing (the
// resources report it).
QImage drawnPicture(const PictureId& id, QSize device);

// The device pixels of a widget's size at a pixel ratio, as a paint asks for them.
QSize devicePixels(QSize size, qreal dpr);

// One widget's picture, kept ready at its size, so a paint is one blit. It is fetched
// again when the picture, the size, the pixel ratio or the resources folder changes.
class DrawnPicture {
public:
    // The picture at size logical pixels and dpr; an empty pixmap while it is missing.
    const QPixmap& get(const PictureId& id, QSize size, qreal dpr);
    void clear() { cached_ = QPixmap(); }

private:
    bool stale(const PictureId& id, QSize size, qreal dpr) const;

    PictureId id_{};
    QSize size_;
    qreal dpr_ = 0.0;
    int generation_ = -1;
    QPixmap cached_;
};

} // namespace Tarvo

/*
 * Stretches a picture smoothly to device pixels and caches the result as a pixmap, which is remade
 * only on a change of source, size or ratio.
 */
#include "face/ScaledPicture.h"

namespace Tarvo {

QImage smoothScaled(const QImage& source, QSize device) {
    return source.size() == device ? source
                                   : source.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

const QPixmap& ScaledPicture::get(const QImage* source, QSize size, qreal dpr) {
    // A null or empty request clears the cache, so the next valid call rebuilds it.
    if (source == nullptr || source->isNull() || size.isEmpty()) {
        clear();
        return cached_;
    }
    const qint64 key = source->cacheKey();
    if (key != key_ || size != size_ || dpr != dpr_ || cached_.isNull()) {
        // The logical size is multiplied by the ratio and rounded: 100×50 at 1.5 gives 150×75
        // device pixels.
        const QSize device(qRound(size.width() * dpr), qRound(size.height() * dpr));
        cached_ = QPixmap::fromImage(smoothScaled(*source, device));
        cached_.setDevicePixelRatio(dpr);
        key_ = key;
        size_ = size;
        dpr_ = dpr;
    }
    return cached_;
}

} // namespace Tarvo

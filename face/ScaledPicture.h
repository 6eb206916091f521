#pragma once
// A picture kept ready at one target size, so a paint is one blit. The scaled copy is made
// again only when the source picture, the target size or the device pixel ratio changes.

#include <QImage>
#include <QPixmap>
#include <QSize>

namespace Tarvo {

// source stretched to device pixels, independently across and down, smoothly; the one
// stretch every face picture gets.
QImage smoothScaled(const QImage& source, QSize device);

class ScaledPicture {
public:
    // The picture stretched (independently across and down, smoothly) to size logical
    // pixels at dpr; an empty pixmap for a null source or an empty size.
    const QPixmap& get(const QImage* source, QSize size, qreal dpr);
    void clear() {
        cached_ = QPixmap();
        key_ = 0;
    }

private:
    qint64 key_ = 0;
    QSize size_;
    qreal dpr_ = 0.0;
    QPixmap cached_;
};

} // namespace Tarvo

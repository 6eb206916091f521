/*
 * Returns the source stretched smoothly to the device size, or unchanged when it already matches.
 */
#include "face/SmoothScaled.h"

namespace Tarvo {

QImage smoothScaled(const QImage& source, QSize device) {
    return source.size() == device ? source
                                   : source.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace Tarvo

#pragma once
// The one stretch every face picture gets.

#include <QImage>
#include <QSize>

namespace Tarvo {

// source stretched to device pixels, independently across and down, smoothly.
QImage smoothScaled(const QImage& source, QSize device);

} // namespace Tarvo

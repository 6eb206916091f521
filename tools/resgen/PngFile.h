#pragma once
// Writes a picture as a PNG the reader has the least work with: RGBA rows, no row
// filters, stored (uncompressed) deflate blocks.

#include <QImage>
#include <QString>

namespace Tarvo::ResGen {

bool writePlainPng(const QImage& image, const QString& path);

} // namespace Tarvo::ResGen

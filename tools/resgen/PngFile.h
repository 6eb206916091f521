#pragma once
// Writes a picture as a PNG: RGBA rows, no row filters, deflated. The face's large
// pictures are mostly flat colour and shrink to a few percent of their size; a first
// start reads the made pictures beside them, not these files.

#include <QImage>
#include <QString>

namespace Tarvo::ResGen {

bool writePng(const QImage& image, const QString& path);

} // namespace Tarvo::ResGen

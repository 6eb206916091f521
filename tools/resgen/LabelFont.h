#pragma once
// The one typeface of every printed label; the tests check its coverage.

#include <QFont>
#include <QString>

namespace Tarvo::ResGen {

inline QFont labelFont(int pixelSize) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace Tarvo::ResGen

#include "face/ImgCanvas.h"

#include <QFont>
#include <QPalette>

namespace Tarvo {

CustLabel::CustLabel(QWidget* parent, const QString& name, const QString& text, const DesignGeometry& design)
    : QLabel(parent), DesignGeometry(design) {
    // The text is set here, not by QLabel's constructor: setting it makes Qt look up the
    // label's accessibility interface, which must find a CustLabel, not a QLabel half made.
    setText(text);
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignCenter);
    setWordWrap(false);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(1, 1, 1));
    setPalette(pal);
    setGeometry(scaledRect(*this, 1.0));
    setTextPixelSize(kDesignSize);
}

void CustLabel::setTextPixelSize(double px) {
    textPixelSize_ = px;
    QFont f;
    // Helvetica or one of its metric twins where installed: the longest sequence texts
    // ("GTO .12_") fit their annunciator only at its widths. Otherwise a bold sans,
    // never the serif fallback.
    f.setFamilies({QStringLiteral("Helvetica"), QStringLiteral("Nimbus Sans"),
                   QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                   QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setBold(true);
    f.setItalic(false);
    f.setUnderline(false);
    // setPixelSize takes an int; a point size in the widget's own dpi keeps the fraction.
    const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    if (px > 0.0) f.setPointSizeF(px * 72.0 / dpi);
    setFont(f);
}

} // namespace Tarvo

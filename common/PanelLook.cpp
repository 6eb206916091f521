/*
 * Builds the panels' shared widgets, each colouring itself through its palette: Window for fills,
 * WindowText for rims and titles.
 */
#include "common/PanelLook.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>

namespace Tarvo {

QFont pixelFont(int pixels, bool bold) {
    QFont f;
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void fillWith(QWidget* widget, const QColor& colour) {
    // Without autoFillBackground, the Window colour set below is never painted.
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    widget->setPalette(pal);
}

QFrame* makeRimmedPane(QWidget* parent, const char* name, const QColor& fill, const QColor& rim) {
    auto* pane = new QFrame(parent);
    pane->setObjectName(name);
    pane->setFrameStyle(QFrame::Box | QFrame::Plain);
    pane->setLineWidth(1);
    QPalette pal = pane->palette();
    // A plain Box frame draws its rim in WindowText, so the rim colour goes there.
    pal.setColor(QPalette::WindowText, rim);
    pane->setPalette(pal);
    fillWith(pane, fill);
    return pane;
}

QLabel* makeTitle(QWidget* parent, const char* name, const QString& text, int pixels, const QColor& colour) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    // The label's own font is kept and only given a pixel size, unlike pixelFont, which starts
    // from a default QFont.
    QFont f = label->font();
    f.setPixelSize(pixels);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

} // namespace Tarvo

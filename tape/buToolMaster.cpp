/*
 * Paints and drives a small button. A paint fills the frame colour, draws the chosen picture as a
 * left cap, a stretched middle and a right cap, centres the title, and darkens the face while
 * `down` is set and the widget is enabled. bSelect picks the normal or selected picture, title and
 * colour. A left press emits MouseDown to the owner. A left release plays the click sound and
 * clears `down`. Leaving the widget, or moving outside it while held, clears `down` without the
 * sound. Each handler runs inside guardHandler.
 */
#include "tape/buToolMaster.h"

#include "engine/Global_Methods.h"
#include "common/HandlerGuard.h"
#include "tape/TapeAccessible.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

buToolMaster::buToolMaster(QWidget* parent) : QWidget(parent) {
    Tarvo::installTapeAccessibility();
    setFocusPolicy(Qt::NoFocus);
    // Qt swaps the cursor on enter and leave itself.
    setCursor(Qt::PointingHandCursor);
    // With this attribute the paint must cover every pixel, which the fillRect at the start of
    // buCanvas_Paint does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void buToolMaster::buCanvas_Paint(QPainter& g) const {
    const int w = width();
    const int h = height();
    g.fillRect(0, 0, w, h, frameColor);
    QFont f = font();
    f.setPixelSize(12);
    g.setFont(f);
    const Picture source = bSelect ? pSelected : pNormal;
    const QImage* pic = source != nullptr ? source() : nullptr;
    const QString& title = bSelect ? TitleSelected : TitleNormal;
    const QColor& titleColor = bSelect ? TitleColorSelected : TitleColorNormal;
    // The resources report a missing picture once: draw fill and title only.
    if (pic != nullptr) {
        g.setRenderHint(QPainter::SmoothPixmapTransform);
        // Each 20 x 60 source band is drawn into 10 x 30, half scale, which is why smooth scaling
        // is turned on. The caps take 10 pixels at each edge, and the middle is stretched only
        // when there is room between them. The picture is always 30 pixels high, whatever the
        // widget's height.
        g.drawImage(QRect(0, 0, 10, 30), *pic, QRect(0, 0, 20, 60));
        g.drawImage(QRect(w - 10, 0, 10, 30), *pic, QRect(40, 0, 20, 60));
        if (w > 20) g.drawImage(QRect(10, 0, w - 20, 30), *pic, QRect(20, 0, 20, 60));
    }
    g.setPen(titleColor);
    const int tw = g.fontMetrics().horizontalAdvance(title);
    // The title is centred across the width, and its baseline sits at 60% of the height; a height
    // of 30 puts it at y 18.
    g.drawText((w - tw) / 2, static_cast<int>(h * 0.6), title);
    if (down && isEnabled()) {
        QPainterPath overlay;
        overlay.addRoundedRect(QRectF(0, 0, w, h), 5, 5);
        g.setRenderHint(QPainter::Antialiasing);
        // The overlay is black at alpha 105 of 255, with the same 5-pixel rounded corners.
        g.fillPath(overlay, QColor(0, 0, 0, 105));
    }
}

void buToolMaster::paintEvent(QPaintEvent*) {
    Tarvo::guardHandler([this] {
        QPainter g(this);
        buCanvas_Paint(g);
    });
}

void buToolMaster::leaveEvent(QEvent*) {
    Tarvo::guardHandler([this] { Event_MouseExit(); });
}

// The owner's handler does the button's action; a failure there shows the box.
void buToolMaster::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Tarvo::guardHandler([this] { emit MouseDown(); });
}

void buToolMaster::mouseReleaseEvent(QMouseEvent* event) {
    // The release is handled wherever the pointer is, so after a drag off the button the click
    // sound still plays, although `down` is already false.
    if (event->button() == Qt::LeftButton) Tarvo::guardHandler([this] { Event_MouseUp(); });
}

void buToolMaster::click() {
    // Press and release run as two separately guarded calls, so a failure in the owner's MouseDown
    // handler still lets the release clear `down` and repaint.
    Tarvo::guardHandler([this] { emit MouseDown(); });
    Tarvo::guardHandler([this] { Event_MouseUp(); });
}

// Qt sends no Leave while a button is held: the grab keeps the pointer ours.
void buToolMaster::mouseMoveEvent(QMouseEvent* event) {
    // Only a held button reacts. Moving back inside does not set `down` again.
    if (down && !rect().contains(event->position().toPoint()))
        Tarvo::guardHandler([this] { Event_MouseExit(); });
}

void buToolMaster::Event_MouseExit() {
    down = false;
    update();
}

void buToolMaster::Event_MouseUp() {
    Global_Methods::PlaySound(Global_Methods::Sound::ClickUp);
    down = false;
    update();
}

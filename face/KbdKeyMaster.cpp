#include "face/KbdKeyMaster.h"

#include "engine/Calculator.h"
#include "engine/KeyTable.h"
#include "common/HandlerGuard.h"

#include <QMouseEvent>
#include <QPainter>

KbdKeyMaster::KbdKeyMaster(QWidget* parent, const Tarvo::KeyRow& row)
    : QWidget(parent), Tarvo::DesignGeometry{row.oX, row.oY, row.oW, row.oH}, Code(row.code) {
    setObjectName(QStringLiteral("Key%1").arg(row.index));
    setAccessibleName(QString::fromUtf8(row.label.data(), static_cast<qsizetype>(row.label.size())));
    setFocusPolicy(Qt::NoFocus);
    // The key's own cursor: nothing is left stuck on the application when the pointer leaves.
    setCursor(Qt::PointingHandCursor);
    setGeometry(Tarvo::scaledRect(*this, 1.0));
}

void KbdKeyMaster::setPictures(QImage normal, std::function<QImage()> highlighted) {
    picNor = std::move(normal);
    picSel.defer(std::move(highlighted));
    update();
}

void KbdKeyMaster::paintEvent(QPaintEvent*) {
    Tarvo::guardHandler([this] {
        if (picNor.isNull()) return; // before the first cut there is nothing to show
        QPainter p(this);
        const qreal dpr = devicePixelRatioF();
        const bool gPending = Calculator::LastFn == "43";
        const bool fKey = Code == kFCode;
        if (gPending && !fKey) p.drawPixmap(0, 0, scaledSel_.get(&picSel.get(), size(), dpr));
        else p.drawPixmap(0, 0, scaledNor_.get(&picNor, size(), dpr));
        if (fKey && Calculator::LastFn == "42")
            p.drawPixmap(0, 0, scaledSel_.get(&picSel.get(), size(), dpr));
        if (down) {
            // Black at 55/255 opacity, corner arcs a quarter of the key's width and height.
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 55));
            p.drawRoundedRect(QRectF(rect()), 25, 25, Qt::RelativeSize);
        }
    });
}

void KbdKeyMaster::mousePressEvent(QMouseEvent* event) {
    // Accepting the press makes Qt deliver its release here, also after a drag off the key.
    event->accept();
    emit mouseDown();
}

void KbdKeyMaster::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    emit mouseDown();
}

void KbdKeyMaster::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    emit mouseUp();
}

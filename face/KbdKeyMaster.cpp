#include "face/KbdKeyMaster.h"

#include "engine/Calculator.h"
#include "engine/KeyTable.h"
#include "common/HandlerGuard.h"
#include "face/FacePictures.h"

#include <QMouseEvent>
#include <QPainter>

KbdKeyMaster::KbdKeyMaster(QWidget* parent, const Tarvo::KeyRow& row)
    : QWidget(parent), Tarvo::DesignGeometry{row.oX, row.oY, row.oW, row.oH}, Code(row.code),
      index_(row.index) {
    setObjectName(QStringLiteral("Key%1").arg(row.index));
    setAccessibleName(QString::fromUtf8(row.label));
    setFocusPolicy(Qt::NoFocus);
    // The key's own cursor: nothing is left stuck on the application when the pointer leaves.
    setCursor(Qt::PointingHandCursor);
    setGeometry(Tarvo::scaledRect(*this, 1.0));
}

void KbdKeyMaster::setBoards(std::string_view normal, std::string_view highlighted) {
    normalBoard_ = normal;
    highlightedBoard_ = highlighted;
    update();
}

void KbdKeyMaster::click() {
    emit mouseDown();
    emit mouseUp();
}

bool KbdKeyMaster::showsHighlighted() const { return Calculator::LastFn == "43" && Code != kFCode; }

Tarvo::PictureId KbdKeyMaster::shownPicture() const {
    return {showsHighlighted() ? highlightedBoard_ : normalBoard_, Tarvo::PictureKind::Key, index_};
}

const Tarvo::DrawnPicture& KbdKeyMaster::drawn() const { return showsHighlighted() ? drawnSel_ : drawnNor_; }

void KbdKeyMaster::paintEvent(QPaintEvent*) {
    Tarvo::guardHandler([this] {
        if (normalBoard_.empty()) return; // before the face names the boards there is nothing to show
        QPainter p(this);
        const qreal dpr = devicePixelRatioF();
        const bool fKey = Code == kFCode;
        const auto highlighted = [&]() -> const QPixmap& {
            return drawnSel_.get({highlightedBoard_, Tarvo::PictureKind::Key, index_}, size(), dpr);
        };
        // A missing keyboard leaves the key transparent, as a blank cut would.
        if (showsHighlighted()) p.drawPixmap(0, 0, highlighted());
        else p.drawPixmap(0, 0, drawnNor_.get({normalBoard_, Tarvo::PictureKind::Key, index_}, size(), dpr));
        if (fKey && Calculator::LastFn == "42") p.drawPixmap(0, 0, highlighted());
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

void KbdKeyMaster::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void KbdKeyMaster::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    emit mouseUp();
}

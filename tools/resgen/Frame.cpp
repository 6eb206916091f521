#include "Painters.h"
#include "Palette.h"
#include "common/Layout.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace Tarvo::ResGen {
namespace {

// The frame is stretched by columns: everything between x 130 and 1220 must be the
// same in every column, and so must 1350 to 1970. Only the ends carry shapes.
constexpr QRectF kPlate(40, 68, 1282, 330);
constexpr QRectF kRecess(70, 96, 1222, 274);
// The window that lets the display colour through: the display (from x 90, y 120 to
// 280) and the annunciators (y 295 to 345) at every digit count, as slices place it.
constexpr QRectF kWindow(84, 110, 1184, 246);

QImage canvas(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void drawPlate(QPainter& p) {
    QLinearGradient plate(0, kPlate.top(), 0, kPlate.bottom());
    plate.setColorAt(0, Palette::kBezel.lighter(118));
    plate.setColorAt(1, Palette::kBezel.darker(112));
    p.setPen(QPen(Palette::kBody.darker(140), 3));
    p.setBrush(plate);
    p.drawRoundedRect(kPlate, 22, 22);
    p.setPen(QPen(Palette::kCapRim, 2));
    p.drawLine(QPointF(kPlate.left() + 22, kPlate.top() + 3), QPointF(kPlate.right() - 22, kPlate.top() + 3));

    QLinearGradient recess(0, kRecess.top(), 0, kRecess.bottom());
    recess.setColorAt(0, Palette::kRecess);
    recess.setColorAt(1, Palette::kRecess.lighter(260));
    p.setPen(Qt::NoPen);
    p.setBrush(recess);
    p.drawRoundedRect(kRecess, 14, 14);

    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setBrush(Qt::black);
    p.drawRoundedRect(kWindow, 8, 8);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void drawNameplate(QPainter& p) {
    const QRectF plate(1990, 110, 390, 220);
    p.setPen(Palette::kPrimary.darker(108));
    p.setFont(labelFont(68));
    p.drawText(QRectF(plate.left(), plate.top(), plate.width(), 120), Qt::AlignCenter,
               QStringLiteral("Tarvo-Q9X"));
    p.setPen(QPen(Palette::kGold, 3));
    p.drawLine(QPointF(plate.left() + 30, plate.top() + 126), QPointF(plate.right() - 30, plate.top() + 126));
    p.setPen(Palette::kGold);
    p.setFont(labelFont(30));
    p.drawText(QRectF(plate.left(), plate.top() + 136, plate.width(), 50), Qt::AlignCenter,
               QStringLiteral("PROGRAMMABLE  RPN"));
}

} // namespace

QImage drawDisplayFrame() {
    QImage frame = canvas(kBackFrameWidth, kBackFrameHeight);
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(frame.rect(), Palette::kBody);
    p.fillRect(QRect(0, 0, kBackFrameWidth, 4), Palette::kBody.lighter(150));
    drawPlate(p);
    drawNameplate(p);
    return frame;
}

QImage drawButton(std::string_view name) {
    const bool green = name == "buGreen";
    if (!green && name != "buBlack") return {};
    QImage button = canvas(60, 60);
    QPainter p(&button);
    p.setRenderHint(QPainter::Antialiasing);
    // Round ends within the outer 20 columns, so the middle 20 stretch cleanly.
    const QRectF pill(1, 12, 58, 36);
    const QColor top = green ? QColor(0x72, 0xd8, 0x6a) : QColor(0x4a, 0x4b, 0x4f);
    const QColor bottom = green ? QColor(0x1e, 0x7d, 0x2c) : QColor(0x0d, 0x0d, 0x0f);
    QLinearGradient fill(0, pill.top(), 0, pill.bottom());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(QPen(bottom.darker(150), 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(pill, 18, 18);
    p.setPen(QPen(QColor(255, 255, 255, 70), 1.5));
    p.drawLine(QPointF(19, 14.5), QPointF(41, 14.5));
    return button;
}

} // namespace Tarvo::ResGen

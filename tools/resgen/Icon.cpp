// The program's icon: the face in small, a dark body with a lit display over rows of
// keys, f and g in their colours. Each size is laid out on whole pixels of its own, so
// the 16 px icon stays sharp instead of being a blurred copy of the large one.
#include "Painters.h"
#include "Palette.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace Tarvo::ResGen {
namespace {

const QColor kLcd(0xd4, 0xe5, 0xb5);      // the display's glass, as the face shows it
const QColor kSmallCap(0x6a, 0x6d, 0x74); // caps at the smallest size, lighter to stay visible
const QColor kIconCap(0x4a, 0x4d, 0x53);  // caps above it, a step lighter than the face's

int scaled(int size, double fraction) { return std::max(1, static_cast<int>(std::lround(size * fraction))); }

// Seven-segment digit in box: segments a..g as bits 0..6.
void drawDigit(QPainter& p, const QRect& box, int segments, int stroke) {
    const int x = box.left(), y = box.top(), w = box.width(), h = box.height();
    const int mid = y + (h - stroke) / 2;
    const std::array<QRect, 7> bars = {
        QRect(x, y, w, stroke),                             // a
        QRect(x + w - stroke, y, stroke, mid - y + stroke), // b
        QRect(x + w - stroke, mid, stroke, y + h - mid),    // c
        QRect(x, y + h - stroke, w, stroke),                // d
        QRect(x, mid, stroke, y + h - mid),                 // e
        QRect(x, y, stroke, mid - y + stroke),              // f
        QRect(x, mid, w, stroke),                           // g
    };
    for (std::size_t i = 0; i < bars.size(); ++i)
        if (segments & (1 << i)) p.fillRect(bars[i], Palette::kSegment);
}

void drawDisplay(QPainter& p, const QRect& glass, int size) {
    p.fillRect(glass, kLcd);
    if (size < 32) {
        // Too small for digits: one dark row on the right reads as a number.
        const int w = std::max(2, glass.width() / 2);
        p.fillRect(QRect(glass.right() - w, glass.top() + glass.height() / 2, w, 1), Palette::kSegment);
        return;
    }
    const int stroke = scaled(size, 1.0 / 40);
    const int h = glass.height() - 2 * scaled(size, 1.0 / 24);
    const int w = std::max(3 * stroke, h * 3 / 5);
    const int gap = std::max(stroke, w / 3);
    const int top = glass.top() + (glass.height() - h) / 2;
    int right = glass.right() - gap;
    // "42", drawn from the right as a number sits on the display.
    for (const int segments : {0b1011011, 0b1100110}) {
        drawDigit(p, QRect(right - w + 1, top, w, h), segments, stroke);
        right -= w + gap;
    }
}

QColor capColour(int row, int col, int rows, bool small) {
    if (row == rows - 1 && col == 0) return Palette::kGold;
    if (row == rows - 1 && col == 1) return Palette::kBlue;
    return small ? kSmallCap : kIconCap;
}

void drawKeys(QPainter& p, const QRect& area, int size) {
    const bool small = size < 32;
    const int cols = small ? 3 : 4, rows = small ? 2 : 3;
    const int gap = scaled(size, 1.0 / 16);
    const int kw = (area.width() - (cols - 1) * gap) / cols;
    const int kh = (area.height() - (rows - 1) * gap) / rows;
    const int left = area.left() + (area.width() - cols * kw - (cols - 1) * gap) / 2;
    const int top = area.top() + (area.height() - rows * kh - (rows - 1) * gap) / 2;
    const double radius = small ? 0.0 : kw / 8.0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const QRect cap(left + c * (kw + gap), top + r * (kh + gap), kw, kh);
            const QColor colour = capColour(r, c, rows, small);
            if (small) {
                p.fillRect(cap, colour);
                continue;
            }
            p.setPen(Qt::NoPen);
            p.setBrush(Palette::kShadow);
            p.drawRoundedRect(cap.translated(0, scaled(size, 1.0 / 64)), radius, radius);
            p.setBrush(colour);
            p.drawRoundedRect(cap, radius, radius);
            p.setPen(QPen(colour.lighter(135), scaled(size, 1.0 / 96)));
            p.drawLine(QPointF(cap.left() + radius, cap.top() + 0.5),
                       QPointF(cap.right() - radius, cap.top() + 0.5));
        }
    }
}

} // namespace

QImage drawIcon(int size) {
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    const bool small = size < 32;
    p.setRenderHint(QPainter::Antialiasing, !small);

    // A landscape body, as the face is, with a light rim that shows on dark panels too;
    // nearly square at the smallest size, which has no pixel to spare.
    const int side = scaled(size, 1.0 / 32);
    const int body_top = small ? 1 : scaled(size, 2.0 / 16);
    const QRect body(side, body_top, size - 2 * side, size - 2 * body_top);
    const int rim = scaled(size, 1.0 / 48);
    if (small) {
        p.fillRect(body, Palette::kCapRim);
        p.fillRect(body.adjusted(rim, rim, -rim, -rim), Palette::kBody);
    } else {
        const double radius = size / 10.0;
        p.setPen(QPen(Palette::kCapRim, rim));
        p.setBrush(Palette::kBody);
        p.drawRoundedRect(QRectF(body).adjusted(rim / 2.0, rim / 2.0, -rim / 2.0, -rim / 2.0), radius,
                          radius);
    }

    const int pad = scaled(size, small ? 1.0 / 8 : 1.0 / 12);
    const QRect inside = body.adjusted(pad, pad, -pad, -pad);
    const int glass_height = std::max(3, static_cast<int>(std::lround(inside.height() * 0.3)));
    const QRect glass(inside.left(), inside.top(), inside.width(), glass_height);
    drawDisplay(p, glass, size);
    const int below = glass.bottom() + 1 + scaled(size, 1.0 / 16);
    drawKeys(p, QRect(inside.left(), below, inside.width(), inside.bottom() + 1 - below), size);
    return icon;
}

} // namespace Tarvo::ResGen

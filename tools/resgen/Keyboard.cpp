/*
 * Paints one keyboard picture per name of the form "Kx?x?": parseName turns the name into a Mode,
 * and drawKeyboard paints the body and a groove before walking kKeyTable. For each key it draws
 * the cap, the main label, the g label in the cap's lower band and the f label above the key, then
 * the CLEAR bracket over everything. Every helper reads the same Mode, so one name decides both
 * which labels are used (user or standard) and which prefix colours are lit. Key rectangles are
 * shifted up by kKeyboardTop, so the picture's row 0 is the keyboard's top on the face.
 */
#include "Painters.h"
#include "Palette.h"

#include "engine/KeyTable.h"

#include <QLinearGradient>
#include <QPainter>

namespace Tarvo::ResGen {
namespace {

enum class Shift { None, F, G };

// The drawing state taken from the name: user selects a key's user labels where it has them, and
// shift names the prefix whose parts are drawn lit.
struct Mode {
    bool user;
    Shift shift;
};

constexpr int kPrimarySize = 52;
constexpr int kShiftedSize = 36;
constexpr int kFaceInset = 10;  // top face of a cap inside the key rectangle
constexpr int kBandHeight = 37; // the cap's lower band, carrying the g label

// A key's rectangle in the keyboard picture, which starts at the face's kKeyboardTop.
QRect keyRect(const KeyRow& k) { return {k.oX, k.oY - kKeyboardTop, k.oW, k.oH}; }

QRectF topFace(const QRect& r) {
    // The face leaves 5 px above it and 17 px plus the band below it. For a 120 x 150 key at the
    // origin it is (10, 5, 100, 96): 150 - 17 - 37 = 96.
    return QRectF(r.x() + kFaceInset, r.y() + 5, r.width() - 2 * kFaceInset, r.height() - 17 - kBandHeight);
}

QRectF band(const QRect& r) {
    const QRectF face = topFace(r);
    // The band starts 1 px under the face and is one pixel shorter than kBandHeight. With the face
    // above it ends at 138, inside the 150 px key.
    return QRectF(face.left(), face.bottom() + 1, face.width(), kBandHeight - 1);
}

QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The cap's own colour: gold for f, blue for g, lit while their prefix is pending.
QColor capColour(const KeyRow& k, Mode m) {
    if (k.code == 42) return m.shift == Shift::F ? Palette::kGoldLit : Palette::kGold;
    if (k.code == 43) return m.shift == Shift::G ? Palette::kBlueLit : Palette::kBlue;
    return Palette::kCap;
}

void drawCap(QPainter& p, const KeyRow& k, Mode m) {
    const QRect r = keyRect(k);
    const QColor cap = capColour(k, m);
    const bool coloured = k.code == 42 || k.code == 43;
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::kShadow);
    // Layers go back to front: a shadow dropped 8 px, the cap's front (darker cap colour for f and
    // g), then the shaded top face and its rim line.
    p.drawRoundedRect(QRectF(r.x() + 3, r.y() + 8, r.width() - 6, r.height() - 8), 16, 16);
    p.setBrush(coloured ? cap.darker(135) : Palette::kCapFront);
    p.drawRoundedRect(QRectF(r.x() + 4, r.y() + 2, r.width() - 8, r.height() - 10), 15, 15);

    const QRectF face = topFace(r);
    QLinearGradient shade(0, face.top(), 0, face.bottom());
    shade.setColorAt(0, cap.lighter(122));
    // The light part at the top stays about 24 px high on tall faces. A 200 px face gives a stop
    // of 0.12, while a 96 px face reaches the 0.25 cap.
    shade.setColorAt(std::min(0.25, 24.0 / face.height()), cap);
    shade.setColorAt(1, cap);
    p.setBrush(shade);
    p.drawRoundedRect(face, 11, 11);
    p.setPen(QPen(coloured ? cap.lighter(130) : Palette::kCapRim, 2));
    p.drawLine(QPointF(face.left() + 11, face.top() + 1), QPointF(face.right() - 11, face.top() + 1));
}

void drawPrimary(QPainter& p, const KeyRow& k, Mode m) {
    const QRectF face = topFace(keyRect(k));
    const bool coloured = k.code == 42 || k.code == 43;
    QColor ink = coloured ? Palette::kInk : Palette::kPrimary;
    // While g is pending, every label except the g key's own turns grey, so the blue g labels
    // stand out.
    if (m.shift == Shift::G && k.code != 43) ink = Palette::kDimmed;
    const std::string_view label = m.user && !k.userLabel.empty() ? k.userLabel : k.label;
    p.setPen(ink);
    p.setFont(labelFont(kPrimarySize));
    if (k.code == 36) {
        // ENTER is too long to lie across its cap: its letters run down the tall key.
        const QString word = text(label);
        const double step = 56;
        // Letters are centred as a column 56 px per letter. Five letters take 280 px and start 140
        // px above the face's centre.
        double y = face.center().y() - step * static_cast<double>(word.size()) / 2.0;
        for (const QChar c : word) {
            p.drawText(QRectF(face.left(), y, face.width(), step), Qt::AlignCenter, QString(c));
            y += step;
        }
        return;
    }
    // Taking 2 px off the top and 6 px off the bottom lifts the text's centre 4 px.
    p.drawText(face.adjusted(0, -2, 0, -6), Qt::AlignCenter, text(label));
}

void drawGLabel(QPainter& p, const KeyRow& k, Mode m) {
    if (k.gLabel.empty()) return;
    const QRectF b = band(keyRect(k));
    if (m.shift == Shift::G) {
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::kBlueLit);
        p.drawRoundedRect(b.adjusted(4, 1, -4, -2), 8, 8);
    }
    p.setPen(m.shift == Shift::G ? Palette::kInk : Palette::kBlue);
    p.setFont(labelFont(kShiftedSize));
    p.drawText(b, Qt::AlignCenter, text(k.gLabel));
}

// An f label over a gold pill while f is pending, else in gold on the body.
void drawGoldText(QPainter& p, const QRectF& area, const QString& s, Mode m) {
    p.setFont(labelFont(kShiftedSize));
    if (m.shift == Shift::F) {
        // The font has to be set before fontMetrics is read. The pill is 12 px wider than the text
        // on each side and is centred on the area.
        const double w = p.fontMetrics().horizontalAdvance(s) + 24;
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::kGoldLit);
        p.drawRoundedRect(QRectF(area.center().x() - w / 2, area.top() + 2, w, area.height() - 4), 9, 9);
    }
    p.setPen(m.shift == Shift::F ? Palette::kInk : Palette::kGold);
    p.drawText(area, Qt::AlignCenter, s);
}

void drawFLabel(QPainter& p, const KeyRow& k, Mode m) {
    const std::string_view label = m.user && !k.userFLabel.empty() ? k.userFLabel : k.fLabel;
    if (label.empty()) return;
    const QRect r = keyRect(k);
    // The area reaches 20 px past each side of the key, so labels wider than the cap still fit. It
    // ends 2 px above the key's top.
    drawGoldText(p, QRectF(r.x() - 20, r.y() - 46, r.width() + 40, 44), text(label), m);
}

// "CLEAR" over the f labels of the three clearing keys, with a bracket under it.
void drawClearBracket(QPainter& p, Mode m) {
    const QRect first = keyRect(*keyByCode(kClearFirstCode));
    const QRect last = keyRect(*keyByCode(kClearLastCode));
    const double left = first.left() + 12, right = last.right() - 12, y = first.top() - kClearLineRise;
    p.setFont(labelFont(kShiftedSize));
    // Half the gap left in the line for the word: half the word's width plus 20 px of clearance.
    const double half = p.fontMetrics().horizontalAdvance(QStringLiteral("CLEAR")) / 2.0 + 20;
    const double mid = (left + right) / 2;
    p.setPen(QPen(Palette::kGold, 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    // Each half runs from a 14 px tick that points down to the end keys along to the gap, leaving
    // the middle open for the word.
    p.drawPolyline(QPolygonF({{left, y + 14}, {left, y}, {mid - half, y}}));
    p.drawPolyline(QPolygonF({{mid + half, y}, {right, y}, {right, y + 14}}));
    drawGoldText(p, QRectF(mid - half, y - 21, 2 * half, 42), QStringLiteral("CLEAR"), m);
}

bool parseName(std::string_view name, Mode& m) {
    // Only five-character names pass: "Kx", then N or U, then 'x', then N, F or G. "KxUxG" gives
    // user labels with g pending.
    if (name.size() != 5 || name.substr(0, 2) != "Kx" || name[3] != 'x') return false;
    if (name[2] != 'N' && name[2] != 'U') return false;
    m.user = name[2] == 'U';
    switch (name[4]) {
    case 'N': m.shift = Shift::None; return true;
    case 'F': m.shift = Shift::F; return true;
    case 'G': m.shift = Shift::G; return true;
    default: return false;
    }
}

} // namespace

QImage drawKeyboard(std::string_view name) {
    Mode m{};
    // A null image means the name is not a keyboard, so the caller can try its other painters.
    if (!parseName(name, m)) return {};
    QImage board(kFaceWidth, kFaceHeight - kKeyboardTop, QImage::Format_ARGB32_Premultiplied);
    board.fill(Palette::kBody);
    QPainter p(&board);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A faint groove round the keys, open at the top where the display frame meets it.
    p.setPen(QPen(Palette::kBody.lighter(135), 2));
    // The top edge sits at y = -40, outside the image. That is what leaves the groove open at the
    // top. The bottom edge is 18 px above the image's bottom.
    p.drawRoundedRect(QRectF(18, -40, kFaceWidth - 36, board.height() + 40 - 18), 28, 28);
    // Keys are painted in table order, each complete with its labels before the next, so a later
    // key paints over any earlier key it overlaps.
    for (const KeyRow& k : kKeyTable) {
        drawCap(p, k, m);
        drawPrimary(p, k, m);
        drawGLabel(p, k, m);
        drawFLabel(p, k, m);
    }
    drawClearBracket(p, m);
    return board;
}

} // namespace Tarvo::ResGen

#include "Painters.h"
#include "Palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <array>
#include <cmath>
#include <string>

namespace Tarvo::ResGen {
namespace {

// Segment box inside the 80 x 120 cell; the digits' baseline is at y 112, which a
// separator drawn at y 92 of the strip meets at its own y 20.
constexpr double kLeft = 16, kRight = 64, kTop = 8, kBottom = 112, kMid = 60;
constexpr double kHalf = 5.5;   // half the stroke
constexpr double kGap = 1.6;    // between neighbouring segments
constexpr double kSlant = 0.07; // forward lean, units across per unit up

QPointF lean(double x, double y) { return {x + (kMid - y) * kSlant, y}; }

// A pointed bar along the centre line from (x1, y1) to (x2, y2), level or upright.
QPolygonF bar(double x1, double y1, double x2, double y2) {
    const bool level = y1 == y2;
    const double h = kHalf;
    if (level) {
        x1 += kGap;
        x2 -= kGap;
        return QPolygonF({lean(x1, y1), lean(x1 + h, y1 - h), lean(x2 - h, y1 - h), lean(x2, y1),
                          lean(x2 - h, y1 + h), lean(x1 + h, y1 + h)});
    }
    y1 += kGap;
    y2 -= kGap;
    return QPolygonF({lean(x1, y1), lean(x1 + h, y1 + h), lean(x1 + h, y2 - h), lean(x1, y2),
                      lean(x1 - h, y2 - h), lean(x1 - h, y1 + h)});
}

// A slanting stroke between two points inside the segment frame.
QPolygonF slash(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    const double nx = -dy / len * (kHalf - 0.5), ny = dx / len * (kHalf - 0.5);
    return QPolygonF(
        {lean(x1 + nx, y1 + ny), lean(x2 + nx, y2 + ny), lean(x2 - nx, y2 - ny), lean(x1 - nx, y1 - ny)});
}

// Segments a (top) to g (middle) in the usual order; then two strokes that only
// letters use: h from the top left to the bottom right (N), i the leg of R.
std::array<QPolygonF, 9> segments() {
    const double l = kLeft + kHalf, r = kRight - kHalf, t = kTop + kHalf, b = kBottom - kHalf;
    const double in = kHalf + 2 * kGap;
    return {bar(l, t, r, t),
            bar(r, t, r, kMid),
            bar(r, kMid, r, b),
            bar(l, b, r, b),
            bar(l, kMid, l, b),
            bar(l, t, l, kMid),
            bar(l, kMid, r, kMid),
            slash(l + in, t + in, r - in, b - in),
            slash((l + r) / 2, kMid + in, r - kGap, b)};
}

struct CellShape {
    std::string_view name;
    const char* lit; // segment letters
};

constexpr std::array<CellShape, 20> kShapes = {{
    {"d00", "abcdef"}, {"d01", "bc"},     {"d02", "abdeg"}, {"d03", "abcdg"},   {"d04", "bcfg"},
    {"d05", "acdfg"},  {"d06", "acdefg"}, {"d07", "abc"},   {"d08", "abcdefg"}, {"d09", "abcdfg"},
    {"dminus", "g"},   {"cE", "adefg"},   {"ciu", "ef"},    {"cnu", "bcefh"},   {"cP", "abefg"},
    {"cru", "abefgi"}, {"cuu", "bcdef"},  {"cod", "cdeg"},  {"crd", "eg"},      {"cBlank", ""},
}};

QImage blank(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage drawCell(const char* lit) {
    QImage cell = blank(80, 120);
    QPainter p(&cell);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::kSegment);
    const auto segs = segments();
    for (const char* c = lit; *c; ++c) p.drawPolygon(segs[static_cast<std::size_t>(*c - 'a')]);
    return cell;
}

// The dot sits on the baseline, leaning with the digits; the comma adds a tail below.
QImage drawSeparator(bool comma) {
    QImage sep = blank(20, 36);
    QPainter p(&sep);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::kSegment);
    const QPointF centre(8.5, 14.5);
    p.drawEllipse(centre, 5.5, 5.5);
    if (comma) {
        QPainterPath tail;
        tail.moveTo(centre + QPointF(1.5, 4.5));
        tail.lineTo(centre + QPointF(5.5, 1.0));
        tail.quadTo(centre + QPointF(5.0, 14.0), centre + QPointF(-5.5, 19.0));
        tail.quadTo(centre + QPointF(1.0, 12.0), centre + QPointF(1.5, 4.5));
        p.drawPath(tail);
    }
    return sep;
}

} // namespace

QImage drawDisplayGlyph(std::string_view name) {
    if (name == "dpoint") return drawSeparator(false);
    if (name == "dcoma") return drawSeparator(true);
    for (const CellShape& s : kShapes)
        if (s.name == name) return drawCell(s.lit);
    return {};
}

} // namespace Tarvo::ResGen

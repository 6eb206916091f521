#include "face/DisplayRender.h"

#include "common/ResourceTable.h"
#include "face/Resources.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <utility>

namespace Tarvo {
namespace {

constexpr int kCellStep = 100; // cell width and the gap after it
constexpr int kSeparatorTop = 92;

enum class Kind { Cell, SignOrBlank, Separator };

struct Glyph {
    std::string_view picture;
    Kind kind;
};

// Every byte to its picture; the table's characters by their own, all else blank.
constexpr std::array<Glyph, 256> makeGlyphs() {
    std::array<Glyph, 256> glyphs{};
    for (Glyph& g : glyphs) g = {"cBlank", Kind::SignOrBlank};
    for (const DisplayGlyph& d : kDisplayGlyphs) {
        const Kind kind = d.character == '.' || d.character == ','   ? Kind::Separator
                          : d.character == '-' || d.character == ' ' ? Kind::SignOrBlank
                                                                     : Kind::Cell;
        glyphs[static_cast<unsigned char>(d.character)] = {d.picture, kind};
    }
    return glyphs;
}

constexpr std::array<Glyph, 256> kGlyphs = makeGlyphs();

} // namespace

QString displayedText(std::string_view text) {
    QString shown;
    shown.reserve(static_cast<qsizetype>(text.size()));
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) == 0x80) continue; // the rest of a UTF-8 character: one blank cell in all
        shown += kGlyphs[byte].picture == "cBlank" ? QLatin1Char(' ') : QLatin1Char(static_cast<char>(byte));
    }
    return shown.simplified();
}

QImage renderDisplayLine(std::string_view text, std::int64_t nDigits) {
    QImage strip;
    renderDisplayLine(strip, text, nDigits);
    return strip;
}

void renderDisplayLine(QImage& strip, std::string_view text, std::int64_t nDigits) {
    const int width = stripWidth(nDigits);
    // Fresh pixel memory is dear at start (every new page faults in): a strip of the same
    // size that nobody else holds is drawn over.
    if (strip.size() != QSize(width, kStripHeight) || strip.format() != QImage::Format_ARGB32_Premultiplied)
        strip = QImage(width, kStripHeight, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    int x = 0;
    bool first = true;
    for (std::size_t i = 0; i < text.size() && x - kSeparatorWidth < width; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80) continue; // the rest of a UTF-8 character: one cell in all
        const Glyph& g = kGlyphs[byte];
        const bool atStart = std::exchange(first, false);
        const QImage* pic = Resources::picture(g.picture);
        if (g.kind == Kind::Separator) {
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            if (pic)
                p.drawImage(QPoint(x - kSeparatorWidth, kSeparatorTop), *pic,
                            QRect(0, 0, kSeparatorWidth, kSeparatorHeight));
            continue;
        }
        // Cells never overlap one another, and a separator only ever lies before its
        // cell's left edge: a plain copy is enough.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        if (pic) p.drawImage(QPoint(x, 0), *pic, QRect(0, 0, kCellWidth, kCellHeight));
        x += g.kind == Kind::SignOrBlank && atStart ? kCellWidth : kCellStep;
    }
}

} // namespace Tarvo

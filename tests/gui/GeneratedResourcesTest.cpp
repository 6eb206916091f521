// What the generator wrote for this build, read back from the files.
#include "engine/KeyTable.h"
#include "face/DisplayPanel.h"
#include "common/ResourceTable.h"
#include "tests/gui/ResourceFolders.h"
#include "tools/resgen/LabelFont.h"
#include "tools/resgen/Palette.h"

#include <QFile>
#include <QFontInfo>
#include <QRawFont>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Tarvo::KeyRow;
using Tarvo::kKeyTable;

namespace {

// Builds the path of a table row's generated file: Sound rows end in .wav and every other kind
// ends in .png.
QString fileOf(const Tarvo::ResourceRow& row) {
    const QString name = QString::fromUtf8(row.name.data(), static_cast<qsizetype>(row.name.size()));
    return TarvoTest::generatedResources() + '/' + name +
           (row.kind == Tarvo::ResourceKind::Sound ? ".wav" : ".png");
}

// Loads a generated picture by its bare name and converts it to ARGB32, so pixel() and
// pixelColor() compare in one format whatever the PNG held. A missing file gives a null image, and
// the size and pixel checks then fail.
QImage load(std::string_view name) {
    return QImage(TarvoTest::generatedResources() + '/' +
                  QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())) + ".png")
        .convertToFormat(QImage::Format_ARGB32);
}

// Moves a key table row into keyboard-picture coordinates: x, width and height pass through, and y
// drops by kKeyboardTop. A key at oY = kKeyboardTop + 50 starts 50 rows into the picture.
QRect keyRect(const KeyRow& k) { return {k.oX, k.oY - Tarvo::kKeyboardTop, k.oW, k.oH}; }

// The key's rectangle and, above it, the gap that carries its f label.
QRect keyWithFLabel(const KeyRow& k) { return keyRect(k).adjusted(-20, -90, 20, 0); }

// Every pixel where a and b differ lies inside one of the areas.
std::string differencesOutside(const QImage& a, const QImage& b, const std::vector<QRect>& areas) {
    // Scans row by row, so the pixel reported is the topmost, then leftmost, difference outside
    // all areas. An empty string means there was none, which is what the tests compare against.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y)) continue;
            bool inside = false;
            for (const QRect& r : areas) inside = inside || r.contains(x, y);
            if (!inside) return "pixel " + std::to_string(x) + "," + std::to_string(y);
        }
    return {};
}

// Header fields and samples of a WAV file. They stay zero and empty when readWav rejects the file,
// so the format checks then fail.
struct Wav {
    quint16 format = 0, channels = 0, bits = 0;
    quint32 rate = 0;
    std::vector<qint16> samples;
};

Wav readWav(const QString& path) {
    QFile f(path);
    Wav w;
    if (!f.open(QIODevice::ReadOnly)) return w;
    const QByteArray d = f.readAll();
    // Accepts only the 44-byte layout, with the fmt chunk right after WAVE and the data chunk at
    // offset 36.
    if (d.size() < 44 || !d.startsWith("RIFF") || d.mid(8, 8) != "WAVEfmt " || d.mid(36, 4) != "data")
        return w;
    w.format = qFromLittleEndian<quint16>(d.constData() + 20);
    w.channels = qFromLittleEndian<quint16>(d.constData() + 22);
    w.rate = qFromLittleEndian<quint32>(d.constData() + 24);
    w.bits = qFromLittleEndian<quint16>(d.constData() + 34);
    const quint32 bytes = qFromLittleEndian<quint32>(d.constData() + 40);
    // The RIFF size must be 36 plus the data size, and the file must end exactly at the data. For
    // example, 8820 data bytes need a RIFF size of 8856 and a file of 8864 bytes.
    if (qFromLittleEndian<quint32>(d.constData() + 4) != 36 + bytes || d.size() != qsizetype(44 + bytes))
        return w;
    // Reads the data as little-endian 16-bit samples, so 8820 bytes give 4410 samples; an odd
    // trailing byte is dropped.
    for (quint32 i = 0; i < bytes / 2; ++i)
        w.samples.push_back(qFromLittleEndian<qint16>(d.constData() + 44 + 2 * i));
    return w;
}

} // namespace

TEST(GeneratedResources, every_row_has_its_file_at_its_size) {
    for (const auto& row : Tarvo::kResourceTable) {
        SCOPED_TRACE(std::string(row.name));
        // ASSERT ends the whole test at the first missing file.
        ASSERT_TRUE(QFile::exists(fileOf(row)));
        if (row.kind == Tarvo::ResourceKind::Sound) continue;
        const QImage image(fileOf(row));
        EXPECT_EQ(image.size(), QSize(row.width, row.height));
        EXPECT_TRUE(image.hasAlphaChannel());
    }
}

TEST(GeneratedResources, sounds_are_short_quiet_enough_and_start_and_end_at_zero) {
    for (const auto& row : Tarvo::kResourceTable) {
        if (row.kind != Tarvo::ResourceKind::Sound) continue;
        SCOPED_TRACE(std::string(row.name));
        const Wav w = readWav(fileOf(row));
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.bits, 16);
        ASSERT_GT(w.rate, 0u);
        ASSERT_FALSE(w.samples.empty());
        // With one channel, fewer samples than the rate means less than one second of sound.
        EXPECT_LT(w.samples.size(), w.rate);
        int peak = 0;
        for (qint16 s : w.samples) peak = std::max(peak, std::abs(int(s)));
        // The limit is -3 dBFS: 32768 × 10^(-3/20) ≈ 23197, so the loudest sample must stay below
        // about 23197.
        EXPECT_LT(peak, int(32768 * std::pow(10.0, -3.0 / 20)));
        EXPECT_GT(peak, 3000) << "audible";
        EXPECT_EQ(w.samples.front(), 0);
        EXPECT_EQ(w.samples.back(), 0);
    }
}

TEST(GeneratedResources, the_label_font_has_every_printed_character) {
    // The font asked for at 52 must resolve to bold DejaVu Sans, not to a fallback family.
    const QFont font = Tarvo::ResGen::labelFont(52);
    EXPECT_EQ(QFontInfo(font).family(), "DejaVu Sans");
    EXPECT_TRUE(QFontInfo(font).bold());
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    std::vector<std::string_view> labels = {"CLEAR", "Tarvo-Q9X"};
    for (const KeyRow& k : kKeyTable)
        for (std::string_view s : {k.label, k.fLabel, k.gLabel, k.userLabel, k.userFLabel})
            labels.push_back(s);
    // toUcs4 turns each label into code points, so a character outside the Basic Multilingual
    // Plane is checked once rather than as two surrogates. A failure prints the label and the code
    // point in hex.
    for (std::string_view label : labels)
        for (const char32_t c :
             QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())).toUcs4())
            EXPECT_TRUE(raw.supportsCharacter(c)) << std::string(label) << " U+" << std::hex << unsigned(c);
}

TEST(GeneratedResources, display_cells_are_dark_segments_on_nothing) {
    std::vector<QImage> cells;
    for (const Tarvo::DisplayGlyph& g : Tarvo::kDisplayGlyphs) {
        SCOPED_TRACE(std::string(g.picture));
        const QImage image = load(g.picture);
        int lit = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb px = image.pixel(x, y);
                // Only fully opaque pixels count as lit, and each must be near black (gray below
                // 40); partly transparent pixels are not checked.
                if (qAlpha(px) == 255) {
                    ++lit;
                    EXPECT_LT(qGray(px), 40);
                }
            }
        // cBlank must have no lit pixel, and every other glyph must have at least one.
        EXPECT_EQ(lit == 0, g.picture == "cBlank");
        // Only 80×120 pictures take part in the look-alike check, and each is compared with every
        // earlier one.
        if (image.size() == QSize(80, 120)) {
            for (const QImage& other : cells) EXPECT_NE(image, other) << "two characters look alike";
            cells.push_back(image);
        }
    }
}

TEST(GeneratedResources, frames_let_the_display_colour_through_display_and_annunciators) {
    const QImage source = load("DspFrm");
    // In all 440 rows, columns 131–149 must match column 130 and columns 1401–1419 must match
    // column 1400, so those bands have no horizontal detail.
    for (int y = 0; y < 440; ++y) {
        for (int x = 131; x < 150; ++x) ASSERT_EQ(source.pixel(x, y), source.pixel(130, y)) << x << "," << y;
        for (int x = 1401; x < 1420; ++x)
            ASSERT_EQ(source.pixel(x, y), source.pixel(1400, y)) << x << "," << y;
    }
    for (int digits = 10; digits <= 16; digits += 6) {
        SCOPED_TRACE(digits);
        const QImage frame = Tarvo::composeFrame(source, digits);
        // The display hole grows by 100 per digit: it is 1160 wide for 10 digits (x 90 to 1249)
        // and 1760 wide for 16. The annunciator band stays 1160 wide.
        const QRect display(90, 120, digits * 100 + 160, 160);
        const QRect annunciators(90, 295, 1160, 50);
        for (const QRect& r : {display, annunciators})
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    ASSERT_EQ(qAlpha(frame.pixel(x, y)), 0) << x << "," << y;
        EXPECT_EQ(frame.pixelColor(20, 430), Tarvo::Palette::kBody);
        EXPECT_EQ(frame.pixelColor(1960, 20), Tarvo::Palette::kBody);
    }
}

TEST(GeneratedResources, keys_sit_where_the_key_table_puts_them_in_all_six_keyboards) {
    using Tarvo::Palette::kCap;
    struct Board {
        const char* name;
        QColor f, g;
    };
    // The f and g colours each board must show: the lit gold f on the two boards ending in F, the
    // lit blue g on the two ending in G, and the plain colours on the rest.
    const Board boards[] = {{"KxNxN", Tarvo::Palette::kGold, Tarvo::Palette::kBlue},
                            {"KxUxN", Tarvo::Palette::kGold, Tarvo::Palette::kBlue},
                            {"KxNxF", Tarvo::Palette::kGoldLit, Tarvo::Palette::kBlue},
                            {"KxUxF", Tarvo::Palette::kGoldLit, Tarvo::Palette::kBlue},
                            {"KxNxG", Tarvo::Palette::kGold, Tarvo::Palette::kBlueLit},
                            {"KxUxG", Tarvo::Palette::kGold, Tarvo::Palette::kBlueLit}};
    for (const Board& b : boards) {
        const QImage board = load(b.name);
        for (const KeyRow& k : kKeyTable) {
            SCOPED_TRACE(std::string(b.name) + " key " + std::to_string(k.index));
            const QRect r = keyRect(k);
            const int y = r.center().y();
            // The key with code 42 takes the board's f colour, code 43 takes its g colour, and
            // every other key takes the plain cap colour.
            const QColor cap = k.code == 42 ? b.f : k.code == 43 ? b.g : kCap;
            // Samples the key's middle row 14 pixels inside its left edge, and 10 pixels outside
            // each side, where the body colour must show.
            EXPECT_EQ(board.pixelColor(r.left() + 14, y), cap);
            EXPECT_EQ(board.pixelColor(r.left() - 10, y), Tarvo::Palette::kBody);
            EXPECT_EQ(board.pixelColor(r.right() + 10, y), Tarvo::Palette::kBody);
        }
    }
}

TEST(GeneratedResources, shifted_keyboards_differ_from_the_plain_one_only_where_they_should) {
    std::vector<QRect> userKeys, keys, fAreas;
    for (const KeyRow& k : kKeyTable) {
        keys.push_back(keyRect(k));
        // Keys with codes 11 to 15 may change, along with the 90 rows above them and 20 pixels to
        // either side.
        if (k.code >= 11 && k.code <= 15) userKeys.push_back(keyWithFLabel(k));
        if (!k.fLabel.empty() || k.code == 42)
            fAreas.push_back(keyRect(k).adjusted(-20, -50, 20, k.code == 42 ? 0 : -k.oH));
    }
    // The CLEAR bracket's title sits higher than the f labels.
    const QRect gsb = keyRect(*Tarvo::keyByCode(Tarvo::kClearFirstCode));
    const QRect reg = keyRect(*Tarvo::keyByCode(Tarvo::kClearLastCode));
    // A band 40 rows tall, starting 90 rows above the first CLEAR key and running from its left
    // edge to the last CLEAR key's right edge.
    fAreas.push_back(QRect(gsb.left(), gsb.top() - 90, reg.right() - gsb.left(), 40));

    const QImage n = load("KxNxN");
    // The user boards may differ from their plain partners only on the user keys, with g plain and
    // with g lit. The f board may differ only in the f areas, and the g board only on the keys.
    EXPECT_EQ(differencesOutside(n, load("KxUxN"), userKeys), "");
    EXPECT_EQ(differencesOutside(load("KxNxG"), load("KxUxG"), userKeys), "");
    EXPECT_EQ(differencesOutside(n, load("KxNxF"), fAreas), "");
    EXPECT_EQ(differencesOutside(n, load("KxNxG"), keys), "");
    EXPECT_NE(n, load("KxUxN"));
    EXPECT_NE(n, load("KxNxF"));
    EXPECT_NE(n, load("KxNxG"));
}

TEST(GeneratedResources, tool_buttons_stretch_across_their_middle) {
    for (const char* name : {"buBlack", "buGreen"}) {
        SCOPED_TRACE(name);
        const QImage b = load(name);
        // Columns 21 to 39 must repeat column 20 in each of the 60 rows; the corner must be
        // transparent and the centre opaque.
        for (int y = 0; y < 60; ++y)
            for (int x = 21; x < 40; ++x) ASSERT_EQ(b.pixel(x, y), b.pixel(20, y)) << x << "," << y;
        EXPECT_EQ(qAlpha(b.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(b.pixel(30, 30)), 255);
    }
}

/*
 * Checks that renderDisplayLine turns a display text into a strip image by comparing it pixel for
 * pixel with an image painted from a table of cases. Each case lists glyph pictures at their left
 * edges. expected() paints each one as a solid rectangle in the colour that solidColour gives that
 * picture name, and firstDifference names the first pixel that disagrees. The fixture points the
 * resources at a folder of solid-colour glyphs for the life of each test. A separate test removes
 * one glyph to see that its cell is left transparent and its name is reported.
 */
#include "face/DisplayRender.h"

#include "tests/gui/ResourceFolders.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TarvoTest::solidColour;

namespace {

// One picture drawn at a left edge: a cell at the top, a separator at y 92.
struct Drawn {
    // Glyph file name; expected() paints its solid colour for it.
    const char* picture;
    int x;
};

struct RenderCase {
    const char* rule;
    std::string text;
    // Digit count passed to renderDisplayLine. The cases expect a strip 100 pixels per digit plus
    // 80, so 10 gives 1080 and 16 gives 1680, and counts below 10 or above 16 draw as 10 or 16.
    std::int64_t nDigits;
    int width;
    std::vector<Drawn> drawn; // in drawing order, later over earlier
};

// Names the case in test lists instead of a byte dump.
void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.rule << " '" << c.text << "'"; }

// Only these two names are drawn as the short separator; every other name is a full cell.
bool isSeparator(std::string_view picture) { return picture == "dpoint" || picture == "dcoma"; }

QImage expected(const RenderCase& c) {
    // Starts fully transparent, so pixels that no case draws must come back with alpha 0, as the
    // right of a 16-digit strip does.
    QImage image(c.width, Tarvo::kStripHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    for (const Drawn& d : c.drawn) {
        const bool sep = isSeparator(d.picture);
        // Cells are 80 by 120 from the top and separators 20 by 36 from y 92. In '+0.00' the point
        // sits at 160, the last 20 pixels before the next cell at 180, because a leading blank
        // advances 80 while later cells advance 100.
        p.fillRect(QRect(d.x, sep ? 92 : 0, sep ? 20 : 80, sep ? 36 : 120), solidColour(d.picture));
    }
    return image;
}

// The first pixel that differs, for a readable failure.
std::string firstDifference(const QImage& got, const QImage& want) {
    // A size mismatch is reported before the pixel walk, which would otherwise read past the
    // smaller image.
    if (got.size() != want.size())
        return "size " + std::to_string(got.width()) + "x" + std::to_string(got.height());
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.pixel(x, y) != want.pixel(x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
    // Empty means identical, which is exactly what the test expects.
    return {};
}

// Members are built in declaration order, so the glyph folder exists before the scope takes its
// path, and it outlives the scope.
class RenderDisplayLine : public ::testing::TestWithParam<RenderCase> {
protected:
    TarvoTest::SolidGlyphFolder glyphs;
    TarvoTest::ResourceFolderScope scope{glyphs.path()};
};

// clang-format off
const RenderCase kCases[] = {
    {"reset_display_point_in_the_gap", "+0.00", 10, 1080,
     {{"cBlank", 0}, {"d00", 80}, {"dpoint", 160}, {"d00", 180}, {"d00", 280}}},
    {"running_fills_eleven_cells", "  RUNNIN9  ", 10, 1080,
     {{"cBlank", 0}, {"cBlank", 80}, {"cru", 180}, {"cuu", 280}, {"cnu", 380}, {"cnu", 480},
      {"ciu", 580}, {"cnu", 680}, {"d09", 780}, {"cBlank", 880}, {"cBlank", 980}}},
    {"running_at_16_digits_leaves_the_right_transparent", "  RUNNIN9  ", 16, 1680,
     {{"cBlank", 0}, {"cBlank", 80}, {"cru", 180}, {"cuu", 280}, {"cnu", 380}, {"cnu", 480},
      {"ciu", 580}, {"cnu", 680}, {"d09", 780}, {"cBlank", 880}, {"cBlank", 980}}},
    {"minus_then_comma", "-1,234", 10, 1080,
     {{"dminus", 0}, {"d01", 80}, {"dcoma", 160}, {"d02", 180}, {"d03", 280}, {"d04", 380}}},
    {"leading_digit_keeps_its_gap", "12", 10, 1080, {{"d01", 0}, {"d02", 100}}},
    {"leading_plus_is_a_blank", "+5", 10, 1080, {{"cBlank", 0}, {"d05", 80}}},
    {"separator_first_is_not_seen", ".5", 10, 1080, {{"d05", 0}}},
    {"two_separators_share_a_gap", "1.,2", 10, 1080, {{"d01", 0}, {"dpoint", 80}, {"dcoma", 80}, {"d02", 100}}},
    {"separator_after_leading_blank_covers_its_end", " .5", 10, 1080,
     {{"cBlank", 0}, {"dpoint", 60}, {"d05", 80}}},
    {"case_matters", "OoRr", 10, 1080, {{"cBlank", 0}, {"cod", 80}, {"cru", 180}, {"crd", 280}}},
    {"error_text", " Error", 10, 1080,
     {{"cBlank", 0}, {"cE", 80}, {"crd", 180}, {"crd", 280}, {"cod", 380}, {"crd", 480}}},
    {"overlong_text_is_cut", "123456789012345", 10, 1080,
     {{"d01", 0}, {"d02", 100}, {"d03", 200}, {"d04", 300}, {"d05", 400}, {"d06", 500}, {"d07", 600},
      {"d08", 700}, {"d09", 800}, {"d00", 900}, {"d01", 1000}, {"d02", 1100}}},
    {"empty_text_draws_nothing", "", 10, 1080, {}},
    {"wild_digit_count_is_held_at_16", "7", 1000000, 1680, {{"d07", 0}}},
    {"negative_digit_count_is_held_at_10", "7", -5, 1080, {{"d07", 0}}},
    {"other_characters_are_blank_cells", "1e\xC3\xA9", 10, 1080, {{"d01", 0}, {"cBlank", 100}, {"cBlank", 200}}},
};
// clang-format on

} // namespace

TEST_P(RenderDisplayLine, draws_the_cells_and_separators_of_the_text) {
    const RenderCase& c = GetParam();
    const QImage got = Tarvo::renderDisplayLine(c.text, c.nDigits);
    EXPECT_EQ(got.format(), QImage::Format_ARGB32_Premultiplied);
    // Comparing the first difference rather than the images makes a failure name one pixel or the
    // wrong size.
    EXPECT_EQ(firstDifference(got, expected(c)), "");
}

// Each case's rule becomes its test name, so rules must stay unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RenderDisplayLine, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.rule); });

TEST(RenderDisplayLineMissing, a_missing_character_leaves_its_cell_empty_and_is_reported) {
    TarvoTest::SolidGlyphFolder glyphs;
    TarvoTest::ResourceFolderScope scope{glyphs.path()};
    // Removed after the folder is filled, so only the 3 has no picture.
    QFile::remove(glyphs.path() + "/d03.png");
    QStringList reported;
    Tarvo::Resources::setMissingReport([&](const QStringList& names) { reported += names; });
    const QImage got = Tarvo::renderDisplayLine("232", 10);
    // Cells here start at 0, 100 and 200, so x 40, 140 and 240 sample the middle of each; the
    // middle one must be fully transparent.
    EXPECT_EQ(got.pixel(40, 60), solidColour("d02").rgba());
    EXPECT_EQ(qAlpha(got.pixel(140, 60)), 0);
    EXPECT_EQ(got.pixel(240, 60), solidColour("d02").rgba());
    // The missing name reaches the report through the event loop, so it is only seen after events
    // are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(reported, QStringList{"d03"});
}

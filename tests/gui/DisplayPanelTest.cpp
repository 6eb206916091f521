/*
 * Checks composeFrame, which stretches two thin slices of a 2400-pixel-wide source frame around
 * the digit window, and displayGeometry's size for a digit count and scale. It also checks the
 * DisplayCanvas click menu, whose Copy, Paste and Clear act on X (Stk[1]) and on the entry, and
 * how a line and the back frame are drawn. The menu cases replace the popup with a chooser that
 * returns a set choice, then read the clipboard, the stack, the sounds and the recorded face
 * events.
 */
#include "face/DisplayPanel.h"

#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/KeyFunctions.h"
#include "engine/Settings_Vars.h"
#include "face/DisplayRender.h"
#include "tests/gui/ResourceFolders.h"
#include "tests/support/FreshState.h"
#include "tests/support/Keys.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using Tarvo::DisplayMenuItem;

namespace {

// A source frame whose every column names itself: red the low byte of x, green the high.
QImage columnCodedFrame() {
    // Each column's colour encodes its x: column 1220 is red 196 and green 4, and sourceColumn
    // reads row 200 back as 196 | 4 << 8 = 1220.
    QImage image(2400, 440, QImage::Format_ARGB32_Premultiplied);
    for (int x = 0; x < 2400; ++x)
        for (int y = 0; y < 440; ++y) image.setPixel(x, y, qRgb(x & 0xff, x >> 8, 77));
    return image;
}

int sourceColumn(const QImage& frame, int x) {
    const QRgb px = frame.pixel(x, 200);
    return qRed(px) | (qGreen(px) << 8);
}

} // namespace

TEST(DisplayFrame, slices_stretch_the_window_and_the_band_after_it) {
    const QImage source = columnCodedFrame();
    for (int digits : {10, 13, 16}) {
        SCOPED_TRACE(digits);
        const QImage frame = Tarvo::composeFrame(source, digits);
        ASSERT_EQ(frame.size(), QSize(2400, 440));
        // For 10 digits w is 1080: columns 1210–1339 are source 1220–1349 copied, and 1340–1969
        // are stretched from 1400–1419. Columns 130–1209 come from source 130–149, and the edges
        // below 130 and from 1970 stay put.
        const int w = digits * 100 + 80;
        for (int x = 0; x < 2400; ++x) {
            const int src = sourceColumn(frame, x);
            if (x < 130) ASSERT_EQ(src, x) << x;
            else if (x < 130 + w) ASSERT_TRUE(src >= 130 && src < 150) << x << " from " << src;
            else if (x < 260 + w) ASSERT_EQ(src, 1220 + x - (130 + w)) << x;
            else if (x < 1970) ASSERT_TRUE(src >= 1400 && src < 1420) << x << " from " << src;
            else ASSERT_EQ(src, x) << x;
        }
    }
}

TEST(DisplayFrame, display_width_follows_digits_and_scale_cut_toward_zero) {
    struct Row {
        std::int64_t digits;
        double scale;
        int width;
    };
    // The rows fit (digits held to 10..16) × 100 + 160, times scale, cut toward zero. So -3 counts
    // as 10 and 17 as 16, and 12 digits at 0.35 give 475, since 0.35 is stored a hair below
    // itself.
    for (const Row& r : {Row{10, 0.3, 348}, Row{12, 0.35, 475}, Row{16, 0.3, 528}, Row{16, 1.0, 1760},
                         Row{1000000, 0.3, 528}, Row{17, 1.0, 1760}, Row{-3, 1.0, 1160}}) {
        SCOPED_TRACE(r.digits);
        EXPECT_EQ(Tarvo::displayGeometry(r.digits, r.scale).width(), r.width);
    }
    EXPECT_EQ(Tarvo::displayGeometry(10, 0.3), QRect(27, 36, 348, 48));
}

namespace {

class DisplayPanelTest : public TarvoTest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The chooser stands in for the popup: it counts each showing and returns whatever choice
        // holds, so a click acts at once.
        Tarvo::setDisplayMenuChooser([this](QWidget*, const QPoint&) {
            ++menusShown;
            return choice;
        });
        // 348 by 48 is displayGeometry's size for 10 digits at scale 0.3, and the clicks at (20,
        // 20) fall inside it.
        display.resize(348, 48);
    }
    void TearDown() override {
        Tarvo::setDisplayMenuChooser(nullptr);
        // Cases switch the default locale to German, so C is put back for later tests.
        QLocale::setDefault(QLocale::c());
        EngineTest::TearDown();
    }
    void choose(DisplayMenuItem item, Qt::MouseButton button = Qt::LeftButton) {
        choice = item;
        // Clearing the recorder first makes redrawn() and the sounds speak of this click alone.
        rec.Clear();
        QTest::mouseClick(&display, button, {}, QPoint(20, 20));
    }
    bool redrawn() const {
        for (const auto& e : rec.events)
            if (e.kind == TarvoTest::Event::Kind::FaceUpdate) return true;
        return false;
    }
    double x() const { return Calculator::Stk[1]; }
    double y() const { return Calculator::Stk[2]; }

    Tarvo::DisplayCanvas display;
    DisplayMenuItem choice = DisplayMenuItem::None;
    int menusShown = 0;
};

} // namespace

TEST_F(DisplayPanelTest, any_button_opens_the_menu_and_dismissing_changes_nothing) {
    TarvoTest::Type("12");
    choose(DisplayMenuItem::None, Qt::LeftButton);
    choose(DisplayMenuItem::None, Qt::RightButton);
    EXPECT_EQ(menusShown, 2);
    EXPECT_TRUE(Calculator::bEdit);
    EXPECT_FALSE(redrawn());
    EXPECT_EQ(display.objectName(), "Display");
    EXPECT_EQ(display.cursor().shape(), Qt::PointingHandCursor);
}

// 2/3 under a German default locale still copies with a point, using the shortest digits that read
// back as the same double.
TEST_F(DisplayPanelTest, copy_writes_x_as_plain_shortest_text_and_ends_the_entry) {
    TarvoTest::Type("12.5");
    choose(DisplayMenuItem::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "12.5");
    EXPECT_FALSE(Calculator::bEdit);
    EXPECT_TRUE(redrawn());
    Calculator::Stk[1] = 2.0 / 3.0;
    QLocale::setDefault(QLocale(QLocale::German));
    choose(DisplayMenuItem::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "0.6666666666666666");
}

// After 3 and Key36, pasting 7 replaces X and leaves 3 in Y; with 12 being keyed, the paste lifts
// 12 into Y and puts 7 in X.
TEST_F(DisplayPanelTest, paste_after_enter_replaces_x_and_during_entry_lifts) {
    TarvoTest::Type("3");
    Calculator::Key36();
    QGuiApplication::clipboard()->setText("7");
    choose(DisplayMenuItem::Paste);
    EXPECT_EQ(x(), 7);
    EXPECT_EQ(y(), 3);
    TarvoTest::Type("12");
    choose(DisplayMenuItem::Paste);
    EXPECT_EQ(x(), 7);
    EXPECT_EQ(y(), 12);
    EXPECT_FALSE(Calculator::bEdit);
    EXPECT_TRUE(redrawn());
}

// The copied 1.5 pastes back as 1.5 under the German locale, and the comma in "2,25" reads as
// 2.25.
TEST_F(DisplayPanelTest, copy_then_paste_round_trips_under_a_decimal_comma) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Calculator::Stk[1] = 1.5;
    choose(DisplayMenuItem::Copy);
    Calculator::Key36();
    Calculator::Stk[1] = 0;
    choose(DisplayMenuItem::Paste);
    EXPECT_EQ(x(), 1.5);
    QGuiApplication::clipboard()->setText("2,25");
    choose(DisplayMenuItem::Paste);
    EXPECT_EQ(x(), 2.25);
}

TEST_F(DisplayPanelTest, paste_of_no_number_plays_the_error_sound_and_changes_nothing) {
    TarvoTest::Type("4");
    Calculator::Key36();
    TarvoTest::Type("5");
    QGuiApplication::clipboard()->setText("abc");
    choose(DisplayMenuItem::Paste);
    EXPECT_EQ(rec.Sounds(), std::vector<std::string>{"Error.wav"});
    EXPECT_EQ(x(), 5);
    EXPECT_EQ(y(), 4);
    EXPECT_TRUE(Calculator::bEdit) << "the entry stays open";
    EXPECT_FALSE(redrawn());
}

TEST_F(DisplayPanelTest, paste_prints_a_tape_row_while_printing) {
    Global_Variables::bPrint = true;
    // Spaces around the number are accepted; the row pairs the label Paste with Display(42).
    QGuiApplication::clipboard()->setText("  42 ");
    choose(DisplayMenuItem::Paste);
    const auto rows = rec.TapeRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), std::make_pair(std::string("Paste"), Global_Methods::Display(42)));
}

TEST_F(DisplayPanelTest, clear_takes_back_the_last_keyed_digit) {
    TarvoTest::Type("123");
    choose(DisplayMenuItem::Clear);
    EXPECT_EQ(x(), 12);
    EXPECT_FALSE(Calculator::bEdit);
    EXPECT_TRUE(redrawn());
}

// The strip stays null until showLine, which renders even while hidden: at 16 digits it is 1680 by
// 138, the same image renderDisplayLine gives. nDigits goes back to 10 afterwards.
TEST(DisplayCanvas, draws_nothing_until_its_first_line_and_keeps_lines_drawn_while_hidden) {
    TarvoTest::ResourceFolderScope scope{TarvoTest::generatedResources()};
    Settings_Vars::nDigits = 16;
    Tarvo::DisplayCanvas display;
    EXPECT_TRUE(display.strip().isNull());
    display.hide();
    display.showLine("+0.00");
    EXPECT_EQ(display.strip().size(), QSize(1680, 138));
    EXPECT_EQ(display.strip(), Tarvo::renderDisplayLine("+0.00", 16));
    Settings_Vars::nDigits = 10;
}

TEST(BackFrame, without_its_picture_is_the_plain_display_colour_and_names_it_once) {
    QTemporaryDir empty;
    TarvoTest::ResourceFolderScope scope{empty.path()};
    QStringList reported;
    // The names are collected, and the check comes after processEvents, so the report may arrive
    // through the event loop.
    Tarvo::Resources::setMissingReport([&](const QStringList& names) { reported += names; });
    Global_Variables::colorDsp = {210, 230, 180};
    Tarvo::BackFrame frame;
    EXPECT_EQ(frame.objectName(), "backFrame");
    frame.resize(720, 132);
    const QImage shot = frame.grab().toImage();
    // Points near opposite corners both show colorDsp, so the fill covers the frame.
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(210, 230, 180));
    EXPECT_EQ(shot.pixelColor(700, 120), QColor(210, 230, 180));
    QCoreApplication::processEvents();
    EXPECT_EQ(reported, QStringList{"DspFrm"});
    Global_Variables::colorDsp = {};
}

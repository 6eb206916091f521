/*
 * Checks, through screenshots and synthetic mouse input, that the face paints each key with the
 * picture picked by the pending prefix in Calculator::LastFn and by bUser, darkens a held key's
 * centre, and shows the kbdFon canvas only for a lit f prefix. It also checks that the face keeps
 * working while a keyboard picture is missing and picks the picture up once it appears. Engine
 * state is static, so each case sets Calculator and Settings_Vars fields and then calls
 * UpdKeyImgs, which recuts key pictures, or UpdateDisplay before taking shot(). The mouse tests
 * drive the face's QWindow and read the face's downs and ups records.
 */
#include "tests/gui/support/FaceFixture.h"

#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/KeyTable.h"
#include "engine/Settings_Vars.h"
#include "face/Resources.h"
#include "tests/support/KeyIndex.h"

#include <QCoreApplication>
#include <QTest>
#include <QWindow>

using namespace FaceTest;

namespace {

constexpr int kFKey = TarvoTest::keyIndex("f");

// Allows one step per channel so rounding in scaling or blending does not fail a match; alpha is
// not compared.
bool near(const QColor& a, const QColor& b, int tol = 1) {
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
           std::abs(a.blue() - b.blue()) <= tol;
}

// Expected colour of a held key's centre: each channel times 200/255 with integer division, so 255
// becomes 200 and 100 becomes 78.
QColor shaded(const QColor& c) { return {c.red() * 200 / 255, c.green() * 200 / 255, c.blue() * 200 / 255}; }

std::string describe(const QColor& c) {
    return std::to_string(c.red()) + "," + std::to_string(c.green()) + "," + std::to_string(c.blue());
}

// What key i shows for this state, before any shading.
QColor expectedKey(int i, bool user, const std::string& last) {
    // The f key ignores USER and lights only for an exact "42", so a longer LastFn such as "42|21"
    // leaves it on KxNxN.
    if (i == kFKey) return keyColour(last == "42" ? KxNxF : KxNxN, i);
    // Only "43" switches the other keys to a G picture, taken from the USER set when bUser is on;
    // "42", "44" and "42|21" fall through to the plain picture.
    if (last == "43") return keyColour(user ? KxUxG : KxNxG, i);
    return keyColour(user ? KxUxN : KxNxN, i);
}

} // namespace

TEST_F(FaceFixture, keys_show_the_picture_of_the_pending_prefix_and_shade_while_held) {
    const char* const prefixes[] = {"", "42", "43", "44", "42|21"};
    for (double scale : {0.3, 1.0}) {
        layout(scale);
        for (bool user : {false, true}) {
            Calculator::bUser = user;
            // Key pictures follow bUser only when recut, so UpdKeyImgs runs after each change of
            // it.
            face->UpdKeyImgs();
            for (const char* last : prefixes)
                for (bool hilight : {false, true})
                    for (bool down : {false, true}) {
                        SCOPED_TRACE(::testing::Message()
                                     << "scale " << scale << " user " << user << " LastFn '" << last
                                     << "' hilight " << hilight << " down " << down);
                        Calculator::LastFn = last;
                        Settings_Vars::bHilight = hilight;
                        // Holding all 39 keys at once lets one screenshot check the shading of
                        // every key.
                        for (int i = 0; i < 39; ++i) face->Key(i)->down = down;
                        face->UpdateDisplay();
                        const QImage img = shot();
                        for (const Tarvo::KeyRow& k : Tarvo::kKeyTable) {
                            const QColor want = expectedKey(k.index, user, last);
                            const QColor centre = designPixel(img, k.oX + k.oW / 2.0, k.oY + k.oH / 2.0);
                            // The corner must stay unshaded even while held, so only the interior
                            // darkens.
                            const QColor corner = designPixel(img, k.oX, k.oY);
                            EXPECT_TRUE(near(centre, down ? shaded(want) : want))
                                << "key " << k.index << " centre " << describe(centre);
                            EXPECT_TRUE(near(corner, want))
                                << "key " << k.index << " corner " << describe(corner);
                        }
                        // The canvas under the keys shows an F picture only when "42" is pending
                        // and bHilight is on; with bHilight off the gap keeps the N picture even
                        // though the f key still lights, since expectedKey ignores bHilight.
                        const bool fLit = std::string(last) == "42" && hilight;
                        const Pic under = fLit ? (user ? KxUxF : KxNxF) : (user ? KxUxN : KxNxN);
                        // The test reads design point (1435,695) as the gap between keys.
                        const QColor gap = designPixel(img, 1435, 695);
                        EXPECT_TRUE(near(gap, gapColour(under))) << "gap " << describe(gap);
                    }
        }
    }
}

TEST_F(FaceFixture, key_pictures_are_design_size_cuts_and_follow_user_mode_through_a_reset) {
    layout(1.0);
    // What key i paints, with no prefix pending (normal) or its highlighting one (g; f for f).
    enum Shown { Normal, Highlighted };
    const auto key = [&](int i, Shown shown) {
        // f's highlighting prefix is "42" and every other key's is "43"; grab() renders the key
        // alone at its current size.
        Calculator::LastFn = shown == Normal ? "" : i == kFKey ? "42" : "43";
        return face->Key(i)->grab().toImage();
    };
    const int enter = TarvoTest::keyIndex("ENTER");
    // At scale 1.0 the cuts are design size, with ENTER twice a plain key's 140 height.
    EXPECT_EQ(key(enter, Normal).size(), QSize(185, 370));
    EXPECT_EQ(key(0, Highlighted).size(), QSize(185, 140));
    EXPECT_EQ(key(enter, Normal).pixelColor(92, 300), keyColour(KxNxN, enter));

    // Installing the face as the engine's objCalc is what lets InitMemory below reach it and recut
    // the keys.
    Global_Variables::objCalc = face.get();
    Calculator::bUser = true;
    face->UpdKeyImgs();
    EXPECT_EQ(key(0, Normal).pixelColor(5, 5), keyColour(KxUxN, 0));
    EXPECT_EQ(key(0, Highlighted).pixelColor(5, 5), keyColour(KxUxG, 0));
    // Even in USER mode the f key stays on the KxNxN and KxNxF sets, unlike key 0.
    EXPECT_EQ(key(kFKey, Normal).pixelColor(5, 5), keyColour(KxNxN, kFKey));
    EXPECT_EQ(key(kFKey, Highlighted).pixelColor(5, 5), keyColour(KxNxF, kFKey));

    Calculator::InitMemory(); // switches USER off and recuts through the face services
    EXPECT_FALSE(Calculator::bUser);
    // The non-USER pictures are back without this test calling UpdKeyImgs again.
    EXPECT_EQ(key(0, Normal).pixelColor(5, 5), keyColour(KxNxN, 0));
    EXPECT_EQ(key(0, Highlighted).pixelColor(5, 5), keyColour(KxNxG, 0));
}

TEST_F(FaceFixture, keyboard_canvases_follow_user_mode_without_a_layout) {
    Calculator::bUser = true;
    Calculator::LastFn = "42";
    // No layout call here, so the canvases choose pictures from bUser and LastFn alone; 720x288 is
    // kbdFon's rectangle at scale 0.3 in the layout tests.
    face->RepaintKeyboards();
    face->UpdateDisplay();
    EXPECT_EQ(face->kbdNormal()->currentPicture(), Tarvo::Resources::KxUxN());
    EXPECT_EQ(face->kbdFon()->currentPicture(), Tarvo::Resources::KxUxF());
    EXPECT_TRUE(face->kbdFon()->isVisibleTo(face.get()));
    EXPECT_EQ(face->kbdFon()->size(), QSize(720, 288));
}

// Fixture whose picture folder holds the display pictures and every keyboard picture but KxNxF, so
// the lit f state has nothing to draw.
class FaceMissingPicture : public FaceFixture {
protected:
    void SetUp() override {
        FaceFixture::SetUp();
        copyDisplayPictures(missingDir.path());
        writeKeyboards(missingDir.path(), {KxNxF});
        Tarvo::Resources::setFolder(missingDir.path());
        // Recut after switching folders so the keys load from the new one.
        face->UpdKeyImgs();
    }
    QTemporaryDir missingDir;
};

TEST_F(FaceMissingPicture, f_with_highlight_shows_a_cleared_canvas_and_the_face_works_on) {
    Calculator::LastFn = "42";
    face->UpdateDisplay();
    ASSERT_TRUE(face->kbdFon()->isVisibleTo(face.get()));
    const QImage img = shot();
    const QColor gap = designPixel(img, 1435, 695);
    // With its picture missing, the canvas is filled with its palette's window colour.
    EXPECT_EQ(gap, face->kbdFon()->palette().window().color()) << describe(gap);
    // The f key's lit cut is transparent: its plain picture shows through.
    EXPECT_EQ(designPixel(img, 285 + 92, 1200 + 70), keyColour(KxNxN, kFKey));
    // Named once, after the event, however often it is looked for.
    QCoreApplication::processEvents();
    // A forced repaint looks for the picture again; the report list must still name it only once.
    face->kbdFon()->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(missingReports.join('|').toStdString(), "KxNxF");
    // A file added later shows at the next paint; keys at their next cut.
    writeKeyboards(missingDir.path());
    face->UpdKeyImgs();
    const QImage later = shot();
    // After the file is written, both the canvas and the recut f key use it.
    EXPECT_EQ(designPixel(later, 1435, 695), gapColour(KxNxF));
    EXPECT_EQ(designPixel(later, 285 + 92, 1200 + 70), keyColour(KxNxF, kFKey));
}

// Mouse events through the face's window, so Qt routes them as it does for a user.
class FaceMouse : public FaceFixture {
protected:
    void SetUp() override {
        FaceFixture::SetUp();
        face->show();
        // Waiting for exposure gives the window its native handle and geometry before any event is
        // sent.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(face.get()));
        win = face->windowHandle();
    }
    QWindow* win = nullptr;
};

TEST_F(FaceMouse, a_press_anywhere_on_a_key_reaches_that_key_and_only_keys) {
    struct Row {
        const char* name;
        QPoint at;
        Qt::MouseButton button;
        std::vector<int> want;
    };
    // Points are window pixels at the 0.3 layout: key 0 starts at (438,360); ENTER spans x 367–421
    // and y 291–401, so y 375 is its lower half; and x 430 falls between ENTER's right edge and
    // key 0's left, hitting no key.
    const Row rows[] = {
        {"key0_top_left_pixel", {438, 360}, Qt::LeftButton, {0}},
        {"enter_lower_half", {390, 375}, Qt::LeftButton, {30}},
        {"gap_between_keys", {430, 380}, Qt::LeftButton, {}},
        {"right_button_presses_too", {445, 230}, Qt::RightButton, {4}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        face->downs.clear();
        face->ups.clear();
        // Press and release go to the same point, so downs and ups must match exactly; an empty
        // want means neither reached a key.
        QTest::mousePress(win, r.button, {}, r.at);
        QTest::mouseRelease(win, r.button, {}, r.at);
        EXPECT_EQ(face->downs, r.want);
        EXPECT_EQ(face->ups, r.want);
    }
}

TEST_F(FaceMouse, a_release_after_dragging_off_the_key_goes_to_the_key) {
    const QPoint seven(438 + 20, 153 + 20);
    const QPoint display(100, 60);
    QTest::mousePress(win, Qt::LeftButton, {}, seven);
    EXPECT_TRUE(face->Key(7)->down);
    // The release lands over the display, yet key 7 still receives it and clears down, because the
    // pressed widget keeps the mouse until release.
    QTest::mouseMove(win, display);
    QTest::mouseRelease(win, Qt::LeftButton, {}, display);
    EXPECT_EQ(face->downs, std::vector<int>{7});
    EXPECT_EQ(face->ups, std::vector<int>{7});
    EXPECT_FALSE(face->Key(7)->down);
}

TEST_F(FaceMouse, a_double_click_is_two_presses) {
    const QPoint five(508 + 20, 222 + 20);
    // Whatever events mouseDClick sends must reach key 5 as exactly two presses and two releases.
    QTest::mouseDClick(win, Qt::LeftButton, {}, five);
    EXPECT_EQ(face->downs, (std::vector<int>{5, 5}));
    EXPECT_EQ(face->ups, (std::vector<int>{5, 5}));
}

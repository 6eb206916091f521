/*
 * Checks what UpdateDisplay does with engine state: which annunciators and whether kbdFon show,
 * the display colour taken from iDspBrth, the display width taken from nDigits, what the off and
 * run states skip, and that sequence texts fit. A CountingMemory replaces the engine's objMem, so
 * a test can see whether a refresh also asked the memory view to update. Each case sets static
 * Calculator, Settings_Vars and Global_Variables fields, then calls UpdateDisplay and reads the
 * widgets.
 */
#include "tests/gui/support/FaceFixture.h"

#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "engine/DisplayColor.h"

using namespace FaceTest;

namespace {

struct CountingMemory : Tarvo::MemoryServices {
    void UpdValues() override { ++calls; }
    int calls = 0;
};

// One input state for UpdateDisplay and the visibility expected from it.
struct StateRow {
    const char* name;
    std::string lastFn;
    std::string lblSeq;
    bool user;
    bool prgMode;
    bool hilight;
    std::string angle;
    // USER, F, G, PRGM shown; kbdFon shown
    bool shows[4];
    bool fon;
};

} // namespace

class FaceRefresh : public FaceFixture {
protected:
    void SetUp() override {
        FaceFixture::SetUp();
        // Installed so every memory update a refresh makes lands in this counter.
        Global_Variables::objMem = &memory;
    }
    bool shown(QWidget* w) const { return w->isVisibleTo(face.get()); }
    CountingMemory memory;
};

TEST_F(FaceRefresh, annunciators_and_highlight_follow_the_state) {
    // clang-format off
    const StateRow rows[] = {
        {"factory", "", "", false, false, true, "DEG", {false, false, false, false}, false},
        {"f_pending_lit", "42", "", false, false, true, "DEG", {false, true, false, false}, true},
        {"f_pending_unlit", "42", "", false, false, false, "DEG", {false, true, false, false}, false},
        {"g_pending", "43", "", false, false, true, "RAD", {false, false, true, false}, false},
        {"lbl_pending_shows_only_its_text", "42|21", "LBL_", false, false, true, "DEG", {false, false, false, false}, false},
        {"user_program_mode", "44", "STO_", true, true, true, "GRAD", {true, false, false, true}, false},
    };
    // clang-format on
    for (const StateRow& r : rows) {
        SCOPED_TRACE(r.name);
        // F shows for "42" whatever bHilight is, but kbdFon only with it; "42|21" shows neither F
        // nor G, only its sequence text.
        Calculator::LastFn = r.lastFn;
        Calculator::lblSeq = r.lblSeq;
        Calculator::bUser = r.user;
        Calculator::bPrgMode = r.prgMode;
        Settings_Vars::bHilight = r.hilight;
        Global_Variables::angMode = r.angle;
        face->UpdateDisplay();
        EXPECT_TRUE(shown(face->Display()));
        EXPECT_TRUE(shown(face->lblAngle()));
        EXPECT_TRUE(shown(face->lblSequence()));
        EXPECT_EQ(shown(face->lblUser()), r.shows[0]);
        EXPECT_EQ(shown(face->lblF()), r.shows[1]);
        EXPECT_EQ(shown(face->lblG()), r.shows[2]);
        EXPECT_EQ(shown(face->lblPrgm()), r.shows[3]);
        EXPECT_EQ(shown(face->kbdFon()), r.fon);
        EXPECT_EQ(face->lblAngle()->text().toStdString(), r.angle);
        EXPECT_EQ(face->lblSequence()->text().toStdString(), r.lblSeq);
        // No row sets brightness, so each gets the level-9 colour from the table below.
        EXPECT_EQ(Global_Variables::colorDsp, (Tarvo::Color{210, 230, 180}));
        EXPECT_EQ(memory.calls, 0); // memory view closed
    }
}

TEST_F(FaceRefresh, brightness_levels_give_the_cut_products) {
    // Level 9 is the full colour and level 0 exactly half; entries in between fit full × (0.5 +
    // level/18) with the fraction cut, e.g. level 1: 210 × 0.5556 = 116.67 → 116.
    const Tarvo::Color table[] = {{105, 115, 90},  {116, 127, 100}, {128, 140, 110}, {140, 153, 120},
                                  {151, 166, 130}, {163, 178, 140}, {174, 191, 150}, {186, 204, 160},
                                  {198, 217, 170}, {210, 230, 180}};
    for (int level = 0; level <= 9; ++level) {
        SCOPED_TRACE(level);
        Settings_Vars::iDspBrth = level;
        face->UpdateDisplay();
        EXPECT_EQ(Global_Variables::colorDsp, table[level]);
    }
    // Levels outside 0–9 clamp to the end entries.
    EXPECT_EQ(Tarvo::displayColor(99), (Tarvo::Color{210, 230, 180}));
    EXPECT_EQ(Tarvo::displayColor(-3), (Tarvo::Color{105, 115, 90}));
}

TEST_F(FaceRefresh, off_hides_and_darkens_and_draws_nothing_else) {
    Calculator::LastFn = "42";
    Calculator::bUser = true;
    // With bWinMem on, each refresh that draws calls UpdValues once.
    Global_Variables::bWinMem = true;
    face->UpdateDisplay();
    ASSERT_TRUE(shown(face->kbdFon()));
    ASSERT_EQ(memory.calls, 1);
    // A redraw gives the picture a new cacheKey, so an equal key later proves nothing was drawn.
    const qint64 before = face->dspPic().cacheKey();

    Global_Variables::bOFF = true;
    Calculator::dspLine = "1.00";
    // Everything is hidden and the colour drops to level 0's, but dspLine is not drawn and memory
    // is not updated.
    face->UpdateDisplay();
    for (QWidget* w : std::initializer_list<QWidget*>{face->kbdFon(), face->lblUser(), face->lblF(),
                                                      face->lblG(), face->lblAngle(), face->lblSequence(),
                                                      face->lblPrgm(), face->Display()})
        EXPECT_FALSE(shown(w)) << w->objectName().toStdString();
    EXPECT_EQ(Global_Variables::colorDsp, (Tarvo::Color{105, 115, 90}));
    EXPECT_EQ(face->dspPic().cacheKey(), before);
    EXPECT_EQ(memory.calls, 1);

    Global_Variables::bOFF = false;
    // Back on, F returns because LastFn is still "42", the picture is redrawn and memory is
    // refreshed once.
    face->UpdateDisplay();
    EXPECT_TRUE(shown(face->Display()));
    EXPECT_TRUE(shown(face->lblF()));
    EXPECT_NE(face->dspPic().cacheKey(), before);
    EXPECT_EQ(memory.calls, 2);
}

TEST_F(FaceRefresh, a_run_keeps_the_display_picture_while_annunciators_follow) {
    const qint64 before = face->dspPic().cacheKey();
    // While running, the display picture stays frozen but the G annunciator still follows "43".
    Calculator::bPrgRun = true;
    Calculator::LastFn = "43";
    face->UpdateDisplay();
    EXPECT_EQ(face->dspPic().cacheKey(), before);
    EXPECT_TRUE(shown(face->lblG()));
}

TEST_F(FaceRefresh, the_display_follows_the_digit_count_at_each_refresh) {
    // From 348 for 10 digits, 16 digits add 180 pixels, and a million digits stays at 528, the
    // 16-digit width.
    const std::pair<std::int64_t, int> rows[] = {{10, 348}, {16, 528}, {1000000, 528}};
    for (const auto& [digits, width] : rows) {
        SCOPED_TRACE(digits);
        Settings_Vars::nDigits = digits;
        face->UpdateDisplay();
        EXPECT_EQ(face->Display()->geometry(), QRect(27, 36, width, 48));
    }
}

// Every text the sequence annunciator is given fits it whole: a clipped "GTO .12_"
// hides which line is being keyed.
TEST_F(FaceRefresh, every_sequence_text_fits_its_annunciator) {
    const char* texts[] = {"STO _",   "RCL _",    "STO÷ _",   "STOx _",   "STO- _", "STO+ _", "STO^ _",
                           "RCL÷ _",  "RCLx _",   "RCL- _",   "RCL+ _",   "RCL^ _", "STO 1_", "RCL 1_",
                           "GTO _",   "GTO. ___", "GTO .1__", "GTO .12_", "GSB _",  "LBL _",  "HYP _",
                           "HYP⁻¹ _", "FIX_",     "SCI_",     "ENG_",     "SF_",    "CF_",    "FS?_"};
    // Laid out at scale 1.0, so the font metrics and the label width are in the same pixels.
    Global_Variables::scrScale = 1.0;
    face->UpdateLayout();
    Tarvo::CustLabel* label = face->lblSequence();
    for (const char* text : texts) {
        const QString s = QString::fromUtf8(text);
        // The text's advance in the label's own font must not exceed the label's width.
        EXPECT_LE(QFontMetricsF(label->font()).horizontalAdvance(s), label->width()) << text;
    }
}

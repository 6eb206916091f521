/*
 * Checks how Global_Methods picks and plays sounds and how it reports a posted error. In the shown
 * cases, numbers 0 and 1 play click sounds at the click volume, gated by bClickSnd. Numbers 2 to 6
 * play effect sounds at the effect volume, gated by bEffSnd. The other numbers tried play
 * Error.wav at the effect volume with every switch off. The played volume is clamped to 0..100.
 * Tarvo::PostError stores a title and a message. ShowErrorMessage then writes the title to the
 * tape when bPrint is set, speaks the full text when bSpeak is set, shows a stop box and clears
 * bError.
 */
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFrame.h"
#include "engine/Settings_Vars.h"
#include "tests/support/FreshState.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <stdexcept>

namespace {

using TarvoTest::EngineTest;
using TarvoTest::Event;
using K = Event::Kind;

// One sound case: the sound number, both switches and both volumes, then the expected file and
// clamped volume.
struct SoundCase {
    const char* rule;
    std::int64_t number;
    bool clicks;
    bool effects;
    std::int64_t clickVol;
    std::int64_t effVol;
    const char* file; // nullptr: nothing plays
    std::int64_t volume;
};

// CTest lists a case by its rule, not by the bytes of the row.
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.rule; }

// Runs the same body once per SoundCase row given to INSTANTIATE_TEST_SUITE_P below.
class Sounds : public EngineTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(Sounds, plays_by_switch_and_volume) {
    const SoundCase& c = GetParam();
    Settings_Vars::bClickSnd = c.clicks;
    Settings_Vars::bEffSnd = c.effects;
    Settings_Vars::iClickVol = c.clickVol;
    Settings_Vars::iEffVol = c.effVol;
    Global_Methods::PlaySound(c.number);
    if (c.file == nullptr) {
        EXPECT_TRUE(rec.events.empty());
    } else {
        // ASSERT stops the case before events[0] is read when the count is wrong.
        ASSERT_EQ(rec.events.size(), 1u);
        EXPECT_EQ(rec.events[0], (Event{K::Sound, c.file, "", c.volume}));
    }
}

// The name generator turns each rule into the test name. Worked clamps: a click volume of 500
// plays at 100, and an effect volume of -20 plays at 0.
INSTANTIATE_TEST_SUITE_P(
    ErrorReport, Sounds,
    ::testing::Values(
        SoundCase{"click_at_click_volume", 0, true, true, 70, 30, "Click.wav", 70},
        SoundCase{"click_up_at_click_volume", 1, true, true, 70, 30, "ClickUp.wav", 70},
        SoundCase{"glass_at_effect_volume", 2, true, true, 70, 30, "Glass.wav", 30},
        SoundCase{"run_stop", 3, true, true, 70, 30, "RunStop.wav", 30},
        SoundCase{"stapler_down", 4, true, true, 70, 30, "StaplerDown.wav", 30},
        SoundCase{"swift", 5, true, true, 70, 30, "Swift.wav", 30},
        SoundCase{"type_return", 6, true, true, 70, 30, "TypeReturn.wav", 30},
        SoundCase{"error_for_minus_one", -1, true, true, 70, 30, "Error.wav", 30},
        SoundCase{"seven_is_the_error_sound", 7, true, true, 70, 30, "Error.wav", 30},
        SoundCase{"lowest_number_is_the_error_sound", std::numeric_limits<std::int64_t>::min(), true, true,
                  70, 30, "Error.wav", 30},
        SoundCase{"clicks_off_silence_the_click", 0, false, true, 70, 30, nullptr, 0},
        SoundCase{"clicks_off_silence_the_click_up", 1, false, true, 70, 30, nullptr, 0},
        SoundCase{"clicks_off_leave_effects", 2, false, true, 70, 30, "Glass.wav", 30},
        SoundCase{"effects_off_silence_effects", 6, true, false, 70, 30, nullptr, 0},
        SoundCase{"effects_off_leave_clicks", 0, true, false, 70, 30, "Click.wav", 70},
        SoundCase{"error_plays_with_every_switch_off", -1, false, false, 70, 30, "Error.wav", 30},
        SoundCase{"effect_volume_zero_mutes_the_error", -1, true, true, 70, 0, "Error.wav", 0},
        SoundCase{"volume_above_range_is_full", 0, true, true, 500, 30, "Click.wav", 100},
        SoundCase{"volume_below_range_is_silent", 4, true, true, 70, -20, "StaplerDown.wav", 0}),
    [](const auto& row) { return std::string(row.param.rule); });

// A platform whose sound cannot be loaded throws from its play call.
class BrokenSound : public TarvoTest::Recorder {
public:
    // Stands for a platform whose play call always throws, whatever file is asked for.
    void PlaySound(const std::string&, std::int64_t) override { throw std::runtime_error("no such file"); }
};

// A throwing play call for a click, an effect and the error sound must not escape. It also must
// not open a box or set bError. Installing rec again puts the fixture's recorder back.
TEST_F(EngineTest, a_sound_that_cannot_play_is_silence) {
    BrokenSound broken;
    broken.Install();
    for (std::int64_t n : {0, 2, -1}) {
        SCOPED_TRACE(n);
        EXPECT_NO_THROW(Global_Methods::PlaySound(n));
    }
    EXPECT_TRUE(broken.Boxes().empty());
    EXPECT_FALSE(Global_Variables::bError);
    rec.Install();
}

// One report case: the tape and speech switches and the exact ordered events expected.
struct ReportCase {
    const char* rule;
    bool print;
    bool speak;
    std::vector<Event> expected;
};

// The tape row carries only the title. The speech and the box carry the title and message joined
// by a newline. The order is always tape, then speech, then box.
TEST_F(EngineTest, error_report_logs_speaks_shows_and_clears) {
    const std::string text = "ERROR: 'LN' calculation\nstack-X \xE2\x89\xA4 0.0";
    // clang-format off
    const ReportCase cases[] = {
        {"box_only", false, false, {{K::StopBox, "", text, 0}}},
        {"tape_row_before_the_box", true, false, {{K::TapeRow, "ERROR: 'LN' calculation", "", 0}, {K::StopBox, "", text, 0}}},
        {"speech_before_the_box", false, true, {{K::Speech, text, "", 0}, {K::StopBox, "", text, 0}}},
        {"tape_speech_box",
         true,
         true,
         {{K::TapeRow, "ERROR: 'LN' calculation", "", 0}, {K::Speech, text, "", 0}, {K::StopBox, "", text, 0}}},
    };
    // clang-format on
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.rule);
        rec.Clear();
        Global_Variables::bPrint = c.print;
        Settings_Vars::bSpeak = c.speak;
        Tarvo::PostError("ERROR: 'LN' calculation", "stack-X \xE2\x89\xA4 0.0");
        Global_Methods::ShowErrorMessage();
        EXPECT_EQ(rec.events, c.expected);
        // The report clears the flag but keeps both texts for later display.
        EXPECT_FALSE(Global_Variables::bError);
        EXPECT_EQ(Global_Variables::errTitle, "ERROR: 'LN' calculation");
        EXPECT_EQ(Global_Variables::errMsg, "stack-X \xE2\x89\xA4 0.0");
    }
}

// Setting bError again without posting shows the same box as before. With both texts cleared, the
// box shows only the joining newline and the tape row is empty.
TEST_F(EngineTest, error_report_flag_alone_shows_the_last_texts) {
    Tarvo::PostError("ERROR: 'STO\xC3\xB7' operation", "Division by 0.0");
    Global_Methods::ShowErrorMessage();
    Global_Variables::bError = true;
    Global_Methods::ShowErrorMessage();
    const auto boxes = rec.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], boxes[0]);
    EXPECT_EQ(boxes[1].second, "ERROR: 'STO\xC3\xB7' operation\nDivision by 0.0");

    rec.Clear();
    Global_Variables::errTitle.clear();
    Global_Variables::errMsg.clear();
    Global_Variables::bPrint = true;
    Global_Methods::ShowErrorMessage();
    EXPECT_EQ(rec.events, (std::vector<Event>{{K::TapeRow, "", "", 0}, {K::StopBox, "", "\n", 0}}));
}

} // namespace

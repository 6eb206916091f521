// The key driver on the stand-in face, whose journal shows each drawing step in order. The
// rules it shares with the real face run in KeyRulesTest.
#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "tests/gui/FakeFace.h"
#include "tests/support/FreshState.h"
#include "tests/support/KeyIndex.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace C = Calculator;
namespace G = Global_Variables;
using Log = std::vector<std::string>;

// KeyIndex of the keys the tests press.
using TarvoTest::keyIndex;
// Indices of the keys pressed here; the journal entries below show ENTER at 30 and ← at 29.
constexpr int kSst = keyIndex("SST"), kRS = keyIndex("R/S"), kBack = keyIndex("←"),
              kEnter = keyIndex("ENTER"), kOn = keyIndex("ON"), kF = keyIndex("f"), kG = keyIndex("g"),
              kSto = keyIndex("STO"), kRcl = keyIndex("RCL");

// Press sends a down and then an up straight to the driver, with no widget. Logged and Count
// search the face's journal, and Tick runs one run-timer tick by hand.
class KeyDriverTest : public TarvoTest::FakeFaceTest {
protected:
    void Press(int index) {
        face.driver.kbdDown(index);
        face.driver.kbdUp(index);
    }
    // Writes the steps into PrgLst starting at program line from, which is 1 by default.
    void Store(const std::vector<std::string>& steps, std::size_t from = 1) {
        for (std::size_t i = 0; i < steps.size(); ++i) C::PrgLst[from + i] = steps[i];
    }
    bool Logged(const std::string& entry) const { return std::ranges::find(log, entry) != log.end(); }
    std::ptrdiff_t Count(const std::string& entry) const { return std::ranges::count(log, entry); }
    void Tick() { face.driver.RSTimer_Action(); }
};

TEST_F(KeyDriverTest, while_off_keys_only_click_and_on_comes_back_with_the_prefix_kept) {
    QSignalSpy power(&face.driver, &Tarvo::KeyDriver::powerChanged);
    Press(kSto);
    Press(kOn);
    ASSERT_TRUE(G::bOFF);
    // Switching off emits powerChanged(false) once.
    ASSERT_EQ(power.count(), 1);
    EXPECT_FALSE(power.at(0).at(0).toBool());
    log.clear();
    Press(5);
    // While off, a key only clicks, draws its release and updates: there is no down entry and no
    // digit.
    EXPECT_EQ(log, (Log{"sound Click.wav", "up 5", "update"}));
    EXPECT_EQ(C::Stk[1], 0);
    Settings_Vars::bSpeak = true;
    Press(kOn);
    EXPECT_FALSE(G::bOFF);
    EXPECT_TRUE(power.at(1).at(0).toBool());
    EXPECT_EQ(rec.Spoken(), std::vector<std::string>{"ON"});
    // Back on, speech says ON and the STO prefix ("44") is still pending, so the next press of key
    // 5 completes it and clears LastFn.
    EXPECT_EQ(C::LastFn, "44");
    Press(5);
    EXPECT_EQ(C::StoReg[5], 0);
    EXPECT_EQ(C::LastFn, "");
}

TEST_F(KeyDriverTest, a_press_clicks_clears_the_sequence_text_and_draws_the_key_before_it_acts) {
    Settings_Vars::bSpeak = true;
    C::lblSeq = "STO _";
    face.driver.kbdDown(kEnter);
    // The order at a press is click, key drawn down, speech, then tape, and the pending sequence
    // text is cleared.
    EXPECT_EQ(log, (Log{"sound Click.wav", "down 30", "say Enter", "tape [ ENTER ]"}));
    EXPECT_TRUE(face.keyDown[kEnter]);
    EXPECT_EQ(C::lblSeq, "");
}

TEST_F(KeyDriverTest, keys_outside_the_keyboard_are_ignored_on_press_and_release) {
    C::LastFn = "44";
    // Indices 39, 45, -1 and 1000 give no sound, no drawing and no change to LastFn.
    for (int index : {39, 45, -1, 1000}) {
        face.driver.kbdDown(index);
        face.driver.kbdUp(index);
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(C::LastFn, "44");
}

TEST_F(KeyDriverTest, sst_in_program_mode_moves_on_at_the_release_and_logs_the_line) {
    Store({"36", "40", "20"});
    C::bPrgMode = true;
    C::prgLine = 1;
    face.driver.kbdDown(kSst);
    // The press only marks SST as pending in LastFn. The step happens at the release, which tapes
    // the new line's keys and display.
    EXPECT_EQ(C::prgLine, 1);
    EXPECT_EQ(C::LastFn, "SST");
    face.driver.kbdUp(kSst);
    EXPECT_EQ(C::prgLine, 2);
    EXPECT_EQ(C::LastFn, "");
    EXPECT_FALSE(G::buUpEvent);
    EXPECT_EQ(rec.TapeRows().back().first, C::CodeToKeySeq("40"));
    EXPECT_EQ(rec.TapeRows().back().second, C::dspLine);
    EXPECT_EQ(Count("sound ClickUp.wav"), 1);
}

TEST_F(KeyDriverTest, sst_in_run_mode_shows_the_line_while_held_then_runs_it_and_shows_x) {
    Store({"7"});
    C::prgLine = 1;
    face.driver.kbdDown(kSst);
    // Rebuilds the program-line display so it can be compared with what the press drew.
    C::DisplayPrg();
    const std::string lineShown = C::dspLine;
    EXPECT_TRUE(Logged("draw " + lineShown));
    face.driver.kbdUp(kSst);
    EXPECT_EQ(C::Stk[1], 7);
    EXPECT_EQ(C::prgLine, 2);
    C::DisplayX();
    EXPECT_NE(C::dspLine, lineShown);
}

TEST_F(KeyDriverTest, bst_prefix_and_mem_give_way_on_release) {
    struct Row {
        const char* rule;
        bool program;
        std::vector<int> shifts;
        int key;
        bool logs; // program mode logs the line again
    };
    // clang-format off
    const Row rows[] = {
        {"bst_program", true, {kG}, kSst, true},
        {"bst_run", false, {kG}, kSst, false},
        {"mem_program", true, {kG}, kRcl, true},
        {"mem_run", false, {kG}, kRcl, false},
        {"prefix_run", false, {kF}, kBack, false},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rule);
        // Resets the fixture for each row, since all rows share one test body.
        SetUp();
        Store({"36", "40"});
        C::bPrgMode = row.program;
        C::prgLine = 2;
        C::Stk[1] = 1.5;
        for (int s : row.shifts) Press(s);
        face.driver.kbdDown(row.key);
        const std::string held = C::dspLine;
        // The display drawn at the press must be in the journal. After the release it must equal
        // the plain program-line or X display, and only program-mode rows add a tape row.
        EXPECT_TRUE(Logged("draw " + held)) << "drawn on the press";
        const std::size_t rows0 = rec.TapeRows().size();
        face.driver.kbdUp(row.key);
        EXPECT_FALSE(G::buUpEvent);
        std::string after = C::dspLine;
        if (row.program) C::DisplayPrg();
        else C::DisplayX();
        EXPECT_EQ(after, C::dspLine);
        EXPECT_EQ(rec.TapeRows().size(), rows0 + (row.logs ? 1 : 0));
        EXPECT_EQ(Count("sound ClickUp.wav"), 1);
    }
}

TEST_F(KeyDriverTest, prefix_in_program_mode_only_drops_the_prefix) {
    C::bPrgMode = true;
    Press(kF);
    // f leaves "42" pending in LastFn.
    ASSERT_EQ(C::LastFn, "42");
    log.clear();
    Press(kBack);
    EXPECT_EQ(C::LastFn, "");
    // ← only drops the prefix, with no display draw and no tape entry.
    EXPECT_EQ(log, (Log{"sound Click.wav", "down 29", "up 29", "update"}));
}

// The program "1", "36", "2", "40" on lines 1 to 4, run by R/S from line 0.
class RunTimers : public KeyDriverTest {
protected:
    // Starts the run with R/S at the chosen speed, then stops the run timer so each tick is driven
    // by hand. It clears the journal and the recorder so the checks see only the run.
    void StartRun(std::vector<std::string> steps, bool fast) {
        Store(steps);
        Settings_Vars::bFast = fast;
        Press(kRS);
        ASSERT_TRUE(C::bPrgRun);
        ASSERT_TRUE(Logged("draw " + std::string(Tarvo::kRunningText)));
        ASSERT_TRUE(face.runTimer.isActive());
        face.runTimer.stop(); // ticks are called by hand
        log.clear();
        rec.Clear();
    }
    std::vector<std::string> TapeKeys() const {
        std::vector<std::string> keys;
        for (const auto& [k, d] : rec.TapeRows()) keys.push_back(k);
        return keys;
    }
    // A stopped run ends the journal with the STOP tape row, the Glass sound, one timer stop and
    // an update, with the display visible.
    void ExpectStopped() {
        EXPECT_FALSE(C::bPrgRun);
        EXPECT_TRUE(face.visible);
        const Log tail = {"tape →STOP", "sound Glass.wav", "run timer off", "update"};
        ASSERT_GE(log.size(), tail.size());
        EXPECT_EQ(Log(log.end() - static_cast<std::ptrdiff_t>(tail.size()), log.end()), tail);
        EXPECT_EQ(Count("run timer off"), 1);
    }
};

TEST_F(RunTimers, four_steps_at_normal_speed_take_six_ticks_and_blink) {
    StartRun({"1", "36", "2", "40"}, false);
    for (int i = 0; i < 5; ++i) {
        Tick();
        // The display blinks: hidden after ticks 1, 3 and 5, visible after ticks 2 and 4.
        EXPECT_EQ(face.visible, i % 2 == 1) << "tick " << i + 1;
        EXPECT_FALSE(Logged("run timer off"));
    }
    EXPECT_FALSE(C::bPrgRun) << "the empty line 5 ended the program";
    // prgLine is back at 0 after five ticks, but only the sixth tick stops the timer; X ends as 1
    // + 2 = 3.
    EXPECT_EQ(C::prgLine, 0);
    Tick();
    ExpectStopped();
    EXPECT_EQ(C::Stk[1], 3);
    EXPECT_EQ(TapeKeys(), (std::vector<std::string>{"001-1", "002-36", "", "[ ENTER ]", "003-2", "004-40", "",
                                                    "[ + ] =", "→STOP"}));
}

TEST_F(RunTimers, four_steps_at_fast_speed_take_two_ticks) {
    StartRun({"1", "36", "2", "40"}, true);
    Tick();
    EXPECT_FALSE(C::bPrgRun);
    // At fast speed one tick runs all four steps and leaves no chain pending.
    EXPECT_FALSE(face.driver.chainPending());
    EXPECT_EQ(C::Stk[1], 3);
    Tick();
    ExpectStopped();
}

TEST_F(RunTimers, division_by_zero_stops_the_run_and_waits_for_a_release) {
    for (bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast" : "normal");
        SetUp();
        StartRun({"1", "36", "0", "10", "5"}, fast);
        int ticks = 0;
        while (!Logged("run timer off") && ticks < 20) {
            Tick();
            ++ticks;
        }
        // The error ends the run after five ticks at normal speed and two at fast speed. The final
        // step 5 never runs, and only the fast run tapes [ R/S ].
        EXPECT_EQ(ticks, fast ? 2 : 5);
        ExpectStopped();
        EXPECT_NE(C::Stk[1], 5) << "no step after the error";
        EXPECT_EQ(std::ranges::count(TapeKeys(), "[ R/S ]"), fast ? 1 : 0);
        EXPECT_TRUE(G::bError);
        // The error box waits for the next key: there is none while the run stops, and one after
        // ENTER.
        EXPECT_TRUE(rec.Boxes().empty());
        Press(kEnter);
        EXPECT_EQ(rec.Boxes().size(), 1u);
    }
}

TEST_F(RunTimers, pse_holds_x_for_the_pause_then_runs_on) {
    for (bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast" : "normal");
        SetUp();
        StartRun({"1", "42|31", "2"}, fast);
        Tick();
        // The PSE is reached after two ticks at normal speed and one at fast speed.
        if (!fast) Tick();
        ASSERT_TRUE(C::bPause);
        EXPECT_TRUE(face.visible);
        EXPECT_TRUE(face.pauseTimer.isActive());
        EXPECT_EQ(Count("sound Glass.wav"), 1);
        C::DisplayX();
        EXPECT_TRUE(Logged("draw " + C::dspLine)) << "X shown during the pause";
        log.clear();
        Tick();
        // Ticks during a pause log nothing and do not blink the display. PSETimer_Action then ends
        // the pause and redraws the running text.
        EXPECT_TRUE(log.empty()) << "ticks do nothing during a pause";
        EXPECT_TRUE(face.visible);
        face.driver.PSETimer_Action();
        EXPECT_FALSE(C::bPause);
        EXPECT_EQ(log.back(), "draw " + std::string(Tarvo::kRunningText));
        Tick();
        EXPECT_EQ(C::Stk[1], 2) << "the step after PSE";
        face.pauseTimer.stop();
    }
}

TEST_F(RunTimers, a_key_during_a_pause_stops_the_run_after_the_pause) {
    StartRun({"1", "42|31", "2"}, true);
    Tick();
    ASSERT_TRUE(C::bPause);
    // A key during the pause clears bPrgRun, but the pause still runs out. The tick after it stops
    // the run, so step 2 never runs.
    Press(5);
    EXPECT_FALSE(C::bPrgRun);
    EXPECT_TRUE(C::bPause);
    face.driver.PSETimer_Action();
    Tick();
    ExpectStopped();
    EXPECT_NE(C::Stk[1], 2);
}

TEST_F(RunTimers, a_skip_from_line_999_stops_the_run_at_1001) {
    for (bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast" : "normal");
        SetUp();
        C::PrgLst[999] = "43|40"; // x=0? fails for X = 1 and skips
        C::Stk[1] = 1;
        Settings_Vars::bFast = fast;
        C::prgLine = 999;
        C::bPrgRun = true;
        Tick();
        EXPECT_EQ(C::prgLine, 1001);
        Tick();
        ExpectStopped();
        EXPECT_EQ(C::prgLine, 1001);
    }
}

TEST_F(RunTimers, a_fast_tick_on_an_endless_program_returns_and_chains_slices) {
    // The two steps form an endless program, so a fast tick returns with a chain of slices pending
    // instead of running on.
    StartRun({"42|21|1", "22|1"}, true);
    Tick();
    EXPECT_TRUE(C::bPrgRun);
    EXPECT_TRUE(face.driver.chainPending());
    face.driver.runSlice();
    EXPECT_TRUE(face.driver.chainPending());
    Tick(); // during a chain a tick blinks and tests only
    EXPECT_TRUE(face.driver.chainPending());
    // A key stops the run; the next slice then drops the chain, and the tick after that stops the
    // timer.
    Press(5);
    EXPECT_FALSE(C::bPrgRun);
    face.driver.runSlice();
    EXPECT_FALSE(face.driver.chainPending());
    Tick();
    ExpectStopped();
}

TEST_F(RunTimers, ticks_and_slices_from_an_open_error_box_leave_the_work_to_the_next_tick) {
    StartRun({"1", "2", "3", "4"}, false);
    G::bError = true; // a report left by an earlier key, shown at this release
    G::errTitle = "ERROR: test";
    // Ticks and slices that arrive while the error box is open must change neither the blinking
    // nor the line, and must not stop the timer.
    rec.whileBoxOpen = [this] {
        const bool visible = face.visible;
        const std::int64_t line = C::prgLine;
        Tick();
        face.driver.runSlice();
        EXPECT_EQ(face.visible, visible);
        EXPECT_EQ(C::prgLine, line);
        EXPECT_FALSE(Logged("run timer off"));
    };
    face.driver.kbdUp(5);
    EXPECT_EQ(rec.Boxes().size(), 1u);
    rec.whileBoxOpen = nullptr;
    Tick();
    EXPECT_EQ(C::Stk[1], 1);
}

TEST_F(RunTimers, speed_is_read_at_each_tick) {
    StartRun({"42|21|1", "1", "22|1"}, true);
    Tick();
    ASSERT_TRUE(face.driver.chainPending());
    // Turning fast speed off mid-chain ends the chain at the next slice, and the next tick carries
    // the run on at normal speed.
    Settings_Vars::bFast = false;
    face.driver.runSlice();
    EXPECT_FALSE(face.driver.chainPending()) << "the chain ends when fast speed is switched off";
    const std::int64_t line = C::prgLine;
    Tick();
    EXPECT_NE(C::prgLine, line);
    EXPECT_TRUE(C::bPrgRun);
}

TEST_F(RunTimers, prgstart_logs_and_ends_the_entry_then_shows_the_running_text) {
    C::Key0_9("1");
    C::Key0_9("2");
    face.driver.PrgStart();
    // PrgStart first tapes an empty key with the entered 12 and ends digit entry. Only then does
    // it draw the running text and start the timer.
    EXPECT_EQ(rec.TapeRows().front(), (std::pair<std::string, std::string>{"", Global_Methods::Display(12)}));
    EXPECT_FALSE(C::bEdit);
    EXPECT_TRUE(C::bPrgRun);
    EXPECT_TRUE(face.runTimer.isActive());
    EXPECT_EQ(log, (Log{"tape ", "draw " + std::string(Tarvo::kRunningText), "run timer on"}));
    // Stops what PrgStart started, so the run does not outlive the test.
    face.runTimer.stop();
    C::bPrgRun = false;
}

} // namespace

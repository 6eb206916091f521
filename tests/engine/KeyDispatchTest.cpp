/*
 * Tests how key codes become prefixes, stored steps, run steps and requests to the face. Each
 * sequence goes through Tarvo::DispatchKey by way of Keys. The KeyDispatch fixture seeds a known
 * state with Start and captures the visible results with Take. In run mode, a key that completes a
 * step must leave the same Snapshot as AsStep, which runs that step text through ExecuteCommand
 * from a fresh fixture. RunStart adds labels so the tests can watch keys that jump and start a
 * run.
 */
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/KeyDispatch.h"
#include "engine/Settings_Vars.h"
#include "engine/StepDispatch.h"
#include "tests/support/FreshState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tarvo::FaceStep;
using TarvoTest::EngineTest;
namespace C = Calculator;
namespace G = Global_Variables;
using Rows = std::vector<std::pair<std::string, std::string>>;

// Start turns this into bPrgMode and decides whether tape printing is on: it is on only for Run.
enum class Mode { Run, Program };

// Presses keys as the face does after its run and power checks: the sequence
// text cleared, then the dispatch. Returns what the last key asks of the face.
FaceStep Keys(const std::vector<int>& codes) {
    // An empty list returns None; the results of all keys but the last are thrown away.
    FaceStep last = FaceStep::None;
    for (int code : codes) {
        // Keys clears the sequence text before each key, so lblSeq afterwards shows only what the
        // last key wrote.
        C::lblSeq.clear();
        last = Tarvo::DispatchKey(code);
    }
    return last;
}

// Values every key can visibly change, so that two roads can be compared.
struct Snapshot {
    // The defaulted operator== compares every member. A difference in the stack, registers, flags,
    // modes, error state or the tape rows after the skipped ones fails the comparison.
    std::array<double, C::kStackSize> stk;
    std::array<double, C::kRegisterCount> reg;
    std::array<bool, C::kFlagCount> flags;
    std::string angMode, fixMode;
    std::int64_t nDecs;
    bool error;
    std::string errTitle;
    Rows tape;
    bool operator==(const Snapshot&) const = default;
};

class KeyDispatch : public EngineTest {
protected:
    // The stack starts at 0,2,3,4,5 and register i holds 6+i. With distinct values, a store or
    // recall on the wrong register or stack level shows up in the Snapshot. rec.Clear makes the
    // spoken phrases and tape rows belong only to what runs next.
    void Start(Mode mode, bool user, const std::string& lastFn) {
        C::Stk = {0, 2, 3, 4, 5};
        for (int i = 0; i < C::kRegisterCount; ++i) C::StoReg[i] = 6 + i;
        C::bPrgMode = mode == Mode::Program;
        C::bUser = user;
        C::prgLine = 0;
        C::LastFn = lastFn;
        C::parVal.clear();
        C::lblSeq.clear();
        G::bPrint = mode == Mode::Run;
        Settings_Vars::bSpeak = true;
        rec.Clear();
    }
    // Drops the first skipRows tape rows. std::min keeps the erase inside the tape: with skipRows
    // 1 and an empty tape, nothing is erased.
    Snapshot Take(std::size_t skipRows) const {
        Rows tape = rec.TapeRows();
        tape.erase(tape.begin(), tape.begin() + static_cast<std::ptrdiff_t>(std::min(skipRows, tape.size())));
        return {C::Stk,    C::StoReg,   C::bFlag, G::angMode, Settings_Vars::fixMode, Settings_Vars::nDecs,
                G::bError, G::errTitle, tape};
    }
    // The same start state with the step run by the step runner, less its own step row.
    Snapshot AsStep(bool user, const std::string& step) {
        // Resets the whole fixture, so whatever the caller needs from the key-pressed state must
        // be taken before this call.
        TearDown();
        SetUp();
        Start(Mode::Run, user, "");
        C::PrgLst[1] = step;
        C::prgLine = 1;
        C::ExecuteCommand();
        return Take(1);
    }
};

// lastFn is the pending prefix before the keys and lastFnAfter the one after them. seq and parVal
// are the lblSeq and parVal expected after the last key, and phrases lists every phrase spoken
// across all the keys, in order.
struct PrefixRow {
    const char* rule;
    Mode mode;
    bool user;
    const char* lastFn;
    std::vector<int> keys;
    const char* step; // program mode: stored on line 1; run mode: runs as this step; "": none
    const char* lastFnAfter;
    const char* seq;
    const char* parVal;
    std::vector<std::string> phrases;
};

// clang-format off
const PrefixRow kPrefixRows[] = {
    {"f_twice_leaves_no_prefix", Mode::Run, false, "", {42, 42}, "", "", "", "", {"F functions", "F functions"}},
    {"g_after_f_leaves_g", Mode::Program, false, "", {42, 43}, "", "43", "", "", {"F functions", "G functions"}},
    {"f_digit_is_its_function", Mode::Run, false, "", {42, 3}, "42|3", "", "", "", {"F functions", "To Radians"}},
    {"f_digit_stored", Mode::Program, false, "", {42, 6}, "42|6", "", "", "", {"F functions", "Increment and Skip if grater"}},
    {"fix_waits_for_its_digit", Mode::Run, false, "", {42, 7}, "", "42|7", "FIX_", "", {"F functions", "Set Fix format"}},
    {"fix_with_digit", Mode::Run, false, "", {42, 7, 3}, "42|7|3", "", "", "", {"F functions", "Set Fix format", "with 3 decimals"}},
    {"eng_with_digit_stored", Mode::Program, false, "", {42, 9, 2}, "42|9|2", "", "", "", {"F functions", "Set Engineering format", "with 2 digits"}},
    {"fs_waits_for_its_digit", Mode::Run, false, "", {43, 6}, "", "43|6", "FS?_", "", {"G functions", "Is Flag Set?"}},
    {"sf_with_digit", Mode::Run, false, "", {43, 4, 2}, "43|4|2", "", "", "", {"G functions", "Set Flag", "2"}},
    {"g_7_to_9_stored", Mode::Program, false, "", {43, 9}, "43|9", "", "", "", {"G functions", "Set Gradians mode"}},
    {"sto_waits", Mode::Run, false, "", {44}, "", "44", "STO _", "", {"Store "}},
    {"sto_digit", Mode::Run, false, "", {44, 3}, "44|3", "", "", "", {"Store ", "3"}},
    {"sto_point_waits", Mode::Run, false, "", {44, 48}, "", "44|48", "STO 1_", "", {"Store ", "point"}},
    {"sto_point_digit", Mode::Program, false, "", {44, 48, 3}, "44|48|3", "", "", "", {"Store ", "point", "3"}},
    {"sto_divide_waits", Mode::Run, false, "", {44, 10}, "", "44|10", "STO÷ _", "", {"Store ", "Divide"}},
    {"sto_divide_digit", Mode::Run, false, "", {44, 10, 3}, "44|10|3", "", "", "", {"Store ", "Divide", "3"}},
    {"sto_divide_digit_stored", Mode::Program, false, "", {44, 10, 3}, "44|10|3", "", "", "", {"Store ", "Divide", "3"}},
    {"sto_divide_indirect_stored", Mode::Program, false, "", {44, 10, 24}, "44|10|24", "", "", "", {"Store ", "Divide", " Indirect Index register"}},
    {"sto_power_index", Mode::Run, false, "", {44, 14, 25}, "44|14|25", "", "", "", {"Store ", "Raise to", " Index register"}},
    {"sto_power_waits", Mode::Run, false, "", {44, 14}, "", "44|14", "STO^ _", "14", {"Store ", "Raise to"}},
    {"sto_times_plus_minus_texts", Mode::Run, false, "45", {30}, "", "45|30", "RCL- _", "", {"Minus"}},
    {"sto_indirect", Mode::Program, false, "44", {24}, "44|24", "", "", "", {" Indirect Index register"}},
    {"sto_enter_stores_the_seed", Mode::Run, false, "", {44, 36}, "44|36", "", "", "", {"Store ", "Store Seed"}},
    {"sto_divide_enter_is_enter", Mode::Run, false, "", {44, 10, 36}, "36", "36", "", "", {"Store ", "Divide", "Enter"}},
    {"sto_sin_drops_the_prefix", Mode::Run, false, "", {44, 23}, "23", "", "", "", {"Store ", "Sine"}},
    {"rcl_g_lights_nothing", Mode::Run, false, "", {45, 43}, "", "45|43", "", "", {"Recall ", "G functions"}},
    {"rcl_g_digit_recalls", Mode::Run, false, "", {45, 43, 5}, "45|5", "", "", "", {"Recall ", "G functions", "5"}},
    {"rcl_g_digit_stored", Mode::Program, false, "", {45, 43, 5}, "45|43|5", "", "", "", {"Recall ", "G functions", "5"}},
    {"rcl_g_enter_is_enter", Mode::Run, false, "", {45, 43, 36}, "36", "36", "", "", {"Recall ", "G functions", "Enter"}},
    {"rcl_g_cos_is_rcl_indirect", Mode::Program, false, "", {45, 43, 24}, "45|24", "", "", "", {"Recall ", "G functions", " Indirect Index register"}},
    {"rcl_sum", Mode::Run, false, "", {45, 49}, "45|49", "49", "", "", {"Recall ", "Sum"}},
    {"rcl_point_digit", Mode::Run, false, "", {45, 48, 2}, "45|48|2", "", "", "", {"Recall ", "point", "2"}},
    {"rcl_seed", Mode::Run, false, "45", {36}, "45|36", "", "", "", {"Recall Seed"}},
    {"gto_waits", Mode::Run, false, "", {22}, "", "22", "GTO _", "", {"Go to "}},
    {"gto_digit_stored", Mode::Program, false, "", {22, 3}, "22|3", "", "", "", {"Go to ", " Label 3"}},
    {"gto_letter_stored", Mode::Program, false, "", {22, 15}, "22|15", "", "", "", {"Go to ", " Label E"}},
    {"gto_index", Mode::Program, false, "", {22, 25}, "22|25", "", "", "", {"Go to ", " Index register"}},
    {"gto_point_index_is_gto_index", Mode::Program, false, "", {22, 48, 25}, "22|25", "", "", "", {"Go to ", "point", " Index register"}},
    {"gto_point_waits", Mode::Run, false, "", {22, 48}, "", "22|48", "GTO. ___", "", {"Go to ", "point"}},
    {"gto_point_first_digit", Mode::Run, false, "", {22, 48, 1}, "", "22|48", "GTO .1__", "1", {"Go to ", "point", "1"}},
    {"gto_point_second_digit", Mode::Program, false, "", {22, 48, 1, 2}, "", "22|48", "GTO .12_", "12", {"Go to ", "point", "1", "2"}},
    {"gsb_waits", Mode::Run, false, "", {32}, "", "32", "GSB _", "", {"Go Subroutine "}},
    {"gsb_digit_stored", Mode::Program, false, "", {32, 4}, "32|4", "", "", "", {"Go Subroutine ", "4"}},
    {"gsb_letter_stored", Mode::Program, false, "", {32, 12}, "32|12", "", "", "", {"Go Subroutine ", " B"}},
    {"gsb_index", Mode::Program, false, "", {32, 25}, "32|25", "", "", "", {"Go Subroutine ", " Index register"}},
    {"lbl_waits", Mode::Run, false, "", {42, 21}, "", "42|21", "LBL _", "", {"F functions", " Label"}},
    {"lbl_digit_stored", Mode::Program, false, "", {42, 21, 4}, "42|21|4", "", "", "", {"F functions", " Label", "4"}},
    {"lbl_letter_stored", Mode::Program, false, "", {42, 21, 11}, "42|21|11", "", "", "", {"F functions", " Label", " A"}},
    {"lbl_letter_in_run_mode_only_labels", Mode::Run, false, "", {42, 21, 13}, "42|21|13", "", "", "", {"F functions", " Label", " C"}},
    {"hyp_waits", Mode::Run, false, "", {42, 22}, "", "42|22", "HYP _", "", {"F functions", "Hyperbolic"}},
    {"hyp_sin", Mode::Run, false, "", {42, 22, 23}, "42|22|23", "", "", "", {"F functions", "Hyperbolic", " Sine"}},
    {"inverse_hyp_waits", Mode::Run, false, "", {43, 22}, "", "43|22", "HYP⁻¹ _", "", {"G functions", "Inverse Hyperbolic"}},
    {"inverse_hyp_tan_stored", Mode::Program, false, "", {43, 22, 25}, "43|22|25", "", "", "", {"G functions", "Inverse Hyperbolic", " Tangent"}},
    {"letter_writes_its_code_first", Mode::Run, false, "44", {12}, "12", "", "", "", {"Exponential"}},
    {"f_letter_runs_a_label_in_program_mode", Mode::Program, false, "", {42, 11}, "32|11", "", "", "", {"F functions", "Run Label A"}},
    {"user_letter_stored_as_gsb", Mode::Program, true, "", {11}, "32|11", "", "", "", {"Run Label A"}},
    {"user_f_letter_is_the_function", Mode::Run, true, "", {42, 11}, "11", "", "", "", {"F functions", "Square Root"}},
    {"user_e_phrase_keeps_two_blanks", Mode::Program, true, "", {15}, "32|15", "", "", "", {"Run Label  E"}},
    {"rs_stored_in_program_mode", Mode::Program, false, "", {31}, "31", "", "", "", {"Program Stop"}},
    {"pause", Mode::Program, false, "42", {31}, "42|31", "", "", "", {"Pause"}},
    {"sigma_mark_is_no_prefix", Mode::Run, false, "49", {5}, "5", "49", "", "", {"5"}},
    {"f_divide", Mode::Program, false, "42", {10}, "42|10", "", "", "", {"X less or equal than Y?"}},
    {"g_plus", Mode::Run, false, "43", {40}, "43|40", "", "", "", {"X equal 0?"}},
    {"clear_display", Mode::Program, false, "43", {35}, "43|35", "", "", "", {"Clear Display"}},
};
// clang-format on

TEST_F(KeyDispatch, each_prefix_family_waits_completes_or_drops_as_listed) {
    // Rows share one fixture, so each row tears down and sets up again before Start and does not
    // inherit the previous row's program or registers.
    for (const PrefixRow& row : kPrefixRows) {
        SCOPED_TRACE(row.rule);
        TearDown();
        SetUp();
        Start(row.mode, row.user, row.lastFn);
        // Start sets prgLine to 0. A program-mode row that stores nothing must leave it there.
        const std::int64_t startLine = C::prgLine;

        const FaceStep face = Keys(row.keys);

        // None of these sequences asks the face to draw, run or switch power.
        EXPECT_EQ(face, FaceStep::None);
        EXPECT_EQ(C::LastFn, row.lastFnAfter);
        EXPECT_EQ(C::lblSeq, row.seq);
        EXPECT_EQ(C::parVal, row.parVal);
        EXPECT_EQ(rec.Spoken(), row.phrases);
        const std::string step = row.step;
        if (row.mode == Mode::Program) {
            EXPECT_EQ(C::PrgLst[1], step);
            EXPECT_EQ(C::prgLine, step.empty() ? startLine : 1);
        } else if (!step.empty()) {
            // Taken before AsStep, because AsStep resets the engine state it would read.
            const Snapshot byKeys = Take(0);
            EXPECT_EQ(byKeys, AsStep(row.user, step));
        } else {
            // A run-mode key that only waits or drops its prefix writes no tape row.
            EXPECT_TRUE(rec.TapeRows().empty());
        }
    }
}

TEST_F(KeyDispatch, every_step_the_keyboard_forms_is_one_the_runner_runs) {
    // The pending texts that a row matching on a prefix beginning with 44 or 45 can meet: the bare
    // prefix and each operator or point mark after it. RCL also has the 43 mark, as in
    // rcl_g_digit_stored.
    const std::vector<std::string> sto = {"44", "44|10", "44|20", "44|30", "44|40", "44|14", "44|48"};
    const std::vector<std::string> rcl = {"45",    "45|10", "45|20", "45|30",
                                          "45|40", "45|14", "45|48", "45|43"};
    int checked = 0;
    for (const Tarvo::DispatchRow& row : Tarvo::DispatchRows()) {
        if (row.does != Tarvo::KeyDoes::Step) continue;
        // Rows that match one pending text exactly are checked under that text only.
        std::vector<std::string> pendings = {std::string(row.pending)};
        if (row.test == Tarvo::PendingTest::Begins && row.pending == "44") pendings = sto;
        if (row.test == Tarvo::PendingTest::Begins && row.pending == "45") pendings = rcl;
        if (row.test == Tarvo::PendingTest::Begins && row.pending == "22") pendings = {"22", "22|48"};
        std::vector<int> codes = {row.key};
        // A row for any digit is checked once for each of the ten digit codes.
        if (row.key == Tarvo::kAnyDigit) codes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        for (const std::string& pending : pendings) {
            for (int code : codes) {
                C::LastFn = pending;
                // The step text is built from the row's template and the key code, the same way
                // dispatch would build it under this pending prefix.
                const std::string step = Tarvo::FillText(row.text, code);
                SCOPED_TRACE(pending + " + " + std::to_string(code) + " -> " + step);
                // Every formed text must be one that MatchStep classifies as runnable, so a step a
                // key stores can never be refused later when it runs.
                EXPECT_EQ(Tarvo::MatchStep(step).kind, Tarvo::StepKind::Run);
                ++checked;
            }
        }
    }
    // The floor stops the test from passing with nothing checked, for example if a filter above
    // skipped every row.
    EXPECT_GT(checked, 150);
}

TEST_F(KeyDispatch, gto_point_takes_three_digits_in_both_modes_and_stores_nothing) {
    for (Mode mode : {Mode::Run, Mode::Program}) {
        SCOPED_TRACE(mode == Mode::Run ? "run" : "program");
        Start(mode, false, "");
        C::PrgLst[1] = "36";
        C::PrgLst[2] = "40";
        Keys({22, 48, 1, 2, 3});
        EXPECT_EQ(C::prgLine, 123);
        EXPECT_EQ(C::PrgLst[1], "36");
        EXPECT_EQ(C::PrgLst[2], "40");
        EXPECT_TRUE(C::PrgLst[3].empty());
        EXPECT_EQ(C::LastFn, "");
        EXPECT_EQ(C::parVal, "");
    }
}

// Keys 11 to 15 leave their code in parVal even where they only set a prefix;
// GTO . must not count it as one of its digits.
TEST_F(KeyDispatch, gto_point_starts_empty_after_a_key_that_left_its_code) {
    Start(Mode::Run, false, "");
    // STO followed by key 14 leaves "14" in parVal while STO stays pending.
    Keys({44, 14});
    ASSERT_EQ(C::parVal, "14");
    // If GTO . kept "14", the 0 would have been its third digit. Instead parVal holds just "0" and
    // the display shows one digit taken.
    Keys({22, 48, 0});
    EXPECT_EQ(C::parVal, "0");
    EXPECT_EQ(C::lblSeq, "GTO .0__");
    EXPECT_EQ(C::prgLine, 0);
    Keys({5, 7});
    EXPECT_EQ(C::prgLine, 57);
}

class RunStart : public KeyDispatch {
protected:
    void SetUp() override {
        KeyDispatch::SetUp();
        Start(Mode::Run, false, "");
        C::PrgLst[5] = "42|21|3";
        C::PrgLst[7] = "42|21|11";
        C::PrgLst[9] = "42|21|4";
        C::prgLine = 2;
    }
};

TEST_F(RunStart, gsb_or_lbl_with_a_digit_jumps_without_a_return_line_and_starts) {
    EXPECT_EQ(Keys({32, 3}), FaceStep::StartRun);
    EXPECT_EQ(C::prgLine, 5);
    EXPECT_TRUE(C::GsbRtn.empty());
    EXPECT_EQ(Keys({42, 21, 4}), FaceStep::StartRun);
    EXPECT_EQ(C::prgLine, 9);
    EXPECT_TRUE(C::GsbRtn.empty());
}

TEST_F(RunStart, gsb_with_a_letter_records_the_line_it_leaves) {
    // GSB with a letter pushes the line it left, 2, before jumping to 7.
    EXPECT_EQ(Keys({32, 11}), FaceStep::StartRun);
    EXPECT_EQ(C::prgLine, 7);
    EXPECT_EQ(C::GsbRtn, std::vector<std::int64_t>{2});
}

TEST_F(RunStart, run_label_keys_follow_f_and_user) {
    EXPECT_EQ(Keys({42, 11}), FaceStep::StartRun);
    EXPECT_EQ(C::prgLine, 7);
    EXPECT_EQ(rec.Spoken(), (std::vector<std::string>{"F functions", "Run Label A"}));

    // In USER mode the letter key alone runs label A; prgLine is put back to 2 so the jump to 7 is
    // visible.
    C::bUser = true;
    C::prgLine = 2;
    EXPECT_EQ(Keys({11}), FaceStep::StartRun);
    EXPECT_EQ(C::prgLine, 7);

    C::PrgLst[12] = "42|21|14";
    EXPECT_EQ(Keys({44, 14}), FaceStep::StartRun) << "USER with STO pending runs label D";
    EXPECT_EQ(C::prgLine, 12);
}

TEST_F(RunStart, a_missing_label_posts_the_error_and_starts_nothing) {
    // There is no label 8, so GSB 8 posts an error and asks the face for nothing.
    EXPECT_EQ(Keys({32, 8}), FaceStep::None);
    EXPECT_TRUE(G::bError);
    EXPECT_EQ(G::errTitle, "ERROR: 'GTO' Label");
    // bError is cleared so the second check proves that f C sets it again on its own.
    G::bError = false;
    EXPECT_EQ(Keys({42, 13}), FaceStep::None);
    EXPECT_TRUE(G::bError);
    EXPECT_EQ(G::errTitle, "ERROR: Can't run Label 'C'.");
}

TEST_F(RunStart, lbl_with_a_letter_in_run_mode_only_labels) {
    // In run mode LBL A only labels: prgLine stays at 2 and no run starts.
    EXPECT_EQ(Keys({42, 21, 11}), FaceStep::None);
    EXPECT_EQ(C::prgLine, 2);
}

TEST_F(KeyDispatch, keys_that_act_again_on_release_leave_their_mark) {
    struct Row {
        const char* rule;
        Mode mode;
        std::vector<int> keys;
        FaceStep face;
        const char* lastFn;
        std::vector<std::string> phrases;
    };
    // clang-format off
    const Row rows[] = {
        {"sst_run_draws_the_line_now", Mode::Run, {21}, FaceStep::DrawLine, "SST", {"Step Advance"}},
        {"sst_program_waits_for_release", Mode::Program, {21}, FaceStep::None, "SST", {"Step Advance"}},
        {"bst", Mode::Program, {43, 21}, FaceStep::DrawLine, "", {"G functions", "Step Back"}},
        {"prefix_run", Mode::Run, {42, 35}, FaceStep::DrawLine, "", {"F functions", "PREFIX"}},
        {"mem", Mode::Run, {43, 45}, FaceStep::DrawLine, "", {"G functions", "Available Memory", "999 Free program lines, 20 storage registers"}},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rule);
        Start(row.mode, false, "");
        // Cleared first, so the check after Keys proves the key set the release mark.
        G::buUpEvent = false;
        // Gives SST and BST a program line to move over.
        C::PrgLst[1] = "36";
        EXPECT_EQ(Keys(row.keys), row.face);
        EXPECT_TRUE(G::buUpEvent);
        EXPECT_EQ(C::LastFn, row.lastFn);
        EXPECT_EQ(rec.Spoken(), row.phrases);
    }
}

TEST_F(KeyDispatch, prefix_in_program_mode_only_clears_the_prefix) {
    Start(Mode::Program, false, "");
    C::dspLine = "unchanged";
    // In program mode PREFIX sets no release mark and leaves the display text alone.
    EXPECT_EQ(Keys({42, 35}), FaceStep::None);
    EXPECT_EQ(C::LastFn, "");
    EXPECT_FALSE(G::buUpEvent);
    EXPECT_EQ(C::dspLine, "unchanged");
}

TEST_F(KeyDispatch, clear_program_and_back_arrow_act_in_program_mode_without_a_step) {
    Start(Mode::Program, false, "");
    C::PrgLst[1] = "36";
    C::PrgLst[2] = "40";
    C::prgLine = 2;
    Keys({35});
    EXPECT_EQ(C::PrgLst[2], "");
    EXPECT_EQ(C::PrgLst[1], "36");
    Keys({42, 33});
    EXPECT_EQ(C::PrgLst[1], "");
    EXPECT_EQ(rec.Spoken(), (std::vector<std::string>{"Delete", "F functions", "Clear Program"}));
}

TEST_F(KeyDispatch, mode_switches_speak_after_they_act) {
    Start(Mode::Run, false, "");
    Keys({43, 31});
    EXPECT_TRUE(C::bPrgMode);
    Keys({43, 31});
    Keys({42, 45});
    EXPECT_TRUE(C::bUser);
    const std::vector<std::string> said = {"G functions",      "Program Mode ON", "G functions",
                                           "Program Mode OFF", "F functions",     "User mode ON"};
    EXPECT_EQ(rec.Spoken(), said);
    // USER recuts the key pictures after it spoke.
    ASSERT_GE(rec.events.size(), 2u);
    EXPECT_EQ(rec.events[rec.events.size() - 2].kind, TarvoTest::Event::Kind::FaceKeyboards);
    EXPECT_EQ(rec.events.back().kind, TarvoTest::Event::Kind::FaceKeyImgs);
}

TEST_F(KeyDispatch, on_switches_power_or_quits_and_keeps_the_prefix) {
    // The STO prefix pending before ON is still pending after two power switches.
    Start(Mode::Run, false, "44");
    EXPECT_EQ(Keys({41}), FaceStep::Power);
    EXPECT_TRUE(G::bOFF);
    EXPECT_EQ(Keys({41}), FaceStep::Power);
    EXPECT_FALSE(G::bOFF);
    EXPECT_EQ(C::LastFn, "44");
    EXPECT_EQ(rec.Spoken(), (std::vector<std::string>{"OFF", "ON"}));

    // With bOnKeyQuit set, ON asks the face to quit and leaves bOFF as it was.
    Settings_Vars::bOnKeyQuit = true;
    rec.Clear();
    EXPECT_EQ(Keys({41}), FaceStep::Quit);
    EXPECT_FALSE(G::bOFF);
    EXPECT_EQ(rec.Spoken(), std::vector<std::string>{"Exit"});
}

TEST_F(KeyDispatch, f_on_and_g_on_end_the_entry_before_the_face_opens_anything) {
    for (int shift : {42, 43}) {
        Start(Mode::Run, false, "");
        // Starts a number entry, so the test can show that f ON and g ON finish it and put 7 in X.
        C::Key0_9("7");
        ASSERT_TRUE(C::bEdit);
        EXPECT_EQ(Keys({shift, 41}), shift == 42 ? FaceStep::Help : FaceStep::Settings);
        EXPECT_FALSE(C::bEdit);
        EXPECT_EQ(C::Stk[1], 7);
    }
}

TEST_F(KeyDispatch, rs_in_run_mode_starts_at_line_one_at_the_earliest) {
    Start(Mode::Run, false, "44");
    // R/S only asks the face to run. StartRunFromKeys then moves prgLine from 0 to 1, marks the
    // run and writes a RUN→ tape row. It leaves a line already past 1, such as 40, unchanged.
    EXPECT_EQ(Keys({31}), FaceStep::RunFromKeys);
    EXPECT_EQ(rec.Spoken(), std::vector<std::string>{"Program Run"});
    Tarvo::StartRunFromKeys();
    EXPECT_TRUE(C::bPrgRun);
    EXPECT_EQ(C::prgLine, 1);
    EXPECT_EQ(C::LastFn, "44");
    EXPECT_EQ(rec.TapeRows(), (Rows{{"RUN→", ""}}));
    C::prgLine = 40;
    Tarvo::StartRunFromKeys();
    EXPECT_EQ(C::prgLine, 40);
}

TEST_F(KeyDispatch, silent_without_spoken_feedback_and_no_key_for_unknown_codes) {
    Start(Mode::Run, false, "");
    Settings_Vars::bSpeak = false;
    // With bSpeak off, a whole FIX and STO sequence speaks nothing.
    Keys({42, 7, 2, 44, 3});
    EXPECT_TRUE(rec.Spoken().empty());
    // Codes outside the key table, negative or too large, find no dispatch row and ask nothing of
    // the face.
    for (int code : {-1, 17, 19, 37, 46, 50, 1000}) {
        EXPECT_EQ(Tarvo::FindKeyRow(code), nullptr) << code;
        EXPECT_EQ(Tarvo::DispatchKey(code), FaceStep::None);
    }
}

} // namespace

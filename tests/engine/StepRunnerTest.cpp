/*
 * Drives the program runner of the engine. ExecuteCommand runs the line at prgLine, called once
 * from a test, in a loop that mimics the fast run timer, or through RunFastSlice. The tests fix
 * the tape rows each step prints, the line each step leaves, the GSB return list and its cap, the
 * error reported for refused steps, and how an empty line or a line past 999 ends a subroutine or
 * the run. MatchStep and RunStep are checked for the key function and operand each step form
 * selects. Further cases require that program-memory writes announced by PrgLinesChanged take
 * effect on the next run, and that an owed display line settles to what drawing at once gives.
 */
#include "engine/Calculator.h"
#include "engine/DisplayLines.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFunctions.h"
#include "engine/Settings_Vars.h"
#include "engine/StepDispatch.h"
#include "tests/support/FreshState.h"
#include "tests/support/Keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using TarvoTest::EngineTest;
namespace C = Calculator;
namespace G = Global_Variables;
using Rows = std::vector<std::pair<std::string, std::string>>;

void Store(const std::vector<std::string>& steps, std::size_t from = 1) {
    for (std::size_t i = 0; i < steps.size(); ++i) C::PrgLst[from + i] = steps[i];
    C::PrgLinesChanged();
}

// Runs steps as the run timer does at fast speed: until the run is cleared,
// an error is pending or the line leaves 0 to 999. Returns the steps run.
int RunProgram(std::int64_t from, int limit = 10000) {
    C::prgLine = from;
    C::bPrgRun = true;
    int n = 0;
    // The limit turns a program that never stops into a failed check rather than a hung test.
    while (C::bPrgRun && !G::bError && C::prgLine >= 0 && C::prgLine <= 999 && n < limit) {
        C::ExecuteCommand();
        ++n;
    }
    return n;
}

TEST_F(EngineTest, nested_subroutines_return_in_order_and_the_end_of_a_subroutine_returns) {
    Store({"42|21|11", "32|12", "31", "42|21|12", "32|13", "43|32", "42|21|13"});
    G::bPrint = true;

    RunProgram(0);

    // clang-format off
    const Rows tape = {
        {"001-42|21|11", ""}, {"[ LBL ] [ A ] ", ""},
        {"002-32|12", ""},    {"[ GSB ] [ B ]→", "Line 004"},
        {"004-42|21|12", ""}, {"[ LBL ] [ B ] ", ""},
        {"005-32|13", ""},    {"[ GSB ] [ C ]→", "Line 007"},
        {"007-42|21|13", ""}, {"[ LBL ] [ C ] ", ""},
        {"[ RTN ]->", "Line: 005"}, // the empty line 8 ends subroutine C
        {"006-43|32", ""},    {"[ RTN ]->", "Line: 002"},
        {"003-31", ""},       {"[ R/S ]", ""},
    };
    // clang-format on
    EXPECT_EQ(rec.TapeRows(), tape);
    EXPECT_FALSE(C::bPrgRun);
    EXPECT_EQ(C::prgLine, 4);
    EXPECT_TRUE(C::GsbRtn.empty());
    EXPECT_FALSE(G::bError);
}

TEST_F(EngineTest, program_ends_at_an_empty_line_or_past_the_last_line) {
    struct Row {
        const char* name;
        std::int64_t line;
        std::vector<std::int64_t> returns;
        std::int64_t lineAfter;
        bool running;
        std::vector<std::int64_t> returnsAfter;
    };
    const Row rows[] = {
        {"empty_line_without_return_stops_at_0", 3, {}, 0, false, {}},
        {"empty_line_returns_after_the_gsb", 3, {7, 12}, 13, true, {7}},
        {"line_past_999_returns_too", 1000, {12}, 13, true, {}},
        {"line_past_999_without_return_stops", 1000, {}, 0, false, {}},
        {"return_to_line_0_stops", 3, {0}, 0, false, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        C::GsbRtn = row.returns;
        C::prgLine = row.line;
        C::bPrgRun = true;
        C::ExecuteCommand();
        EXPECT_EQ(C::prgLine, row.lineAfter);
        EXPECT_EQ(C::bPrgRun, row.running);
        EXPECT_EQ(C::GsbRtn, row.returnsAfter);
    }
}

TEST_F(EngineTest, a_run_from_line_0_first_moves_to_line_1_and_forgets_returns) {
    Store({"42|21|1"});
    C::GsbRtn = {5, 6};
    C::prgLine = 0;
    G::bPrint = true;
    C::ExecuteCommand();
    EXPECT_EQ(C::prgLine, 1);
    EXPECT_TRUE(C::GsbRtn.empty());
    EXPECT_TRUE(rec.TapeRows().empty());
    C::ExecuteCommand();
    EXPECT_EQ(C::prgLine, 2);
    EXPECT_EQ(rec.TapeRows().front().first, "001-42|21|1");
}

TEST_F(EngineTest, gto_jumps_onto_its_label_without_advancing) {
    Store({"42|21|2", "22|3", "31", "42|21|3", "31"});
    G::bPrint = true;
    RunProgram(1);
    // clang-format off
    const Rows tape = {
        {"001-42|21|2", ""}, {"[ LBL ] [ 2 ] ", ""},
        {"002-22|3", ""},    {"[ GTO ] [ 3 ]→", "Line: 004"},
        {"004-42|21|3", ""}, {"[ LBL ] [ 3 ] ", ""},
        {"005-31", ""},      {"[ R/S ]", ""},
    };
    // clang-format on
    EXPECT_EQ(rec.TapeRows(), tape);
    EXPECT_EQ(C::prgLine, 6);
}

TEST_F(EngineTest, refused_step_reports_itself_stops_the_run_and_advances) {
    Store({"42|21|1", "43|21", "31"});
    G::errTitle = "ERROR: 'LN' calculation"; // an earlier report must not show again
    G::errMsg = "stack-X ≤ 0.0";
    G::bPrint = true;

    // The refused step prints its step row but no key row. Its title and message name the step and
    // line and replace the earlier report. The run stops, and prgLine still advances to 3.
    RunProgram(1);

    const Rows tape = {{"001-42|21|1", ""}, {"[ LBL ] [ 1 ] ", ""}, {"002-43|21", ""}};
    EXPECT_EQ(rec.TapeRows(), tape);
    EXPECT_TRUE(G::bError);
    EXPECT_EQ(G::errTitle, "ERROR: Step '43|21'");
    EXPECT_EQ(G::errMsg, "Invalid step 43|21 on line 002");
    EXPECT_EQ(C::prgLine, 3);
}

TEST_F(EngineTest, refused_and_passed_over_steps) {
    struct Row {
        const char* step;
        bool error;
    };
    // clang-format off
    const Row rows[] = {
        {"35", true}, {"21", true}, {"22", true}, {"32", true}, {"41", true}, {"42", true},
        {"45", true}, {"50", true}, {"07", true}, {"42|33", true}, {"43|21", true},
        {"44|11", true}, {"45|48", true}, {"36|1", true}, {"43|07", true}, {"42|7|1 ", true},
        {"22|10", true},      // no label 10
        {"22|07", true},      // a label is written without a leading zero
        {"44|10|99", true},   // STO ÷ refuses register 99
        {"44|48|24", true},   // STO . refuses register 34
        {"42|7|10", true},    // FIX refuses 10 decimals
        {"43|4|-1", true},    // SF refuses flag -1
        {"42|21|16", true},   // no label 16
        {"42|5|1", true},     // three fields where two are meant
        {"|", true}, {"||", false}, {"\xff", true}, {"-0", true}, {"1e400", true},
        {"44444444444444444444444444444444", true},
        {"45|43|24", true},   // RCL g takes a register digit only
        {"44|-1", true},      // no register -1
        {"22|48|123", false}, {"36|1|1", false}, {"1|2|3|4", false},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        G::bError = false;
        C::PrgLst[7] = row.step;
        C::PrgLinesChanged();
        C::prgLine = 7;
        C::ExecuteCommand();
        EXPECT_EQ(G::bError, row.error);
        // Refused or passed over, each row leaves prgLine on the next line, 8.
        EXPECT_EQ(C::prgLine, 8);
    }
}

TEST_F(EngineTest, tape_row_of_a_step_names_line_and_code) {
    C::PrgLst[12] = "42|21|11";
    C::prgLine = 12;
    G::bPrint = true;
    // The row's key is the line in three digits, a dash and the step as stored; with bPrint off
    // nothing is printed.
    C::ExecuteCommand();
    ASSERT_FALSE(rec.TapeRows().empty());
    EXPECT_EQ(rec.TapeRows().front(), (std::pair<std::string, std::string>{"012-42|21|11", ""}));

    rec.Clear();
    G::bPrint = false;
    C::prgLine = 12;
    C::ExecuteCommand();
    EXPECT_TRUE(rec.TapeRows().empty());
}

TEST_F(EngineTest, step_dispatch_calls_the_key_function_with_its_operand) {
    struct Row {
        const char* step;
        Tarvo::KeyFn fn;
        const char* operand; // parVal handed over; nullptr for a one-key step
        bool advances;
    };
    // clang-format off
    const Row rows[] = {
        {"10", C::Key10, nullptr, true},       {"26", C::Key26, nullptr, true},
        {"31", C::Key31, nullptr, true},       {"49", C::Key49, nullptr, true},
        {"22|25", C::Key2225, "25", false},    {"22|11", C::Key22, "11", false},
        {"22|0", C::Key22, "0", false},        {"32|25", C::Key3225, "25", false},
        {"32|15", C::Key32, "15", false},      {"42|4", C::Key4204, "4", true},
        {"42|31", C::Key4231, "31", true},     {"42|49", C::Key4249, "49", true},
        {"43|8", C::Key4308, "8", true},       {"43|9", C::Key4309, "9", true},
        {"43|32", C::Key4332, "32", true},     {"43|35", C::Key4335, "35", true},
        {"44|7", C::Key44, "7", true},         {"44|36", C::Key4436, "36", true},
        {"45|49", C::Key4549, "49", true},     {"45|25", C::Key4525, "25", true},
        {"42|7|3", C::Key4207, "3", true},     {"42|21|13", C::Key4221, "13", true},
        {"42|22|24", C::Key4222, "24", true},  {"43|6|0", C::Key4306, "0", true},
        {"43|22|25", C::Key4322, "25", true},  {"44|10|24", C::Key4410, "24", true},
        {"44|14|25", C::Key4414, "25", true},  {"45|40|9", C::Key4540, "9", true},
        {"44|48|5", C::Key4448, "5", true},    {"45|48|0", C::Key4548, "0", true},
        {"45|43|5", C::Key45, "5", true},      // RCL g 5 as the keyboard stores it
        {"42|21|11|9", C::Key4221, "11", true}, // a fourth field is not read
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        const Tarvo::StepMatch m = Tarvo::MatchStep(row.step);
        // Each form must match a Run row with this key function. GTO and GSB rows do not advance,
        // since the jump sets prgLine itself.
        ASSERT_EQ(m.kind, Tarvo::StepKind::Run);
        EXPECT_EQ(m.row->fn, row.fn);
        EXPECT_EQ(m.row->advances, row.advances);
        C::parVal = "kept";
        Tarvo::RunStep(m);
        // One-key rows take no operand. For the others the operand is the field the table names,
        // such as 24 from "42|22|24", or 11 from a four-field step.
        if (row.operand == nullptr) {
            EXPECT_EQ(m.row->operand, Tarvo::StepOperand::None);
        } else {
            EXPECT_EQ(m.operand, row.operand);
        }
    }
    const Tarvo::StepMatch digit = Tarvo::MatchStep("7");
    ASSERT_EQ(digit.kind, Tarvo::StepKind::Run);
    EXPECT_EQ(digit.row->fn, nullptr); // runs Key0_9("7")
}

TEST_F(EngineTest, return_list_is_capped_at_1000_levels) {
    Store({"42|21|1", "32|1"}); // calls itself without end
    // Each level runs LBL and GSB. The GSB that would push a 1001st return is refused, raising the
    // nesting error with 1000 returns kept.
    const int steps = RunProgram(1, 5000);
    EXPECT_EQ(steps, 2002); // 1000 calls with their labels, then a label and the refused call
    EXPECT_EQ(C::GsbRtn.size(), 1000u);
    EXPECT_FALSE(C::bPrgRun);
    EXPECT_TRUE(G::bError);
    EXPECT_EQ(G::errTitle, "ERROR: 'GSB' Nesting");
    EXPECT_EQ(G::errMsg, "More than 1000 subroutine levels");
    EXPECT_EQ(C::prgLine, 2); // stays on the refused GSB
}

TEST_F(EngineTest, a_step_ends_a_series_of_statistics_points_unless_it_enters_numbers) {
    struct Row {
        const char* step;
        const char* lastFnAfter;
    };
    // clang-format off
    const Row rows[] = {
        {"5", "49"},  {"48", "49"}, {"26", "49"},    {"16", "49"},
        {"49", "49"}, {"43|49", "49"},
        {"45|6", ""}, {"40", ""},   {"42|21|1", ""}, {"43|35", ""},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        // A fresh memory per row keeps the previous step's stack and sums out of the result; since
        // InitMemory keeps LastFn, the marker is set below.
        C::InitMemory();
        C::PrgLst[1] = row.step;
        C::PrgLinesChanged();
        C::prgLine = 1;
        C::LastFn = "49";
        C::ExecuteCommand();
        // Steps of the first group keep the Σ+ marker "49"; recalls, addition, labels and the rest
        // of the second group clear it.
        EXPECT_EQ(C::LastFn, row.lastFnAfter);
    }
}

TEST_F(EngineTest, fast_slice_runs_until_the_run_stops_pauses_or_fails) {
    struct Row {
        const char* rule;
        std::vector<std::string> steps;
        std::int64_t maxSteps;
        std::int64_t stepsRun;
        std::int64_t lineAfter;
        bool running;
        bool paused;
        bool error;
        const char* lastTapeRow; // while printing
    };
    const Row rows[] = {
        {"end_of_program_stops_the_run", {"1", "36", "2", "40"}, 100, 5, 0, false, false, false, "[ + ] ="},
        {"slice_ends_after_max_steps", {"42|21|1", "22|1"}, 7, 7, 2, true, false, false, "[ LBL ] [ 1 ] "},
        {"error_runs_r_s", {"0", "36", "10", "1"}, 100, 3, 4, false, false, true, "[ R/S ]"},
        {"pse_pauses_and_keeps_the_run", {"5", "42|31", "6"}, 100, 2, 3, true, true, false, "[ PSE ]→"},
        {"r_s_step_stops", {"7", "31", "8"}, 100, 2, 3, false, false, false, "[ R/S ]"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rule);
        C::InitMemory();
        G::bError = false;
        C::bPause = false;
        G::bPrint = true;
        rec.Clear();
        Store(row.steps);
        C::prgLine = 1;
        C::bPrgRun = true;
        EXPECT_EQ(C::RunFastSlice(row.maxSteps), row.stepsRun);
        EXPECT_EQ(C::prgLine, row.lineAfter);
        EXPECT_EQ(C::bPrgRun, row.running);
        EXPECT_EQ(C::bPause, row.paused);
        EXPECT_EQ(G::bError, row.error);
        ASSERT_FALSE(rec.TapeRows().empty());
        EXPECT_EQ(rec.TapeRows().back().first, row.lastTapeRow);
        const std::string shown = C::dspLine;
        // After any slice the display must already hold the X line, so redrawing it changes
        // nothing.
        C::DisplayX(); // what the face draws after the slice: the line of X
        EXPECT_EQ(shown, C::dspLine);
    }
}

TEST_F(EngineTest, fast_slice_stops_a_line_that_leaves_the_memory_with_r_s) {
    C::PrgLst[999] = "43|30"; // X≠0? with X 0 skips past the last line
    C::prgLine = 999;
    C::bPrgRun = true;
    G::bPrint = true;
    EXPECT_EQ(C::RunFastSlice(100), 1);
    EXPECT_EQ(C::prgLine, 1001);
    EXPECT_FALSE(C::bPrgRun);
    EXPECT_EQ(rec.TapeRows().back().first, "[ R/S ]");
}

TEST_F(EngineTest, fast_slice_runs_nothing_when_stopped_paused_or_failed) {
    Store({"1", "2"});
    const auto runFrom = [](bool running, bool paused, bool error) {
        C::prgLine = 1;
        C::bPrgRun = running;
        C::bPause = paused;
        G::bError = error;
        return C::RunFastSlice(100);
    };
    EXPECT_EQ(runFrom(false, false, false), 0);
    EXPECT_EQ(runFrom(true, true, false), 0);
    EXPECT_EQ(runFrom(true, false, true), 0);
    EXPECT_EQ(C::prgLine, 1);
    EXPECT_EQ(runFrom(true, false, false), 3);
}

// The runner keeps each line as it decoded it, with a register operand and a
// label's line read once, until PrgLinesChanged: every writer of the program
// memory gives that notice, so a line that already ran runs as it now reads,
// and a jump that already ran finds its label where it now stands.
TEST_F(EngineTest, a_line_changed_after_a_run_runs_as_it_now_reads) {
    struct Row {
        const char* rule;
        std::vector<std::string> program;
        void (*change)();
        double x; // X after running the program again from line 1
    };
    static constexpr auto keyed = [](bool insert) {
        Settings_Vars::bPrgIns = insert;
        C::bPrgMode = true;
        C::prgLine = 0;
        C::PrgCodeEntry("2");
        C::bPrgMode = false;
    };
    // clang-format off
    const Row rows[] = {
        {"a_file_or_the_memory_view", {"1"}, [] { C::PrgLst[1] = "2"; C::PrgLinesChanged(); }, 2},
        {"a_step_keyed_over_the_line", {"1"}, [] { keyed(false); }, 2},
        {"a_step_keyed_in_front", {"1"}, [] { keyed(true); }, 21},
        {"back_arrow_deleting_the_line", {"1", "2"}, [] {
             C::bPrgMode = true;
             C::prgLine = 1;
             C::Key35();
             C::bPrgMode = false;
         }, 2},
        {"clear_prgm", {"1"}, [] {
             C::bPrgMode = true;
             C::Key4233();
             C::bPrgMode = false;
         }, 0},
        {"memory_reset", {"1"}, [] { C::InitMemory(); }, 0},
        {"a_register_operand_rewritten", {"7", "44|1", "45|2"}, [] {
             C::PrgLst[3] = "45|1";
             C::PrgLinesChanged();
         }, 7},
        {"a_dot_register_operand_rewritten", {"7", "44|48|1", "45|48|2"}, [] {
             C::PrgLst[3] = "45|48|1";
             C::PrgLinesChanged();
         }, 7},
        {"a_register_of_arithmetic_rewritten", {"7", "44|1", "3", "45|40|2"}, [] {
             C::PrgLst[4] = "45|40|1";
             C::PrgLinesChanged();
         }, 10},
        // The jumping line itself stays as it was.
        {"labels_of_a_gto_swapped", {"22|11", "42|21|11", "1", "43|32", "42|21|12", "2"}, [] {
             C::PrgLst[2] = "42|21|12";
             C::PrgLst[5] = "42|21|11";
             C::PrgLinesChanged();
         }, 2},
        {"labels_of_a_gsb_swapped",
         {"32|11", "43|32", "42|21|11", "1", "43|32", "42|21|12", "2", "43|32"}, [] {
             C::PrgLst[3] = "42|21|12";
             C::PrgLst[6] = "42|21|11";
             C::PrgLinesChanged();
         }, 2},
        {"the_label_of_a_gto_removed", {"22|11", "42|21|11", "1"}, [] {
             C::PrgLst[2] = "2";
             C::PrgLinesChanged();
         }, 0},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rule);
        C::InitMemory();
        G::bError = false; // a missing label leaves one
        Store(row.program);
        RunProgram(1);
        // The first run decodes every line. After the change X is reset to 0, and the second run
        // must use the new text: RCL 1 gives the stored 7, 3 + RCL 1 gives 10, and swapped labels
        // send GTO and GSB 11 to the line that now runs 2.
        row.change();
        C::Stk[1] = 0;
        C::EndOfEditing();
        RunProgram(1);
        EXPECT_EQ(C::Stk[1], row.x);
    }
}

TEST_F(EngineTest, an_owed_line_gives_way_to_any_other_line_written_after_it) {
    struct Row {
        const char* rule;
        void (*keys)();
    };
    // clang-format off
    const Row rows[] = {
        {"number_line_of_x", [] { C::Key4335(); }},
        {"line_of_a_number_keyed", [] { TarvoTest::Type("12.5E-3"); }},
        {"program_line_after_the_number", [] {
             C::Key36();
             C::DisplayPrg();
         }},
        {"number_after_the_program_line", [] {
             C::DisplayPrg();
             C::Key16();
         }},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rule);
        C::InitMemory();
        C::Stk[1] = -7.25;
        C::PrgLst[0].clear();
        row.keys();
        // The line the keys draw straight away is the reference for the owed case below.
        const std::string drawnAtOnce = C::dspLine;

        C::InitMemory();
        C::Stk[1] = -7.25;
        C::OweDisplay();
        row.keys();
        // With a line owed first, whatever the keys draw must win once SettleDisplay runs.
        C::SettleDisplay();
        EXPECT_EQ(C::dspLine, drawnAtOnce);
    }
}

// Programs that run key functions of other groups: a broken key fails them.
TEST_F(EngineTest, numbers_and_arithmetic_run_to_the_end_of_the_program) {
    Store({"1", "36", "2", "40"});
    G::bPrint = true;
    RunProgram(1);
    EXPECT_EQ(C::Stk[1], 3);
    EXPECT_EQ(C::prgLine, 0);
    EXPECT_FALSE(C::bPrgRun);
    std::vector<std::string> stepRows;
    for (const auto& [key, shown] : rec.TapeRows())
        if (key.size() > 4 && key[3] == '-') stepRows.push_back(key);
    EXPECT_EQ(stepRows, (std::vector<std::string>{"001-1", "002-36", "003-2", "004-40"}));
}

TEST_F(EngineTest, a_false_test_skips_exactly_one_line) {
    struct Row {
        const char* first;
        std::int64_t stopLine;
    };
    for (const Row row : {Row{"0", 6}, Row{"5", 4}}) {
        SCOPED_TRACE(row.first);
        C::InitMemory();
        Store({row.first, "43|20", "31", "42|21|2", "31"});
        RunProgram(1);
        EXPECT_EQ(C::prgLine, row.stopLine);
        EXPECT_FALSE(G::bError);
    }
}

TEST_F(EngineTest, dse_loop_runs_until_the_counter_runs_out) {
    Store({"42|21|1", "42|5", "22|1", "31"});
    C::StoReg[20] = 3.00001;
    const int steps = RunProgram(1);
    EXPECT_NEAR(C::StoReg[20], 0.00001, 1e-12);
    EXPECT_EQ(C::prgLine, 5);
    EXPECT_EQ(steps, 9); // LBL DSE GTO twice, then LBL DSE (skips the GTO) R/S
}

TEST_F(EngineTest, points_recalled_in_a_program_each_add_their_y) {
    Store({"45|6", "45|7", "49", "45|8", "45|9", "49", "31"});
    C::StoReg[6] = 10; // y of the first point
    C::StoReg[7] = 1;
    C::StoReg[8] = 20;
    C::StoReg[9] = 2;
    // Each RCL clears the marker, so the second Σ+ adds its y too: n 2, Σx 1 + 2 = 3, Σy 10 + 20 =
    // 30, Σxy 10·1 + 20·2 = 50.
    RunProgram(1);
    EXPECT_EQ(C::StoReg[0], 2);
    EXPECT_EQ(C::StoReg[1], 3);
    EXPECT_EQ(C::StoReg[3], 30);
    EXPECT_EQ(C::StoReg[5], 10 * 1 + 20 * 2);
}

} // namespace

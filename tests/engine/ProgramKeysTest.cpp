#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "tests/support/FreshState.h"
#include "tests/support/Keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using TarvoTest::EngineTest;
using TarvoTest::Press;
namespace C = Calculator;
namespace G = Global_Variables;
using Row2 = std::pair<std::string, std::string>;
using Rows = std::vector<Row2>;

std::string X() { return Global_Methods::Display(C::Stk[1]); }

class ProgramKeys : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        G::bPrint = true;
    }
    // Starts each row of a table afresh.
    void Fresh() {
        C::InitMemory();
        G::bError = false;
        G::errTitle.clear();
        G::errMsg.clear();
        C::bPrgRun = false;
        rec.Clear();
    }
};

TEST_F(ProgramKeys, gto_and_gsb_find_the_label_from_the_current_line_on) {
    struct Row {
        const char* name;
        void (*key)();
        std::vector<int> labelLines; // lines holding LBL 5
        std::int64_t from;
        std::int64_t to;
        Rows tape;
        std::vector<std::int64_t> returns;
    };
    const Row rows[] = {
        {"gto_label_on_current_line_stays", C::Key22, {7}, 7, 7, {{"[ GTO ] [ 5 ]→", "Line: 007"}}, {}},
        {"gto_takes_next_label_forward", C::Key22, {3, 9}, 5, 9, {{"[ GTO ] [ 5 ]→", "Line: 009"}}, {}},
        {"gto_wraps_to_the_start", C::Key22, {3}, 5, 3, {{"[ GTO ] [ 5 ]→", "Line: 003"}}, {}},
        {"gsb_records_the_calling_line", C::Key32, {20}, 12, 20, {{"[ GSB ] [ 5 ]→", "Line 020"}}, {12}},
        {"gsb_from_line_0", C::Key32, {20}, 0, 20, {{"[ GSB ] [ 5 ]→", "Line 020"}}, {0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Fresh();
        for (int line : row.labelLines) C::PrgLst[static_cast<std::size_t>(line)] = "42|21|5";
        C::prgLine = row.from;
        Press(row.key, "5");
        EXPECT_EQ(C::prgLine, row.to);
        EXPECT_EQ(rec.TapeRows(), row.tape);
        EXPECT_EQ(C::GsbRtn, row.returns);
        EXPECT_FALSE(G::bError);
    }
}

TEST_F(ProgramKeys, gto_and_gsb_name_letters_and_refuse_a_missing_label) {
    C::PrgLst[30] = "42|21|14";
    C::prgLine = 4;
    Press(C::Key22, "14");
    EXPECT_EQ(C::prgLine, 30);
    EXPECT_EQ(rec.TapeRows(), (Rows{{"[ GTO ] [ D ]→", "Line: 030"}}));

    struct Row {
        void (*key)();
        const char* title;
    };
    for (const Row& row : {Row{C::Key22, "ERROR: 'GTO' Label"}, Row{C::Key32, "ERROR: 'GSB' Label"}}) {
        SCOPED_TRACE(row.title);
        Fresh();
        C::prgLine = 8;
        C::GsbRtn = {3};
        Press(row.key, "12");
        EXPECT_TRUE(G::bError);
        EXPECT_EQ(G::errTitle, row.title);
        EXPECT_EQ(G::errMsg, "Label Non-Exist in the program");
        EXPECT_EQ(C::prgLine, 8);
        EXPECT_EQ(C::GsbRtn, (std::vector<std::int64_t>{3}));
        EXPECT_TRUE(rec.TapeRows().empty());
    }
}

TEST_F(ProgramKeys, rtn_takes_the_last_return_line_or_ends_the_run) {
    struct Row {
        const char* name;
        std::vector<std::int64_t> returns;
        std::int64_t line;
        bool running;
        const char* shown;
    };
    const Row rows[] = {
        {"returns_to_the_last_gsb", {4, 12}, 12, true, "Line: 012"},
        {"empty_list_ends_the_run_at_minus_1", {}, -1, false, "Line: 001"},
        {"return_to_line_0_ends_the_run", {0}, -1, false, "Line: 001"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Fresh();
        C::bPrgRun = true;
        C::GsbRtn = row.returns;
        C::prgLine = 50;
        Press(C::Key4332);
        EXPECT_EQ(C::prgLine, row.line);
        EXPECT_EQ(C::bPrgRun, row.running);
        EXPECT_EQ(rec.TapeRows(), (Rows{{"[ RTN ]->", row.shown}}));
    }
}

TEST_F(ProgramKeys, gto_i_jumps_to_a_line_or_a_label) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* name;
        double i;
        std::int64_t line;
        bool running;
        bool error;
        Rows tape;
    };
    // clang-format off
    const Row rows[] = {
        {"negative_i_is_a_line_number", -25.7, 25, true, false, {{"[ GTO ] [ I ]→", "Line:025"}}},
        {"line_past_999_stops_silently", -1200, 0, false, false, {}},
        {"minus_infinity_stops_silently", -inf, 0, false, false, {}},
        {"i_10_to_14_name_a_to_e", 12.9, 40, true, false,
         {{"[ GTO ] [ I ]→", ""}, {"[ GTO ] [ C ]→", "Line: 040"}}},
        {"i_0_to_9_name_digit_labels", 3, 60, true, false,
         {{"[ GTO ] [ I ]→", ""}, {"[ GTO ] [ 3 ]→", "Line: 060"}}},
        {"i_15_names_no_label", 15, 50, true, true, {{"[ GTO ] [ I ]→", ""}}},
        {"infinity_names_no_label", inf, 50, true, true, {{"[ GTO ] [ I ]→", ""}}},
        {"nan_names_no_label", nan, 50, true, true, {{"[ GTO ] [ I ]→", ""}}},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Fresh();
        C::PrgLst[40] = "42|21|13";
        C::PrgLst[60] = "42|21|3";
        C::StoReg[20] = row.i;
        C::prgLine = 50;
        C::bPrgRun = true;
        Press(C::Key2225, "25");
        EXPECT_EQ(C::prgLine, row.line);
        EXPECT_EQ(C::bPrgRun, row.running);
        EXPECT_EQ(G::bError, row.error);
        if (row.error) {
            EXPECT_EQ(G::errTitle, "ERROR: 'GTO' Label");
        }
        EXPECT_EQ(rec.TapeRows(), row.tape);
    }
}

TEST_F(ProgramKeys, gsb_i_calls_a_label_and_refuses_negative_i) {
    C::PrgLst[40] = "42|21|11";
    C::StoReg[20] = 10;
    C::prgLine = 7;
    Press(C::Key3225, "25");
    EXPECT_EQ(C::prgLine, 40);
    EXPECT_EQ(C::GsbRtn, (std::vector<std::int64_t>{7}));
    EXPECT_EQ(rec.TapeRows(), (Rows{{"[ GSB ] [ I ]→", ""}, {"[ GSB ] [ A ]→", "Line 040"}}));

    Fresh();
    C::StoReg[20] = -2;
    C::prgLine = 7;
    Press(C::Key3225, "25");
    EXPECT_TRUE(G::bError);
    EXPECT_EQ(G::errTitle, "ERROR: 'GSB' Label");
    EXPECT_EQ(C::prgLine, 7);
    EXPECT_TRUE(C::GsbRtn.empty());
}

TEST_F(ProgramKeys, gto_i_logs_a_pending_entry_once) {
    C::PrgLst[60] = "42|21|3";
    C::StoReg[20] = 3;
    TarvoTest::Type("12");
    Press(C::Key2225, "25");
    EXPECT_EQ(rec.TapeRows(),
              (Rows{{"", "+12.00"}, {"[ GTO ] [ I ]→", ""}, {"[ GTO ] [ 3 ]→", "Line: 060"}}));
}

TEST_F(ProgramKeys, gto_point_moves_to_the_keyed_line) {
    struct Row {
        const char* digits;
        bool prgMode;
        std::int64_t line;
        const char* shown; // the display line afterwards
    };
    const Row rows[] = {
        {"123", false, 123, nullptr},
        {"000", false, 0, nullptr},
        {"999", true, 999, " 999-"},
        {"007", true, 7, " 007-"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.digits);
        Fresh();
        C::bPrgMode = row.prgMode;
        C::prgLine = 400;
        Press(C::Key2248, row.digits, "22|48");
        EXPECT_EQ(C::prgLine, row.line);
        EXPECT_EQ(rec.TapeRows(), (Rows{{"[ GTO ] " + std::string(row.digits), X()}}));
        if (row.shown != nullptr) {
            EXPECT_EQ(C::dspLine, row.shown);
        }
        EXPECT_FALSE(G::bError);
    }
    for (const char* bad : {"", "1234", "1a3", "-12"}) {
        SCOPED_TRACE(bad);
        Fresh();
        C::prgLine = 400;
        Press(C::Key2248, bad, "22|48");
        EXPECT_EQ(C::prgLine, 400);
        EXPECT_TRUE(G::bError);
        EXPECT_EQ(G::errTitle, "ERROR: 'GTO' Line");
    }
}

TEST_F(ProgramKeys, bst_steps_back_and_wraps_to_the_last_step) {
    struct Row {
        const char* name;
        int lastStored; // steps on lines 1 to this
        std::int64_t from;
        std::int64_t to;
    };
    const Row rows[] = {
        {"one_line_back", 40, 5, 4},
        {"line_1_goes_to_0", 40, 1, 0},
        {"line_0_wraps_to_the_last_step", 40, 0, 40},
        {"line_0_of_an_empty_memory_stays", 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Fresh();
        for (int i = 1; i <= row.lastStored; ++i) C::PrgLst[static_cast<std::size_t>(i)] = "36";
        C::prgLine = row.from;
        Press(C::Key4321);
        EXPECT_EQ(C::prgLine, row.to);
        EXPECT_EQ(C::dspLine.substr(0, 5),
                  " " + std::string(row.to < 10 ? "00" : "0") + std::to_string(row.to) + "-");
        EXPECT_EQ(rec.TapeRows(), (Rows{{"[ BST ] ", ""}}));
    }
}

TEST_F(ProgramKeys, sst_press_shows_the_line_and_leaves_an_empty_line_for_0) {
    struct Row {
        std::int64_t from;
        std::int64_t to;
    };
    C::PrgLst[1] = "36";
    for (const Row row : {Row{1, 1}, Row{2, 0}, Row{1005, 0}, Row{-3, 0}}) {
        SCOPED_TRACE(row.from);
        C::prgLine = row.from;
        Press(C::Key21);
        EXPECT_EQ(C::prgLine, row.to);
    }
    C::prgLine = 1;
    Press(C::Key21);
    EXPECT_EQ(C::dspLine, " 001-    36");
    EXPECT_TRUE(rec.TapeRows().empty());
}

TEST_F(ProgramKeys, clear_prgm_empties_memory_only_in_program_mode) {
    for (bool prgMode : {false, true}) {
        SCOPED_TRACE(prgMode);
        Fresh();
        C::PrgLst[0] = "42|26";
        C::PrgLst[5] = "36";
        C::bPrgMode = prgMode;
        C::prgLine = 5;
        Press(C::Key4233);
        EXPECT_EQ(C::PrgLst[5].empty(), prgMode);
        EXPECT_EQ(C::PrgLst[0].empty(), prgMode);
        EXPECT_EQ(C::prgLine, 0);
        EXPECT_EQ(rec.TapeRows(), (Rows{{"Clear [ PRGM ]", ""}}));
        if (prgMode) {
            EXPECT_EQ(C::dspLine, " 000-");
        }
    }
}

TEST_F(ProgramKeys, p_r_twice_shows_the_line_then_returns_to_line_0) {
    C::PrgLst[17] = "44|3";
    C::prgLine = 17;
    C::LastFn = "49";
    Press(C::Key4331, "", "49");
    EXPECT_TRUE(C::bPrgMode);
    EXPECT_EQ(C::prgLine, 17);
    EXPECT_EQ(C::dspLine, " 017-  44 3");
    EXPECT_EQ(C::LastFn, "");

    Press(C::Key4331);
    EXPECT_FALSE(C::bPrgMode);
    EXPECT_EQ(C::prgLine, 0);
    EXPECT_EQ(rec.TapeRows(), (Rows{{"[ P/R ] -> ON", ""}, {"[ P/R ] -> OFF", X()}}));
}

TEST_F(ProgramKeys, pse_pauses_only_a_running_program) {
    Press(C::Key4231);
    EXPECT_FALSE(C::bPause);
    EXPECT_TRUE(rec.TapeRows().empty());

    C::bPrgRun = true;
    TarvoTest::Type("12");
    Press(C::Key4231);
    EXPECT_TRUE(C::bPause);
    EXPECT_FALSE(C::bEdit);
    EXPECT_EQ(C::dspLine, "+12.00      ");
    EXPECT_EQ(rec.TapeRows(), (Rows{{"[ PSE ]→", "+12.00"}}));
}

TEST_F(ProgramKeys, run_labels_find_their_label_or_report_it_missing) {
    struct Row {
        void (*key)();
        const char* code;
        const char* keyText;
        const char* title;
    };
    const Row rows[] = {
        {C::Key4211, "11", "RUN Label [ A ]", "ERROR: Can't run Label 'A'."},
        {C::Key4212, "12", "RUN Label [ B ]", "ERROR: Can't run Label 'B'."},
        {C::Key4213, "13", "RUN Label [ C ]", "ERROR: Can't run Label 'C'."},
        {C::Key4214, "14", "RUN Label [ D ]", "ERROR: Can't run Label 'D'."},
        {C::Key4215, "15", "RUN Label [ E ]", "ERROR: Can't run Label 'E'."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.keyText);
        Fresh();
        C::prgLine = 9;
        Press(row.key);
        EXPECT_EQ(C::prgLine, 0);
        EXPECT_TRUE(G::bError);
        EXPECT_EQ(G::errTitle, row.title);
        EXPECT_EQ(G::errMsg, "Non-Existent prgogram label.");
        EXPECT_EQ(rec.TapeRows(), (Rows{{row.keyText, X()}}));

        Fresh();
        C::PrgLst[33] = std::string("42|21|") + row.code;
        G::bError = true; // an earlier report must not keep the run from starting
        Press(row.key);
        EXPECT_EQ(C::prgLine, 33);
        EXPECT_FALSE(G::bError);
    }
}

TEST_F(ProgramKeys, lbl_and_rs_write_their_rows) {
    C::bPrgRun = true;
    Press(C::Key4221, "15", "42|21");
    Press(C::Key4221, "0", "42|21");
    Press(C::Key31);
    EXPECT_FALSE(C::bPrgRun);
    EXPECT_EQ(rec.TapeRows(), (Rows{{"[ LBL ] [ E ] ", ""}, {"[ LBL ] [ 0 ] ", ""}, {"[ R/S ]", ""}}));
}

TEST_F(ProgramKeys, rs_as_a_stop_keeps_the_lift_as_it_was) {
    TarvoTest::Type("5");
    C::bLift = false;
    Press(C::Key31);
    EXPECT_FALSE(C::bEdit);
    EXPECT_FALSE(C::bLift);
}

} // namespace

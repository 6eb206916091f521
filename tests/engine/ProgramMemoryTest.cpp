/*
 * Tests the engine's program memory: CodeToKeySeq turning a stored step code of pipe-separated key
 * numbers into key text, PrgCodeEntry placing a keyed step relative to prgLine, and FetchLabel
 * finding a label line. Most tests are tables run through one loop, with SCOPED_TRACE naming the
 * failing row. The entry table reuses one fixture for all its rows, so each row rebuilds memory
 * first. The last test writes program lines through every path shown: keyed entry, direct writes
 * with PrgLinesChanged, clearing the program, resetting memory, and writes with no notice at all.
 * It then checks that the label search sees each of these writes.
 */
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "tests/support/FreshState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TarvoTest::EngineTest;
namespace C = Calculator;
namespace G = Global_Variables;

// One expectation: a stored code and the exact text CodeToKeySeq must return for it, including its
// spacing.
struct KeyTextRow {
    const char* code;
    const char* text;
};

// Every key of the vocabulary on every layer that stores a step, the step
// forms, and what is no step at all.
// clang-format off
const KeyTextRow kKeyTexts[] = {
    {"", ""},
    {"0", "[ 0 ]"}, {"7", "[ 7 ]"}, {"9", "[ 9 ]"},
    {"10", "[ ÷ ]"}, {"11", "[ √x ]"}, {"12", "[ eˣ ]"}, {"13", "[ 10ˣ ]"}, {"14", "[ yˣ ]"},
    {"15", "[ 1/X ]"}, {"16", "[ CHS ]"}, {"20", "[ x ]"}, {"23", "[ SIN ]"}, {"24", "[ COS ]"},
    {"25", "[ TAN ]"}, {"26", "[ EXX ]"}, {"30", "[ - ]"}, {"31", "[ R/S ]"}, {"33", "[ R↓ ]"},
    {"34", "[ X⇄Y ]"}, {"36", "[ ENTER ]"}, {"40", "[ + ]"}, {"48", "[ • ]"}, {"49", "[ ∑+ ]"},
    {"21", "Error"}, {"22", "Error"}, {"32", "Error"}, {"35", "Error"}, {"41", "Error"},
    {"42", "Error"}, {"45", "Error"}, {"50", "Error"}, {"x", "Error"},

    {"42|0", "[ f ] [ X! ]"}, {"42|1", "[ f ] [ Py,x ]"}, {"42|2", "[ f ] [ →HMS ]"},
    {"42|3", "[ f ] [ →RAD ]"}, {"42|4", "[ f ] [ X⇄ ]"}, {"42|5", "[ f ] [ DSE ]"},
    {"42|6", "[ f ] [ ISG ]"}, {"42|10", "[ f ] [ X≤Y? ]"}, {"42|16", "[ f ] [ π ]"},
    {"42|20", "[ f ] [ X>Y? ]"}, {"42|23", "[ f ] [ X⇄( i ) ]"}, {"42|24", "[ f ] [ ( i ) ]"},
    {"42|25", "[ f ] [ I ]"}, {"42|26", "[ f ] [ →R ]"}, {"42|30", "[ f ] [ X≠Y? ]"},
    {"42|31", "[ f ] [ PSE ]"}, {"42|32", "[ f ] Clear [ ∑ ]"}, {"42|34", "[ f ] Clear [ REG ]"},
    {"42|36", "[ f ] [ RAN# ]"}, {"42|40", "[ f ] [ X=Y? ]"}, {"42|44", "[ f ] [ FRAC ]"},
    {"42|48", "[ f ] [ Ý,r ]"}, {"42|49", "[ f ] [ L.R. ]"},
    {"42|33", "[ f ] Error"}, {"42|7", "[ f ] Error"}, {"42|11", "[ f ] Error"},

    {"43|0", "[ g ][ ẍ ]"}, {"43|1", "[ g ][ Cy,x ]"}, {"43|2", "[ g ][ →H ]"},
    {"43|3", "[ g ][ →DEG ]"}, {"43|7", "[ g ][ DEG ]"}, {"43|8", "[ g ][ RAD ]"},
    {"43|9", "[ g ][ GRAD ]"}, {"43|10", "[ g ][ X<0? ]"}, {"43|11", "[ g ][ x² ]"},
    {"43|12", "[ g ][ LN ]"}, {"43|13", "[ g ][ LOG ]"}, {"43|14", "[ g ][ % ]"},
    {"43|15", "[ g ][ ∆% ]"}, {"43|16", "[ g ][ ABS ]"}, {"43|20", "[ g ][ X>0? ]"},
    {"43|23", "[ g ][ SIN⁻¹ ]"}, {"43|24", "[ g ][ COS⁻¹ ]"}, {"43|25", "[ g ][ TAN⁻¹ ]"},
    {"43|26", "[ g ][ →P ]"}, {"43|30", "[ g ][ X≠0? ]"}, {"43|32", "[ g ][ RTN ]"},
    {"43|33", "[ g ][ R↑ ]"}, {"43|34", "[ g ][ RND ]"}, {"43|35", "[ g ][ CLX ]"},
    {"43|36", "[ g ][ LSTX ]"}, {"43|40", "[ g ][ X=0? ]"}, {"43|44", "[ g ][ INT ]"},
    {"43|48", "[ g ][ s ]"}, {"43|49", "[ g ][ ∑- ]"},
    {"43|21", "[ g ]Error"}, {"43|4", "[ g ]Error"}, {"43|31", "[ g ]Error"},

    {"22|3", "[ GTO ] [ 3 ]"}, {"22|10", "[ GTO ] [ 10 ]"}, {"22|11", "[ GTO ] [ A ]"},
    {"22|15", "[ GTO ] [ E ]"}, {"22|25", "[ GTO ] [ I ]"}, {"22|20", "Error"}, {"22|16", "Error"},
    {"32|0", "[ GSB ] [ 0 ]"}, {"32|13", "[ GSB ] [ C ]"}, {"32|25", "[ GSB ] [ I ]"},
    {"32|24", "Error"},

    {"44|3", "[ STO ] 3"}, {"44|24", "[ STO ] [ ( i ) ]"}, {"44|25", "[ STO ] [ I ]"},
    {"44|36", "[ STO ] [ RAN# ]"}, {"44|49", "[ STO ] Error"}, {"44|11", "[ STO ] Error"},
    {"45|0", "[ RCL ] 0"}, {"45|24", "[ RCL ] [ ( i ) ]"}, {"45|25", "[ RCL ] [ I ]"},
    {"45|36", "[ RCL ] [ RAN# ]"}, {"45|49", "[ RCL ] [ ∑+ ]"}, {"45|48", "[ RCL ] Error"},
    {"36|1", "Error"}, {"21|1", "Error"},

    {"42|21|3", "[ f ] [ LBL ] [ 3 ]"}, {"42|21|11", "[ f ] [ LBL ] [ A ]"},
    {"42|21|15", "[ f ] [ LBL ] [ E ]"},
    {"42|7|3", "[ f ] [ FIX ] 3"}, {"42|8|0", "[ f ] [ SCI ] 0"}, {"42|9|9", "[ f ] [ ENG ] 9"},
    {"42|22|23", "[ f ] [ HYP ] [SIN ]"}, {"42|22|25", "[ f ] [ HYP ] [TAN ]"},
    {"42|22|26", "[ f ] [ HYP ] [Error ]"}, {"42|5|1", "[ f ] Error"},
    {"43|4|2", "[ g ] [ SF ] 2"}, {"43|5|0", "[ g ] [ CF ] 0"}, {"43|6|9", "[ g ] [ FS? ] 9"},
    {"43|22|24", "[ g ] [ HYP⁻¹ ] [COS ]"}, {"43|7|1", "[ g ] Error"},
    {"44|10|25", "[ STO ] [ ÷ ] 25"}, {"44|14|3", "[ STO ] [ ^ ] 3"}, {"44|20|24", "[ STO ] [ x ] 24"},
    {"44|30|0", "[ STO ] [ - ] 0"}, {"44|40|9", "[ STO ] [ + ] 9"}, {"44|48|5", "[ STO ] [ • ] 5"},
    {"45|10|1", "[ RCL ] [ ÷ ] 1"}, {"45|48|2", "[ RCL ] [ • ] 2"}, {"45|11|2", "[ RCL ] Error"},
    {"44|36|1", "[ STO ] Error"},
    {"22|48|123", "Error"}, {"36|1|1", "Error"},
    {"42|21|11|5", "[ f ] [ LBL ] [ A ]"},
};
// clang-format on

TEST(CodeToKeySeq, every_key_and_step_form_reads_as_tabled) {
    // EXPECT_EQ keeps going after a mismatch, so one run reports every wrong code, each tagged
    // with its code by the trace.
    for (const auto& row : kKeyTexts) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(C::CodeToKeySeq(row.code), row.text);
    }
}

// These fields are not plain integers: a fraction is shown exactly as stored, a number that is not
// finite or overflows gives Error, empty fields give Error or empty brackets, and a label number
// outside the lettered range gives empty brackets.
TEST(CodeToKeySeq, fields_that_are_no_plain_code_still_give_a_text) {
    const KeyTextRow rows[] = {
        {"7.9", "[ 7.9 ]"},  // read as 7, written as stored
        {"1e9999", "Error"}, // no finite value
        {"|", "Error"},
        {"44|", "[ STO ] Error"},
        {"42|21|", "[ f ] [ LBL ] [  ]"},
        {"42|21|10", "[ f ] [ LBL ] [  ]"}, // no letter before A
        {"42|21|16", "[ f ] [ LBL ] [  ]"}, // none after E
        {"42||3", "[ f ] Error"},
        {"22|-3", "Error"},
        {"44444444444444444444444444444444", "Error"},
        {"-0", "[ -0 ]"},
        {"\xff|\xfe", "Error"},
        {"45|43|5", "[ RCL ] Error"}, // RCL g d runs as RCL d but has no text of its own
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(C::CodeToKeySeq(row.code), row.text);
    }
}

// Lines 1 to 3 hold "10", "20", "30" unless a row says otherwise.
struct EntryRow {
    // Printed by SCOPED_TRACE to identify the failing row.
    const char* name;
    bool insert;
    // prgLine before the entry; rows use -1 and 1200 to test positions outside 0 to 999.
    std::int64_t lineBefore;
    std::vector<std::pair<int, std::string>> extra; // more stored lines
    std::int64_t lineAfter;
    std::vector<std::pair<int, std::string>> expect; // lines after entering "36"
    // When set, the row also expects the overflow title and message, and dspLine left untouched.
    bool refused;
};

TEST_F(EngineTest, step_entry_insert_and_overwrite_edges) {
    // clang-format off
    const EntryRow rows[] = {
        {"insert_moves_later_lines_down", true, 1, {}, 2,
         {{1, "10"}, {2, "36"}, {3, "20"}, {4, "30"}}, false},
        {"overwrite_replaces_next_line", false, 1, {}, 2,
         {{1, "10"}, {2, "36"}, {3, "30"}, {4, ""}}, false},
        {"line_0_is_emptied_and_step_goes_to_1", true, 0, {{0, "42|26"}}, 1,
         {{0, ""}, {1, "36"}, {2, "10"}}, false},
        {"line_below_0_counts_as_line_0", false, -1, {{0, "42|26"}}, 1,
         {{0, ""}, {1, "36"}, {2, "20"}}, false},
        {"insert_at_998_fills_empty_999", true, 998, {{998, "40"}}, 999,
         {{998, "40"}, {999, "36"}}, false},
        {"insert_refused_when_999_holds_a_step", true, 998, {{998, "40"}, {999, "34"}}, 998,
         {{998, "40"}, {999, "34"}}, true},
        {"insert_at_line_0_refused_when_999_holds_a_step", true, 0, {{0, "42|26"}, {999, "34"}}, 0,
         {{0, "42|26"}, {1, "10"}, {999, "34"}}, true},
        {"overwrite_at_998_replaces_999", false, 998, {{999, "34"}}, 999, {{999, "36"}}, false},
        {"line_999_is_refused_in_insert_mode", true, 999, {{999, "34"}}, 999, {{999, "34"}}, true},
        {"line_999_is_refused_in_overwrite_mode", false, 999, {}, 999, {{999, ""}}, true},
        {"line_past_999_is_refused_and_back_at_999", false, 1200, {}, 999, {}, true},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Rows share one fixture, so memory is reset here and the error flag cleared; otherwise a
        // refused row would leak into the next.
        C::InitMemory();
        G::bError = false;
        C::PrgLst[1] = "10";
        C::PrgLst[2] = "20";
        C::PrgLst[3] = "30";
        for (const auto& [line, step] : row.extra) C::PrgLst[static_cast<std::size_t>(line)] = step;
        Settings_Vars::bPrgIns = row.insert;
        C::prgLine = row.lineBefore;
        // A marker value; a refused entry must leave it as is, proving the display was not
        // rewritten.
        C::dspLine = "unchanged";

        C::PrgCodeEntry("36");

        // After an accepted entry prgLine points at the new step; after a refusal it stays put, or
        // drops back to 999 when it started past 999.
        EXPECT_EQ(C::prgLine, row.lineAfter);
        for (const auto& [line, step] : row.expect) {
            SCOPED_TRACE(line);
            EXPECT_EQ(C::PrgLst[static_cast<std::size_t>(line)], step);
        }
        EXPECT_EQ(G::bError, row.refused);
        if (row.refused) {
            EXPECT_EQ(G::errTitle, "ERROR: Program Memory Overflow");
            EXPECT_EQ(G::errMsg, "Program Memory Full");
            EXPECT_EQ(C::dspLine, "unchanged");
        }
    }
}

TEST_F(EngineTest, step_entry_ends_the_entry_and_shows_and_logs_the_new_line) {
    G::bPrint = true;
    C::bEdit = true;
    C::bLift = false;
    C::parVal = "3";
    C::LastFn = "49";
    C::prgLine = 0;

    C::PrgCodeEntry("42|21|11");
    C::PrgCodeEntry("44|3");

    EXPECT_FALSE(C::bEdit);
    EXPECT_TRUE(C::bLift);
    EXPECT_EQ(C::parVal, "");
    EXPECT_EQ(C::LastFn, "");
    EXPECT_EQ(C::prgLine, 2);
    EXPECT_EQ(C::dspLine, " 002-  44 3");
    const std::vector<std::pair<std::string, std::string>> tape = {
        {"[ f ] [ LBL ] [ A ]", " 001-42,21,11"},
        {"[ STO ] 3", " 002-  44 3"},
    };
    // rec is the fixture's recorder of service calls; TapeRows gives the tape rows in print order.
    EXPECT_EQ(rec.TapeRows(), tape);
}

TEST_F(EngineTest, refused_step_entry_writes_no_tape_row) {
    G::bPrint = true;
    C::prgLine = 999;
    C::PrgCodeEntry("36");
    EXPECT_TRUE(rec.TapeRows().empty());
    EXPECT_TRUE(G::bError);
}

TEST_F(EngineTest, label_search_starts_at_the_current_line_and_wraps) {
    C::PrgLst[5] = "42|21|11";
    C::PrgLst[20] = "42|21|11";
    C::PrgLst[30] = "42|21|3";
    C::PrgLst[0] = "42|21|4"; // only a file puts a step there
    struct Row {
        const char* label;
        std::int64_t from;
        std::int64_t found;
    };
    // clang-format off
    const Row rows[] = {
        {"11", 10, 20}, {"11", 21, 5}, {"11", 5, 5}, {"11", -1, 5}, {"11", 999, 5},
        {"11", 1200, 5}, {"3", 31, 30}, {"12", 5, -1}, {"4", 7, 0}, {"4", 0, 0},
        {"1", 5, -1}, // "42|21|11" is no label 1
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.label) + " from " + std::to_string(row.from));
        C::prgLine = row.from;
        // Label codes are compared as whole fields, so "42|21|11" is found for "11" but never for
        // "1".
        EXPECT_EQ(C::FetchLabel(row.label), row.found);
        // The search reports the line and never moves prgLine.
        EXPECT_EQ(C::prgLine, row.from);
    }
}

TEST_F(EngineTest, label_search_follows_every_writer_of_program_lines) {
    struct Row {
        const char* rule;
        // A captureless lambda, so it converts to this plain function pointer.
        void (*write)();
        const char* label;
        std::int64_t found;
    };
    // clang-format off
    const Row rows[] = {
        {"keyed_step", [] {
             C::bPrgMode = true;
             C::prgLine = 7;
             C::PrgCodeEntry("42|21|2");
             C::bPrgMode = false;
         }, "2", 8},
        {"keyed_insert_moves_the_label", [] {
             C::bPrgMode = true;
             C::prgLine = 0;
             C::PrgCodeEntry("36");
             C::bPrgMode = false;
         }, "2", 9},
        {"line_written_by_a_file", [] {
             C::PrgLst[40] = "42|21|13";
             // Lines written directly are followed by this notice, as a file load does.
             C::PrgLinesChanged();
         }, "13", 40},
        {"label_text_kept_as_written", [] {
             // The label is kept as written, so "007" is found under "007" and, by the next row,
             // not under "7".
             C::PrgLst[41] = "42|21|007";
             C::PrgLinesChanged();
         }, "007", 41},
        {"no_label_7_in_007", [] {}, "7", -1},
        {"label_overwritten", [] {
             C::PrgLst[40] = "40";
             C::PrgLinesChanged();
         }, "13", -1},
        {"clear_prgm", [] {
             C::bPrgMode = true;
             // In program mode this clears the program lines; the row expects label 2 to be gone
             // afterwards.
             C::Key4233();
             C::bPrgMode = false;
         }, "2", -1},
        {"label_removed_without_notice", [] {
             C::PrgLst[50] = "42|21|3";
             C::PrgLinesChanged();
             // The search here runs before the line is cleared, so the row tests a search after an
             // unnoticed removal and addition.
             C::prgLine = 1;
             (void)C::FetchLabel("3");
             C::PrgLst[50].clear(); // a writer that forgot the notice
             C::PrgLst[60] = "42|21|3";
         }, "3", 60},
        {"label_added_without_notice", [] {
             C::prgLine = 1;
             (void)C::FetchLabel("5");
             C::PrgLst[80] = "42|21|5";
         }, "5", 80},
        {"memory_reset", [] {
             C::PrgLst[70] = "42|21|4";
             C::PrgLinesChanged();
             // Resetting memory drops label 4 although it was announced just before.
             C::InitMemory();
         }, "4", -1},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rule);
        row.write();
        C::prgLine = 1;
        EXPECT_EQ(C::FetchLabel(row.label), row.found);
    }
}

} // namespace

/*
 * Drives number entry key by key through Calculator's key handlers and checks the stack, the
 * display line, the editNum text, the bEdit and bLift flags, the LastFn prefix marker and the
 * sounds and tape rows that the fixture's recorder rec collects. Keys turns a short string into
 * handler calls, so each table row reads as a key sequence. The Entry fixture seeds the stack so
 * that Y reveals whether a lift happened. Later tests cover refusals, CLx, CHS, the back arrow in
 * both modes, prefix keys, stack lift and drop, and the ways an entry ends.
 */
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "tests/support/DisplayText.h"
#include "tests/support/FreshState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

namespace {

using TarvoTest::Cells;
using TarvoTest::EngineTest;
using TarvoTest::Event;
using K = Event::Kind;
namespace C = Calculator;

// Digits, "." point, "E" EEX, "-" CHS, "<" back-arrow, "C" CLx, "f", "g".
void Keys(std::string_view keys) {
    // Characters outside the mapping are skipped without a call.
    for (char c : keys) {
        // Key0_9 takes the digit as text; the refusal test shows that a non-digit or a
        // two-character string gets only the error sound.
        if (c >= '0' && c <= '9') C::Key0_9(std::string(1, c));
        else if (c == '.') C::Key48();
        else if (c == 'E') C::Key26();
        else if (c == '-') C::Key16();
        else if (c == '<') C::Key35();
        else if (c == 'C') C::Key4335();
        else if (c == 'f') C::Key42();
        else if (c == 'g') C::Key43();
    }
}

// Seeds the stack as {0, 5, 6, 7, 8}. If typing lifts once, Y ends at 5. With the lift off, Y
// stays 6.
class Entry : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        C::Stk = {0, 5, 6, 7, 8};
    }
};

// One entry case: the key string, then the expected X, display line, editNum text, number of error
// sounds and Y.
struct EntryRow {
    const char* rule;
    const char* keys;
    double x;
    const char* line;
    const char* editNum;
    std::size_t errorSounds;
    double y;
};

// Traced example: "-.5" first negates the idle X (5 becomes -5) with the lift enabled. The point
// then lifts -5 into Y and starts a new entry, so X is 0.5 and Y is -5. "12345678901" refuses its
// eleventh digit with one error sound and keeps 1234567890.
TEST_F(Entry, keys_build_the_number_in_x_and_the_line) {
    const EntryRow rows[] = {
        {"digits_lift_once", "1234.5", 1234.5, "+1,234.5·····", "+1234.5", 0, 5},
        {"ten_digits_fill_the_mantissa", "1234567890", 1234567890, "+1,234,567,890.", "+1234567890", 0, 5},
        {"eleventh_digit_refused", "12345678901", 1234567890, "+1,234,567,890.", "+1234567890", 1, 5},
        {"point_and_nine_digits_fill", ".123456789", 0.123456789, "+0.123456789", "+0.123456789", 0, 5},
        {"leading_zero_of_point_counts", ".1234567890", 0.123456789, "+0.123456789", "+0.123456789", 1, 5},
        {"leading_zeros_count_and_show_as_one_zero", "0001", 1, "+1.······", "+0001", 0, 5},
        {"leading_zeros_fill_the_limit", "00000000001", 0, "+0.", "+0000000000", 1, 5},
        {"point_first", ".", 0, "+0.·········", "+0.", 0, 5},
        {"second_point_refused", "1.2.", 1.2, "+1.2········", "+1.2", 1, 5},
        {"point_in_exponent_refused", "1E.", 1, "+1.······+00", "+1E+00", 1, 5},
        {"eex_first_is_one", "E", 1, "+1.······+00", "+1.E+00", 0, 5},
        {"exponent_digits_roll", "E123", 1e23, "+1.······+23", "+1.E+23", 0, 5},
        {"second_eex_refused", "1EE", 1, "+1.······+00", "+1E+00", 1, 5},
        {"eex_cuts_decimals_that_do_not_fit", "1.23456789E", 1.23456789, "+1.234567+00", "+1.23456789E+00", 0,
         5},
        {"exponent_beyond_the_cells", "12345678E", 12345678, "+12,345,678.+00", "+12345678E+00", 0, 5},
        {"chs_twice_gives_the_entry_back", "12--", 12, "+12.········", "+12", 0, 5},
        {"chs_in_exponent_changes_its_sign", "1.5E3-", 1.5e-3, "+1.5·····-03", "+1.5E-03", 0, 5},
        {"chs_exponent_twice", "1.5E3--", 1.5e3, "+1.5·····+03", "+1.5E+03", 0, 5},
        {"chs_on_zeros_shows_no_minus", "00-", -0.0, "+0.········", "-00", 0, 5},
        {"digit_after_negative_zeros", "00-5", -5, "-5.·······", "-005", 0, 5},
        {"negative_decimals", "-.5", 0.5, "+0.5········", "+0.5", 0, -5},
        {"back_arrow_removes_last_character", "12.5<", 12, "+12.········", "+12.", 0, 5},
        {"back_arrow_removes_the_point", "12.<", 12, "+12.········", "+12", 0, 5},
        {"back_arrow_to_a_lone_sign", "1<", 0, "+0.··········", "+", 0, 5},
        {"back_arrow_on_exponent_zero_leaves_it", "E<", 1, "+1.·········", "+1.", 0, 5},
        {"back_arrow_on_minus_zero_exponent", "1E-<", 1, "+1.······+00", "+1E+00", 0, 5},
        {"back_arrow_shifts_exponent_digits", "1E35<", 1e3, "+1.······+03", "+1E+03", 0, 5},
        {"back_arrow_keeps_exponent_sign", "1E7-<", 1, "+1.······-00", "+1E-00", 0, 5},
        {"digits_after_back_arrow", "1E35<7", 1e37, "+1.······+37", "+1E+37", 0, 5},
    };
    for (const EntryRow& row : rows) {
        SCOPED_TRACE(std::string(row.rule) + " keys " + row.keys);
        // Calling SetUp again restores the fixture's stack, so each row starts from the same state
        // inside this one test.
        SetUp();
        Keys(row.keys);
        EXPECT_EQ(C::Stk[1], row.x);
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign is checked on its own;
        // chs_on_zeros_shows_no_minus expects X to be -0.0 while the line shows no minus.
        EXPECT_EQ(std::signbit(C::Stk[1]), std::signbit(row.x));
        EXPECT_EQ(C::dspLine, Cells(row.line));
        EXPECT_EQ(C::editNum, row.editNum);
        // Every row leaves the entry open and the lift set.
        EXPECT_TRUE(C::bEdit);
        EXPECT_TRUE(C::bLift);
        EXPECT_EQ(C::Stk[2], row.y);
        // One "Error.wav" is expected per refused key and nothing else, so a row with no refusal
        // records no sound.
        EXPECT_EQ(rec.Sounds(), std::vector<std::string>(row.errorSounds, "Error.wav"));
    }
}

// With clicks switched off, a refused eleventh digit still plays the error sound at the effect
// volume (30) and changes nothing else: not the line, not LastFn and not X. A non-digit or a
// two-character argument to Key0_9 is refused in the same way.
TEST_F(Entry, refused_key_leaves_everything_but_plays_error_with_clicks_off) {
    Settings_Vars::bClickSnd = false;
    Settings_Vars::iEffVol = 30;
    Keys("1234567890");
    C::LastFn = "42";
    const std::string line = C::dspLine;
    Keys("1");
    EXPECT_EQ(C::dspLine, line);
    EXPECT_EQ(C::LastFn, "42");
    EXPECT_EQ(C::Stk[1], 1234567890);
    EXPECT_EQ(rec.events, (std::vector<Event>{{K::Sound, "Error.wav", "", 30}}));

    rec.Clear();
    C::Key0_9("x");
    C::Key0_9("12");
    EXPECT_EQ(rec.Sounds(), (std::vector<std::string>{"Error.wav", "Error.wav"}));
    EXPECT_EQ(C::editNum, "+1234567890");
}

// With nDigits at 12, the thirteenth digit is the only one refused, and the line shows all twelve
// digits grouped.
TEST_F(Entry, digit_limit_follows_nDigits) {
    Settings_Vars::nDigits = 12;
    Keys("1234567890123");
    EXPECT_EQ(C::editNum, "+123456789012");
    EXPECT_EQ(rec.Sounds().size(), 1u);
    EXPECT_EQ(C::dspLine, "+123,456,789,012.");
}

// Typing "1" lifts 5 into Y. CLx then zeroes X, ends the entry, clears the lift and logs "[ CLX ]
// =". Because the lift is off, the next "3" replaces that 0 instead of pushing it up.
TEST_F(Entry, clx_discards_the_entry_and_disables_the_lift) {
    Global_Variables::bPrint = true;
    Keys("12C");
    EXPECT_EQ(C::Stk, (std::array<double, 5>{0, 0, 5, 6, 7}));
    EXPECT_FALSE(C::bEdit);
    EXPECT_FALSE(C::bLift);
    EXPECT_EQ(C::dspLine, Cells("+0.00·······"));
    EXPECT_EQ(rec.TapeRows(), (std::vector<std::pair<std::string, std::string>>{{"[ CLX ] =", "+0.00"}}));
    Keys("3");
    EXPECT_EQ(C::Stk, (std::array<double, 5>{0, 3, 5, 6, 7})) << "the next number replaces the 0";
}

// The first back arrow cuts "+1" down to a lone "+". The second one acts as CLx and logs one tape
// row. A back arrow with no entry open also logs CLx.
TEST_F(Entry, back_arrow_on_a_lone_sign_does_clx) {
    Global_Variables::bPrint = true;
    Keys("1<<");
    EXPECT_FALSE(C::bEdit);
    EXPECT_FALSE(C::bLift);
    EXPECT_EQ(C::Stk[1], 0.0);
    EXPECT_EQ(rec.TapeRows().size(), 1u);
    rec.Clear();
    Keys("<");
    EXPECT_EQ(rec.TapeRows(), (std::vector<std::pair<std::string, std::string>>{{"[ CLX ] =", "+0.00"}}));
}

// Without an open entry, CHS negates X (5 becomes -5), shows it and logs "[ CHS ]". Negating 0
// gives +0, not -0. During an entry, CHS only flips the sign of the text and logs nothing.
TEST_F(Entry, chs_without_entry_negates_logs_and_ends) {
    Global_Variables::bPrint = true;
    Keys("-");
    EXPECT_EQ(C::Stk[1], -5);
    EXPECT_EQ(C::dspLine, Cells("-5.00·······"));
    Keys("1");
    EXPECT_EQ(C::Stk[2], -5) << "CHS ends with the lift enabled";

    C::Stk[1] = 0;
    C::bEdit = false;
    rec.Clear();
    Keys("-");
    EXPECT_FALSE(std::signbit(C::Stk[1])) << "0 stays 0, never -0";
    EXPECT_EQ(rec.TapeRows(), (std::vector<std::pair<std::string, std::string>>{{"[ CHS ]", "+0.00"}}));

    rec.Clear();
    Keys("4-");
    EXPECT_TRUE(rec.TapeRows().empty()) << "CHS during entry logs nothing";
}

// The "49" marker with the lift off is what the test takes as the state after Σ+. Typing, editing
// the exponent and ending the entry all keep that marker. Since no lift happens, Y stays 6, and
// EndOfEditing still sets bLift. Starting an entry with the point sets LastFn to "48" only when no
// marker is present. The next digit clears it.
TEST_F(Entry, sigma_marker_survives_entry_and_its_end) {
    C::LastFn = "49";
    C::bLift = false; // as Σ+ leaves it
    Keys("12.5E3-<");
    EXPECT_EQ(C::LastFn, "49");
    EXPECT_EQ(C::Stk[2], 6) << "no lift after Σ+";
    C::EndOfEditing();
    EXPECT_EQ(C::LastFn, "49");
    EXPECT_TRUE(C::bLift);

    C::LastFn = "49";
    C::bEdit = false;
    Keys(".");
    EXPECT_EQ(C::LastFn, "49") << "the point does not replace the marker";
    C::LastFn.clear();
    C::bEdit = false;
    Keys(".");
    EXPECT_EQ(C::LastFn, "48");
    Keys("5");
    EXPECT_EQ(C::LastFn, "");
}

// Pressing f or g sets LastFn to "42" or "43". Pressing the same prefix twice clears it, and the
// other prefix replaces it. After "45", g is appended as "45|43" while f replaces it. Any other
// earlier value is simply replaced.
TEST_F(Entry, prefix_keys) {
    struct Row {
        const char* before;
        const char* keys;
        const char* after;
    };
    for (const Row& row : {Row{"", "f", "42"}, Row{"", "ff", ""}, Row{"", "fg", "43"}, Row{"", "gg", ""},
                           Row{"", "gf", "42"}, Row{"44", "f", "42"}, Row{"22", "g", "43"},
                           Row{"45", "g", "45|43"}, Row{"45", "f", "42"}, Row{"49", "g", "43"}}) {
        SCOPED_TRACE(std::string(row.before) + " then " + row.keys);
        C::LastFn = row.before;
        Keys(row.keys);
        EXPECT_EQ(C::LastFn, row.after);
    }
}

// LiftStack copies X into Y and shifts the upper levels up, losing the top one; Stk[0] is
// untouched and bLift is cleared. DropStack shifts down and repeats the top level, leaving bLift
// as it was.
TEST_F(Entry, lift_and_drop) {
    C::Stk = {9, 1, 2, 3, 4};
    C::bLift = true;
    C::LiftStack();
    EXPECT_EQ(C::Stk, (std::array<double, 5>{9, 1, 1, 2, 3}));
    EXPECT_FALSE(C::bLift);
    C::Stk = {9, 1, 2, 3, 4};
    C::DropStack();
    EXPECT_EQ(C::Stk, (std::array<double, 5>{9, 2, 3, 4, 4}));
    EXPECT_FALSE(C::bLift) << "the drop leaves the lift alone";
}

TEST_F(Entry, ends_of_entry) {
    struct Row {
        const char* rule;
        void (*end)();
        bool prgMode;
        const char* lastFn;
        bool lift;
        const char* lastFnAfter;
        const char* line;
    };
    for (const Row& row :
         {Row{"end_enables_lift_and_shows_x", C::EndOfEditing, false, "44", true, "", "+12.00······"},
          Row{"neutral_keeps_lift_off", C::EndOfEditNeutral, false, "42", false, "", "+12.00······"},
          Row{"marker_kept", C::EndOfEditing, false, "49", true, "49", "+12.00······"},
          Row{"program_mode_shows_the_line", C::EndOfEditing, true, "", true, "", "·000-"}}) {
        SCOPED_TRACE(row.rule);
        SetUp();
        Keys("12");
        // These flags are set after typing so that only the end function can change them.
        C::bLift = false;
        C::bUndo = true;
        C::parVal = "3";
        C::LastFn = row.lastFn;
        C::bPrgMode = row.prgMode;
        row.end();
        EXPECT_FALSE(C::bEdit);
        EXPECT_FALSE(C::bUndo);
        EXPECT_TRUE(C::parVal.empty());
        EXPECT_EQ(C::bLift, row.lift);
        EXPECT_EQ(C::LastFn, row.lastFnAfter);
        EXPECT_EQ(C::dspLine, Cells(row.line));
        EXPECT_EQ(C::editNum, "+12") << "the old text stays until the next entry";
    }
}

TEST_F(Entry, back_arrow_in_program_mode_deletes_the_line) {
    C::bPrgMode = true;
    C::PrgLst[1] = "36";
    C::PrgLst[2] = "44|3";
    C::PrgLst[3] = "7";
    C::PrgLst[999] = "40";
    C::prgLine = 1;
    C::bEdit = true;
    C::editNum = "+5";
    Global_Variables::bPrint = true;
    Keys("<");
    EXPECT_EQ(C::PrgLst[1], "44|3");
    EXPECT_EQ(C::PrgLst[2], "7");
    EXPECT_EQ(C::PrgLst[998], "40");
    EXPECT_EQ(C::PrgLst[999], "");
    EXPECT_EQ(C::prgLine, 0);
    EXPECT_EQ(C::dspLine, Cells("·000-"));
    EXPECT_TRUE(C::bEdit) << "the entry state is not touched";
    EXPECT_TRUE(rec.TapeRows().empty());

    for (std::int64_t line : {0, -1, 1000}) {
        SCOPED_TRACE(line);
        C::prgLine = line;
        Keys("<");
        EXPECT_EQ(C::prgLine, 0);
        EXPECT_EQ(C::PrgLst[1], "44|3") << "nothing deleted";
        EXPECT_EQ(C::dspLine, Cells("·000-"));
    }

    // Deleting the last line empties it and steps prgLine back to 998.
    C::prgLine = 999;
    Keys("<");
    EXPECT_EQ(C::prgLine, 998);
    EXPECT_EQ(C::PrgLst[999], "");
}

} // namespace

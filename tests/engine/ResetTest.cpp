/*
 * Tests the engine's resets. The Edit menu reset is memory reset followed by end of entry, and the
 * tests check what it shows and keeps in run and program mode. InitSettings must rebuild the
 * default key-to-character table in key order, and restore factory separators, format, speech,
 * panels and angle mode.
 */
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "tests/support/DisplayText.h"
#include "tests/support/FreshState.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using TarvoTest::Cells;
using TarvoTest::EngineTest;
namespace C = Calculator;

// The Edit menu's reset: the memory reset, then the end of entry.
void EditReset() {
    // The memory reset alone leaves a "+0.00" placeholder and any pending prefix.
    C::InitMemory();
    // The end of entry then rebuilds the line for the current mode and clears the prefix, though
    // "49" survives.
    C::EndOfEditing();
}

TEST_F(EngineTest, edit_reset_shows_the_mode_it_keeps) {
    struct Row {
        const char* rule;
        bool prgMode;
        const char* lastFn;
        const char* line;
        const char* lastFnAfter;
    };
    for (const Row& row : {Row{"run_mode_shows_zero", false, "44", "+0.00·······", ""},
                           Row{"program_mode_shows_line_000", true, "42", "·000-", ""},
                           Row{"sigma_marker_kept", false, "49", "+0.00·······", "49"}}) {
        SCOPED_TRACE(row.rule);
        C::Stk[1] = 12;
        C::PrgLst[5] = "36";
        C::prgLine = 5;
        C::bPrgMode = row.prgMode;
        C::LastFn = row.lastFn;
        C::InitMemory();
        EXPECT_EQ(C::dspLine, "+0.00") << "placeholder until the caller rebuilds the line";
        EXPECT_EQ(C::LastFn, row.lastFn) << "the reset itself leaves a pending prefix";
        EditReset();
        EXPECT_EQ(C::bPrgMode, row.prgMode);
        EXPECT_EQ(C::prgLine, 0);
        EXPECT_TRUE(C::PrgLst[5].empty());
        EXPECT_EQ(C::dspLine, Cells(row.line));
        EXPECT_EQ(C::LastFn, row.lastFnAfter);
    }
}

TEST_F(EngineTest, default_keyboard_equivalents_in_key_order) {
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {
        {48, 0},   {49, 1},   {50, 2},   {51, 3},   {52, 4},   {53, 5},  {54, 6},   {55, 7},
        {56, 8},   {57, 9},   {47, 10},  {97, 11},  {98, 12},  {99, 13}, {100, 14}, {118, 15},
        {95, 16},  {42, 17},  {116, 18}, {71, 19},  {83, 20},  {67, 21}, {84, 22},  {69, 23},
        {45, 24},  {82, 25},  {66, 26},  {68, 27},  {9, 28},   {8, 29},  {13, 30},  {43, 31},
        {113, 32}, {102, 33}, {103, 34}, {115, 35}, {114, 36}, {46, 37}, {122, 38},
    };
    // An extra code and a changed one are set first, so the expected list proves InitSettings
    // replaces the whole table rather than merging into it.
    Settings_Vars::keyAsciiEquiv.Set(32, 5);
    Settings_Vars::keyAsciiEquiv.Set(48, 7);
    Settings_Vars::InitSettings();
    EXPECT_EQ(Settings_Vars::keyAsciiEquiv.Entries(), expected);
}

TEST_F(EngineTest, factory_settings_keep_separators_apart_and_panels_off) {
    // Each value is set away from its factory state, so each check below passes only if
    // InitSettings writes that value.
    Settings_Vars::decSep = ",";
    Settings_Vars::thSep = ".";
    Settings_Vars::fixMode = "SCI";
    Settings_Vars::bSpeak = true;
    Global_Variables::bWinTape = true;
    Global_Variables::bWinMem = true;
    Global_Variables::angMode = "GRAD";
    Settings_Vars::InitSettings();
    EXPECT_EQ(Settings_Vars::decSep, ".");
    EXPECT_EQ(Settings_Vars::thSep, ",");
    EXPECT_EQ(Settings_Vars::fixMode, "FIX");
    EXPECT_FALSE(Settings_Vars::bSpeak);
    EXPECT_FALSE(Global_Variables::bWinTape);
    EXPECT_FALSE(Global_Variables::bWinMem);
    EXPECT_EQ(Global_Variables::angMode, "DEG");
}

} // namespace

// "Settings.txt" and "Memory.txt": the readers' checks, the writers' form,
// and the round trip through the files.
#include "app/StateFiles.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "common/JsonRead.h"
#include "tests/gui/support/ShellTest.h"

#include <QDir>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace C = Calculator;
namespace G = Global_Variables;
namespace S = Settings_Vars;
using TarvoTest::ShellTest;

// Each test starts from factory settings and empty memory, with the program folder set to a
// support folder that is created here.
class StateFiles : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        S::InitSettings();
        C::InitMemory();
        G::AppFolder = supportFolder().toStdString();
        QDir().mkpath(supportFolder());
    }
    // Parses the text and applies it as the file reader would, with no file involved.
    void applySettingsText(const char* json) {
        Tarvo::applySettings(Tarvo::parseJsonObject(QString::fromUtf8(json)));
    }
    void applyMemoryText(const char* json) {
        Tarvo::applyMemory(Tarvo::parseJsonObject(QString::fromUtf8(json)));
    }
};

// A JSON text to apply and the checks on the globals it should leave; the name labels failures.
struct Row {
    const char* name;
    const char* json;
    std::function<void()> check;
};

using Pairs = std::vector<std::pair<std::int64_t, std::int64_t>>;

// Each row starts from factory values. Numbers are truncated and clamped: NDIG to 10..16, DECS to
// 0..15, VCLK to at most 100, VEFX to at least 0, BRGH to 0..9. 1e30 saturates before the clamp.
// Text that should be a number reads its leading digits, so "12abc" reads 12 and "x" reads 0. KEQU
// items are "code=value" joined by "//": a missing half reads 0, a third field is dropped, and a
// later code replaces an earlier one.
TEST_F(StateFiles, settings_reader_checks_and_clamps) {
    // clang-format off
    const std::vector<Row> rows = {
        {"ndig_20_is_16", R"({"NDIG":20})", [] { EXPECT_EQ(S::nDigits, 16); }},
        {"ndig_5_is_10", R"({"NDIG":5})", [] { EXPECT_EQ(S::nDigits, 10); }},
        {"ndig_huge_saturates_then_clamps", R"({"NDIG":1e30})", [] { EXPECT_EQ(S::nDigits, 16); }},
        {"decs_minus_3_is_0", R"({"DECS":-3})", [] { EXPECT_EQ(S::nDecs, 0); }},
        {"decs_17_is_15", R"({"DECS":17})", [] { EXPECT_EQ(S::nDecs, 15); }},
        {"decs_real_truncates", R"({"DECS":7.9})", [] { EXPECT_EQ(S::nDecs, 7); }},
        {"vclk_250_is_100", R"({"VCLK":250})", [] { EXPECT_EQ(S::iClickVol, 100); }},
        {"vefx_minus_1_is_0", R"({"VEFX":-1})", [] { EXPECT_EQ(S::iEffVol, 0); }},
        {"brgh_0_stays", R"({"BRGH":0})", [] { EXPECT_EQ(S::iDspBrth, 0); }},
        {"brgh_12_is_9", R"({"BRGH":12})", [] { EXPECT_EQ(S::iDspBrth, 9); }},
        {"dsep_other_is_point", R"({"DSEP":";"})", [] {
             EXPECT_EQ(S::decSep, ".");
             EXPECT_EQ(S::thSep, ",");
         }},
        {"dsep_comma_groups_with_point", R"({"DSEP":","})", [] {
             EXPECT_EQ(S::decSep, ",");
             EXPECT_EQ(S::thSep, ".");
         }},
        {"fixm_unknown_is_fix", R"({"FIXM":"XYZ"})", [] { EXPECT_EQ(S::fixMode, "FIX"); }},
        {"fixm_sci_stands", R"({"FIXM":"SCI"})", [] { EXPECT_EQ(S::fixMode, "SCI"); }},
        {"angl_stands_unchecked", R"({"ANGL":"XYZ"})", [] { EXPECT_EQ(G::angMode, "XYZ"); }},
        {"wscale_7_stored_as_7", R"({"WScale":7})", [] { EXPECT_EQ(G::scrScale, 7.0); }},
        {"booleans_from_numbers", R"({"BCLK":0,"FAST":2,"TRACE":true,"WTape":1,"WStkFin":"true"})", [] {
             EXPECT_FALSE(S::bClickSnd);
             EXPECT_TRUE(S::bFast);
             EXPECT_TRUE(S::bTrace);
             EXPECT_TRUE(G::bWinTape);
             EXPECT_TRUE(G::bWinMem);
         }},
        {"text_for_a_number_reads_its_start", R"({"NDIG":"12abc","DECS":"x"})", [] {
             EXPECT_EQ(S::nDigits, 12);
             EXPECT_EQ(S::nDecs, 0);
         }},
        {"empty_object_keeps_factory", "{}", [] {
             EXPECT_EQ(S::nDigits, 10);
             EXPECT_EQ(S::nDecs, 2);
             EXPECT_EQ(S::keyAsciiEquiv.size(), 39u);
         }},
        {"kequ_later_item_replaces", R"({"KEQU":"65=5\/\/65=6"})",
         [] { EXPECT_EQ(S::keyAsciiEquiv.Entries(), (Pairs{{65, 6}})); }},
        {"kequ_odd_items", R"({"KEQU":"66\/\/=7\/\/200=45\/\/1=2=3"})",
         [] { EXPECT_EQ(S::keyAsciiEquiv.Entries(), (Pairs{{66, 0}, {0, 7}, {200, 45}, {1, 2}})); }},
        {"kequ_fewer_items_replace_the_table", R"({"KEQU":"48=0"})",
         [] { EXPECT_EQ(S::keyAsciiEquiv.Entries(), (Pairs{{48, 0}})); }},
        {"kequ_empty_is_an_empty_table", R"({"KEQU":""})", [] { EXPECT_EQ(S::keyAsciiEquiv.size(), 0u); }},
        {"kequ_huge_code_saturates", R"({"KEQU":"1e30=-1e30"})", [] {
             EXPECT_EQ(S::keyAsciiEquiv.Entries(),
                       (Pairs{{std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}}));
         }},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        S::InitSettings();
        // scrScale and bTrace are reset by hand as well, so a row that sets them cannot reach the
        // next row.
        G::scrScale = 0.3;
        S::bTrace = false;
        applySettingsText(row.json);
        row.check();
    }
}

TEST_F(StateFiles, keyboard_equivalents_outside_the_keys_are_written_back_as_read) {
    applySettingsText(R"({"KEQU":"200=45\/\/48=0"})");
    // Code 200 and value 45 come back exactly as read, slashes escaped the same way.
    EXPECT_NE(Tarvo::settingsText().find(R"("KEQU":"200=45\/\/48=0")"), std::string::npos);
}

// A name is a prefix, a dash and an index read as a number, so "5" and "05" both give 5 and "x"
// gives 0. A third dash field is ignored. LX, X, Y, Z and T fill Stk[0] to Stk[4].
TEST_F(StateFiles, memory_reader_takes_known_names_inside_the_arrays) {
    const std::vector<Row> rows = {
        {"reg_5_and_05_are_r5", R"({"REG-5":1.5})", [] { EXPECT_EQ(C::StoReg[5], 1.5); }},
        {"reg_05", R"({"REG-05":2.5})", [] { EXPECT_EQ(C::StoReg[5], 2.5); }},
        {"reg_20_is_i", R"({"REG-20":3})", [] { EXPECT_EQ(C::StoReg[20], 3.0); }},
        {"reg_x_is_r0", R"({"REG-x":4})", [] { EXPECT_EQ(C::StoReg[0], 4.0); }},
        {"flg_09", R"({"FLG-09":true})", [] { EXPECT_TRUE(C::bFlag[9]); }},
        {"prg_000", R"({"PRG-000":"42|21|11"})", [] { EXPECT_EQ(C::PrgLst[0], "42|21|11"); }},
        {"stack_levels", R"({"Stk-LX":1,"Stk-X":2,"Stk-Y":3,"Stk-Z":4,"Stk-T":5})",
         [] {
             EXPECT_EQ(C::Stk, (std::array<double, 5>{1, 2, 3, 4, 5}));
         }},
        {"name_with_a_third_field", R"({"REG-03-junk":6})", [] { EXPECT_EQ(C::StoReg[3], 6.0); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        C::InitMemory();
        applyMemoryText(row.json);
        row.check();
    }
}

TEST_F(StateFiles, memory_reader_ignores_what_it_does_not_know) {
    // Every index here is past its array (21 registers, 10 flags, 1000 program lines), and the
    // other names are unknown, so all stays zero or empty.
    applyMemoryText(R"({"REG-21":1,"REG-1e30":1,"FLG-10":true,"PRG-1000":"36",)"
                    R"("Stk-W":1,"TYPE":"ANYTHING","XYZ":5})");
    EXPECT_EQ(C::StoReg, (std::array<double, 21>{}));
    EXPECT_EQ(C::Stk, (std::array<double, 5>{}));
    EXPECT_EQ(C::bFlag, (std::array<bool, 10>{}));
    for (const auto& line : C::PrgLst) EXPECT_TRUE(line.empty());
}

TEST_F(StateFiles, settings_written_in_table_order) {
    S::keyAsciiEquiv.clear();
    S::keyAsciiEquiv.Set(48, 0);
    S::keyAsciiEquiv.Set(49, 1);
    // The text is one line, with booleans first, then texts, numbers, window keys and KEQU last.
    // It holds the factory values InitSettings gave in SetUp.
    EXPECT_EQ(Tarvo::settingsText(),
              R"({"ANGL":"DEG","BCLK":true,"BEFX":true,"FAST":false,"HIGH":true,"ONKEY":false,)"
              R"("PRGIN":true,"SPEAK":false,"TRACE":false,"DSEP":".","FIXM":"FIX","VCLK":100,)"
              R"("BRGH":9,"VEFX":50,"DECS":2,"NDIG":10,"WScale":0.3,"WTape":false,"WStkFin":false,)"
              R"("KEQU":"48=0\/\/49=1"})");
}

TEST_F(StateFiles, memory_written_with_every_register_and_only_used_lines) {
    C::Stk[1] = 2.0 / 3.0;
    C::StoReg[7] = 1e-20;
    C::StoReg[8] = std::numeric_limits<double>::infinity();
    C::bFlag[3] = true;
    C::PrgLst[1] = "42|21|11";
    C::PrgLst[2] = "1";
    C::PrgLst[3] = "43|32";
    const std::string text = Tarvo::memoryText();
    // 2/3 is written with 16 digits. 1e-20 below is written in plain decimals with no exponent.
    // Infinity is written as a number starting with the digits of the largest finite double.
    EXPECT_EQ(text.rfind(R"({"TYPE":"MEMORY","Stk-LX":0.0,"Stk-X":0.6666666666666666,"Stk-Y":0.0,)", 0), 0u);
    EXPECT_NE(text.find(R"("REG-07":0.00000000000000000001,"REG-08":17976931348623157)"), std::string::npos);
    EXPECT_NE(text.find(R"("REG-20":0.0,"FLG-00":false)"), std::string::npos);
    EXPECT_NE(text.find(R"("FLG-03":true)"), std::string::npos);
    EXPECT_NE(text.find(R"("FLG-09":false,"PRG-001":"42|21|11","PRG-002":"1","PRG-003":"43|32","RAN#":0.0})"),
              std::string::npos);
    EXPECT_EQ(text.find("PRG-000"), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
}

TEST_F(StateFiles, round_trip_through_the_files_is_exact) {
    // Values such as 1e300, 2/3 and 1/(i+3) check that writing and reading lose no bit.
    C::Stk = {0.1, 2.0 / 3.0, -5.0, 12345.5, 1e300};
    for (std::size_t i = 0; i < C::StoReg.size(); ++i) C::StoReg[i] = 1.0 / static_cast<double>(i + 3);
    C::StoReg[7] = 1e-20;
    C::StoReg[20] = -1e300;
    C::bFlag[0] = C::bFlag[9] = true;
    C::PrgLst[0] = "RPN";
    C::PrgLst[1] = "42|21|11";
    C::PrgLst[999] = "43|32";
    // The generator is seeded and then advanced once, so the saved state is partway through its
    // sequence.
    C::randNum.SetSeed(0.123456789012345);
    (void)C::randNum.Next();
    const auto stk = C::Stk;
    const auto reg = C::StoReg;
    const auto flags = C::bFlag;
    const auto program = C::PrgLst;
    S::nDigits = 14;
    S::keyAsciiEquiv.Set(200, 45);
    const auto keys = S::keyAsciiEquiv.Entries();
    ASSERT_TRUE(Tarvo::writeStateFile(Tarvo::StateFile::Settings));
    ASSERT_TRUE(Tarvo::writeStateFile(Tarvo::StateFile::Memory));
    // The copy is taken after the files are written; its next draw must match the reloaded
    // generator's next draw.
    Tarvo::RandomGenerator continued = C::randNum;

    S::InitSettings();
    C::InitMemory();
    Tarvo::readStateFile(Tarvo::StateFile::Settings);
    Tarvo::readStateFile(Tarvo::StateFile::Memory);
    EXPECT_EQ(C::Stk, stk);
    EXPECT_EQ(C::StoReg, reg);
    EXPECT_EQ(C::bFlag, flags);
    EXPECT_EQ(C::PrgLst, program);
    EXPECT_EQ(S::nDigits, 14);
    EXPECT_EQ(S::keyAsciiEquiv.Entries(), keys);
    EXPECT_EQ(C::randNum.Next(), continued.Next()); // RAN# continues its sequence
    // Neither the writing nor the reading may raise a box.
    EXPECT_TRUE(shell.boxes.empty());
}

} // namespace

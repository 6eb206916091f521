/*
 * Checks the engine's starting and reset state. One test, run without the fixture, restores the
 * process-start services and requires each service pointer to name its null object, whose calls
 * reach no recorder and raise no error. The fixture tests fill calculator, mode and settings state
 * with marked values, call InitMemory or InitSettings, and then check field by field what was
 * reset, what survived and which face events were heard.
 */
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "tests/support/FreshState.h"

#include <gtest/gtest.h>

namespace {

using TarvoTest::EngineTest;

TEST(ProcessStart, services_are_silent_no_ops) {
    namespace G = Global_Variables;
    // A recorder an earlier test left installed would hear every call below.
    TarvoTest::Recorder earlier;
    earlier.Install();
    // Must swap out the recorder installed just above; the empty event list at the end fails if
    // any service still routes calls to it.
    TarvoTest::RestoreProcessStart();
    EXPECT_EQ(G::objCalc, &Tarvo::NullFace());
    EXPECT_EQ(G::objTape, &Tarvo::NullTape());
    EXPECT_EQ(G::objMem, &Tarvo::NullMemory());
    EXPECT_EQ(G::platform, &Tarvo::NullPlatform());
    Calculator::InitMemory(); // redraws through objCalc
    G::objTape->PrintKey("[x]", "1");
    G::objMem->UpdValues();
    G::platform->PlaySound("Click.wav", 100);
    G::platform->Speak("Enter");
    G::platform->ShowStopBox("t", "m");
    EXPECT_TRUE(earlier.events.empty());
    EXPECT_FALSE(G::bError);
}

TEST_F(EngineTest, memory_reset_clears_calculator_state_and_keeps_modes) {
    Calculator::Stk = {1, 2, 3, 4, 5};
    Calculator::StoReg[20] = 7;
    Calculator::bFlag[3] = true;
    Calculator::PrgLst[0] = "42|26";
    Calculator::PrgLst[12] = "36";
    Calculator::GsbRtn = {4, 5};
    Calculator::bPrgMode = true;
    Calculator::LastFn = "44";
    Calculator::lblSeq = "STO _";
    Calculator::bUser = true;
    Calculator::randNum.SetSeed(0.5);
    Global_Variables::angMode = "RAD";

    // Program mode, LastFn, lblSeq and the angle mode are expected to survive, while stack,
    // registers, flags, program lines, returns, seed and user mode go back to zero or empty.
    Calculator::InitMemory();

    EXPECT_EQ(Calculator::Stk, (std::array<double, 5>{}));
    EXPECT_EQ(Calculator::StoReg[20], 0.0);
    EXPECT_FALSE(Calculator::bFlag[3]);
    EXPECT_TRUE(Calculator::PrgLst[0].empty());
    EXPECT_TRUE(Calculator::PrgLst[12].empty());
    EXPECT_TRUE(Calculator::GsbRtn.empty());
    EXPECT_EQ(Calculator::prgLine, 0);
    EXPECT_EQ(Calculator::dspLine, "+0.00");
    EXPECT_TRUE(Calculator::bLift);
    EXPECT_FALSE(Calculator::bUser);
    EXPECT_EQ(Calculator::randNum.Seed(), 0.0);
    EXPECT_TRUE(Calculator::bPrgMode);
    EXPECT_EQ(Calculator::LastFn, "44");
    EXPECT_EQ(Calculator::lblSeq, "STO _");
    EXPECT_EQ(Global_Variables::angMode, "RAD");

    using K = TarvoTest::Event::Kind;
    // The reset redraws the face with exactly three events, in this order.
    ASSERT_EQ(rec.events.size(), 3u);
    EXPECT_EQ(rec.events[0].kind, K::FaceUpdate);
    EXPECT_EQ(rec.events[1].kind, K::FaceKeyboards);
    EXPECT_EQ(rec.events[2].kind, K::FaceKeyImgs);
}

TEST_F(EngineTest, factory_settings_and_default_key_table) {
    Settings_Vars::bTrace = true;
    Settings_Vars::nDigits = 14;
    Settings_Vars::keyAsciiEquiv.Remove(113);
    Settings_Vars::keyAsciiEquiv.Set(65, 3);
    Calculator::Stk[1] = 42;

    // bTrace and the stack value set above must come through untouched; only the numeric settings
    // and the key table return to factory values.
    Settings_Vars::InitSettings();

    EXPECT_TRUE(Settings_Vars::bTrace);
    EXPECT_EQ(Settings_Vars::nDigits, 10);
    EXPECT_EQ(Settings_Vars::nDecs, 2);
    EXPECT_EQ(Settings_Vars::iEffVol, 50);
    EXPECT_EQ(Calculator::Stk[1], 42.0);
    const auto& table = Settings_Vars::keyAsciiEquiv;
    ASSERT_EQ(table.size(), 39u);
    EXPECT_EQ(table.Entries().front(), (std::pair<std::int64_t, std::int64_t>{48, 0}));
    EXPECT_EQ(table.Entries().back(), (std::pair<std::int64_t, std::int64_t>{122, 38}));
    struct Row {
        std::int64_t ch;
        std::int64_t index;
    };
    for (Row row : {Row{113, 32}, Row{9, 28}, Row{83, 20}, Row{115, 35}, Row{13, 30}, Row{8, 29}}) {
        SCOPED_TRACE(row.ch);
        ASSERT_NE(table.Find(row.ch), nullptr);
        EXPECT_EQ(*table.Find(row.ch), row.index);
    }
    // There is no entry for 32. The 65 added above is gone and the removed 113 is back, so the
    // table was rebuilt rather than kept.
    EXPECT_EQ(table.Find(32), nullptr);
    EXPECT_EQ(table.Find(65), nullptr);
}

} // namespace

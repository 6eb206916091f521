/*
 * Sets the Calculator, Global_Variables and Settings_Vars state back to fixed start values, and
 * builds the engine fixture on top of that. SetUp restores the state, installs the recorder, runs
 * the start-up reset and then empties the recorder, so a test sees only the events of its own
 * calls. TearDown restores again so the global service pointers stop pointing at the recorder,
 * which is a member destroyed with the fixture.
 */
#include "tests/support/FreshState.h"

#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"

namespace TarvoTest {

void RestoreProcessStart() {
    namespace C = Calculator;
    C::Stk.fill(0.0);
    C::StoReg.fill(0.0);
    C::bFlag.fill(false);
    for (auto& line : C::PrgLst) line.clear();
    C::PrgLinesChanged();
    C::GsbRtn.clear();
    C::prgLine = -1;
    C::dspLine = "0.00";
    C::editNum.clear();
    C::bEdit = false;
    C::bLift = false;
    C::bUndo = false;
    C::parVal.clear();
    C::LastFn.clear();
    C::lblSeq.clear();
    C::bPrgMode = false;
    C::bPrgRun = false;
    C::bPause = false;
    C::bUser = false;
    // A default-constructed generator, so the random sequence starts over for each test.
    C::randNum = Tarvo::RandomGenerator{};

    namespace G = Global_Variables;
    G::angMode = "DEG";
    G::AppFolder.clear();
    G::bError = false;
    G::errTitle.clear();
    G::errMsg.clear();
    G::bOFF = false;
    G::bPrint = false;
    G::buUpEvent = false;
    G::bWinTape = false;
    G::bWinMem = false;
    G::colorDsp = {};
    G::colorBkgnd = {};
    G::colorFrm = {};
    G::objCalc = &Tarvo::NullFace();
    G::objTape = &Tarvo::NullTape();
    G::objMem = &Tarvo::NullMemory();
    G::platform = &Tarvo::NullPlatform();
    G::scrScale = 0.3;

    namespace S = Settings_Vars;
    S::bClickSnd = true;
    S::bEffSnd = true;
    S::bFast = false;
    S::bHilight = true;
    S::bOnKeyQuit = false;
    S::bPrgIns = true;
    S::bSpeak = false;
    S::bTrace = false;
    S::decSep = ".";
    S::fixMode = "FIX";
    S::iClickVol = 100;
    S::iDspBrth = 9;
    S::iEffVol = 9;
    S::keyAsciiEquiv.clear();
    S::nDecs = 4;
    S::nDigits = 10;
    S::thSep = ",";
}

void StartUpReset(Recorder& rec) {
    Settings_Vars::InitSettings();
    Calculator::InitMemory();
    rec.Clear();
}

void EngineTest::SetUp() {
    RestoreProcessStart();
    // Installed before the reset so the reset's calls land in the recorder and are then cleared,
    // instead of going to the no-op services.
    rec.Install();
    StartUpReset(rec);
}

void EngineTest::TearDown() { RestoreProcessStart(); }

} // namespace TarvoTest

/*
 * Resets the calculator's stack, registers, flags, program memory, entry state and random seed to
 * fixed starting values, then has the calculator object redraw its display, keyboards and key
 * images.
 */
#include "engine/Calculator.h"

#include "engine/Global_Variables.h"

namespace Calculator {

void InitMemory() {
    bEdit = false;
    bLift = true;
    bUndo = false;
    dspLine = "+0.00";
    bUser = false;
    editNum.clear();
    parVal.clear();
    prgLine = 0;
    Stk.fill(0.0);
    StoReg.fill(0.0);
    bFlag.fill(false);
    for (auto& line : PrgLst) line.clear();
    // Clearing PrgLst leaves the runner's and label search's decodings stale until this call.
    PrgLinesChanged();
    GsbRtn.clear();
    randNum.SetSeed(0.0);
    Global_Variables::objCalc->UpdateDisplay();
    Global_Variables::objCalc->RepaintKeyboards();
    Global_Variables::objCalc->UpdKeyImgs();
}

} // namespace Calculator

#include "face/KeyDriver.h"

#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFrame.h"
#include "engine/ProgramMemory.h"
#include "engine/Settings_Vars.h"

#include <QElapsedTimer>

namespace Tarvo {
namespace {

namespace C = Calculator;
namespace G = Global_Variables;

} // namespace

// Normal speed runs one step per tick. Fast speed runs a chain of slices, each
// from a zero-interval timer, so key presses and painting get in between and a
// program that never ends can be stopped; a tick during a chain only blinks and
// tests. A tick that arrives from the event loop of a key handler's box returns:
// the next one does the work.
void KeyDriver::RSTimer_Action() {
    if (handlerDepth_ > 0 || C::bPause) return;
    face_.setDisplayVisible(!face_.displayVisible());
    if (G::bError) {
        C::bPrgRun = false;
    } else if (C::prgLine > kLastLine) {
        C::bPrgRun = false;
    } else if (C::prgLine < 0) {
        C::bPrgRun = false;
        C::prgLine = 0;
    }
    if (!C::bPrgRun) {
        stopRun();
        return;
    }
    if (!Settings_Vars::bFast) {
        C::ExecuteCommand();
        pauseIfAsked();
    } else if (!chain_.isActive()) {
        runSlice();
    }
}

void KeyDriver::stopRun() {
    chain_.stop();
    PrintRow("→STOP", "");
    C::EndOfEditing();
    Global_Methods::PlaySound(2);
    face_.stopRunTimer();
    face_.UpdateDisplay();
    face_.setDisplayVisible(true);
}

void KeyDriver::pauseIfAsked() {
    if (!C::bPause) return;
    Global_Methods::PlaySound(2);
    face_.DspNumber(C::dspLine);
    face_.setDisplayVisible(true);
    face_.startPauseTimer();
}

void KeyDriver::runSlice() {
    chain_.stop();
    if (handlerDepth_ > 0) return;
    QElapsedTimer clock;
    clock.start();
    while (C::bPrgRun && !C::bPause && !G::bError && clock.elapsed() < kSliceMs) C::RunFastSlice(kSliceSteps);
    pauseIfAsked();
    // A run that ended here is stopped by the next tick, as at normal speed.
    if (C::bPrgRun && !C::bPause && !G::bError && Settings_Vars::bFast) chain_.start();
}

void KeyDriver::PSETimer_Action() {
    C::bPause = false;
    face_.stopPauseTimer();
    face_.DspNumber(std::string(kRunningText));
}

} // namespace Tarvo

#include "face/KeyDriver.h"

#include "common/HandlerGuard.h"
#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFrame.h"
#include "engine/KeyTable.h"
#include "engine/ProgramMemory.h"
#include "engine/Settings_Vars.h"

#include <QElapsedTimer>

namespace Tarvo {
namespace {

namespace C = Calculator;
namespace G = Global_Variables;
using Global_Methods::Sound;

constexpr std::int64_t kOnKey = keyByLabel("ON").code;

// The step on a line; a line outside the memory has none.
std::string StepAt(std::int64_t line) {
    return line >= 0 && line <= kLastLine ? C::PrgLst[static_cast<std::size_t>(line)] : std::string();
}

} // namespace

KeyDriver::KeyDriver(FaceControls& face, QObject* parent) : QObject(parent), face_(face) {
    chain_.setObjectName(QStringLiteral("FastChain"));
    chain_.setSingleShot(true);
    chain_.setInterval(0);
    connect(&chain_, &QTimer::timeout, this, [this] { guardHandler([this] { runSlice(); }); });
}

// A KeyIndex outside the keyboard (a hand-edited settings file can map one) is no key at all.
void KeyDriver::kbdDown(int index) {
    const std::optional<std::int64_t> code = face_.keyCode(index);
    if (!code) return;
    HandlerScope scope(*this);
    if (C::bPrgRun) {
        C::bPrgRun = false;
        return;
    }
    Global_Methods::PlaySound(Sound::Click);
    C::lblSeq.clear();
    if (G::bOFF && *code != kOnKey) return;
    face_.drawKey(index, true);
    afterPress(index, DispatchKey(*code));
}

void KeyDriver::afterPress(int index, FaceStep step) {
    switch (step) {
    case FaceStep::None: return;
    case FaceStep::DrawLine: face_.DspNumber(C::dspLine); return;
    case FaceStep::StartRun: PrgStart(); return;
    case FaceStep::RunFromKeys:
        face_.DspNumber(std::string(kRunningText));
        StartRunFromKeys();
        face_.startRunTimer();
        return;
    case FaceStep::Help:
    case FaceStep::Settings:
        // The key is seen released before the page or the window takes the eye.
        face_.drawKey(index, false);
        face_.UpdateDisplay();
        if (step == FaceStep::Help) emit helpRequested();
        else emit settingsRequested();
        return;
    case FaceStep::Quit: emit quitRequested(); return;
    case FaceStep::Power: emit powerChanged(!G::bOFF); return;
    }
}

void KeyDriver::kbdUp(int index) {
    if (!face_.keyCode(index)) return;
    HandlerScope scope(*this);
    face_.drawKey(index, false);
    if (G::buUpEvent) completeOnRelease();
    face_.UpdateDisplay();
    // The face shows errors only here, once, whoever posted them.
    if (G::bError) Global_Methods::ShowErrorMessage();
}

void KeyDriver::completeOnRelease() {
    Global_Methods::PlaySound(Sound::ClickUp);
    G::buUpEvent = false;
    const bool sst = C::LastFn == "SST";
    if (sst) C::LastFn.clear();
    if (C::bPrgMode) {
        if (sst) ++C::prgLine;
        C::DisplayPrg();
        PrintRow(C::CodeToKeySeq(StepAt(C::prgLine)), C::dspLine);
        return;
    }
    if (sst) C::ExecuteCommand();
    C::DisplayX();
}

void KeyDriver::PrgStart() {
    PrintEntryRow();
    C::EndOfEditing();
    face_.DspNumber(std::string(kRunningText));
    C::bPrgRun = true;
    face_.startRunTimer();
}

// Normal speed runs one step per tick. Fast speed runs a chain of slices, each
// from a zero-interval timer, so key presses and painting get in between and a
// program that never ends can be stopped; a tick during a chain only blinks and
// tests. A tick that arrives from the event loop of a key handler's box returns:
// the next one does the work.
void KeyDriver::RSTimer_Action() {
    if (handlerDepth_ > 0 || C::bPause) return;
    face_.setDisplayVisible(!face_.displayVisible());
    if (G::bError || C::prgLine > kLastLine) {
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
    Global_Methods::PlaySound(Sound::Glass);
    face_.stopRunTimer();
    face_.UpdateDisplay();
    face_.setDisplayVisible(true);
}

void KeyDriver::pauseIfAsked() {
    if (!C::bPause) return;
    Global_Methods::PlaySound(Sound::Glass);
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

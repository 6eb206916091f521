#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFrame.h"
#include "engine/ProgramMemory.h"
#include "engine/StepDispatch.h"

namespace Calculator {
namespace {

// An empty line or a line past the last: return from a subroutine, or stop.
void EndOfProgram() {
    if (GsbRtn.empty()) {
        bPrgRun = false;
        prgLine = 0;
        return;
    }
    Key4332();
    ++prgLine;
}

void RefuseStep(std::int64_t line, const std::string& code) {
    Tarvo::PostError("ERROR: Step '" + code + "'",
                     "Invalid step " + code + " on line " + Tarvo::LineText(line));
}

} // namespace

void ExecuteCommand() {
    if (prgLine < 1) {
        prgLine = 1;
        GsbRtn.clear();
        return;
    }
    if (prgLine > Tarvo::kLastLine) {
        EndOfProgram();
        return;
    }
    const std::int64_t line = prgLine;
    const std::string& code = PrgLst[line];
    if (code.empty()) {
        EndOfProgram();
        return;
    }
    if (Global_Variables::bPrint) Tarvo::PrintRow(Tarvo::LineText(line) + "-" + code, "");

    const Tarvo::StepMatch match = Tarvo::MatchStep(code);
    const bool run = match.kind == Tarvo::StepKind::Run;
    // In a run only number entry, Σ+ and Σ− carry a series of points on: any
    // other step ends it, as a prefix key does from the keyboard.
    if (!(run && match.row->keepsSigmaMark) && LastFn == "49") LastFn.clear();

    bool advance = true;
    if (run) {
        advance = match.row->advances;
        Tarvo::RunStep(match);
    } else if (match.kind == Tarvo::StepKind::Refused) {
        RefuseStep(line, code);
    }
    if (advance) ++prgLine;
}

std::int64_t RunFastSlice(std::int64_t maxSteps) {
    std::int64_t steps = 0;
    while (steps < maxSteps && bPrgRun && !bPause && !Global_Variables::bError) {
        ExecuteCommand();
        ++steps;
        if (Global_Variables::bError || prgLine < 0 || prgLine > Tarvo::kLastLine) Key31();
    }
    return steps;
}

} // namespace Calculator

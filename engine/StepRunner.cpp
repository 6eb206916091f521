#include "engine/Calculator.h"
#include "engine/DisplayLines.h"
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

// Kept out of line: a run with the tape off pays nothing for building the row.
[[gnu::noinline]] void PrintStepRow(std::int64_t line, const std::string& code) {
    Tarvo::PrintRow(Tarvo::LineText(line) + "-" + code, "");
}

[[gnu::noinline]] void RefuseStep(std::int64_t line, const std::string& code) {
    Tarvo::PostError("ERROR: Step '" + code + "'",
                     "Invalid step " + code + " on line " + Tarvo::LineText(line));
}

// One step. Forced inline so that the fast slice's loop pays no call and no
// register saves per step; ExecuteCommand is the same step out of line.
[[gnu::always_inline]] inline void StepOnce() {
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
    const Tarvo::DecodedLine& step = Tarvo::DecodedAt(line);
    if (step.code.empty()) {
        EndOfProgram();
        return;
    }
    if (Global_Variables::bPrint) PrintStepRow(line, step.code);

    const Tarvo::StepMatch& match = step.match;
    const bool run = match.kind == Tarvo::StepKind::Run;
    // In a run only number entry, Σ+ and Σ− carry a series of points on: any
    // other step ends it, as a prefix key does from the keyboard.
    // LastFn is tested first: in a run it is nearly always empty.
    if (LastFn.size() == 2 && LastFn[0] == '4' && LastFn[1] == '9' && !(run && match.row->keepsSigmaMark))
        LastFn.clear();

    bool advance = true;
    if (run) {
        advance = match.row->advances;
        if (step.ready != nullptr) step.ready(step.operand);
        else Tarvo::RunStep(match);
    } else if (match.kind == Tarvo::StepKind::Refused) {
        RefuseStep(line, step.code);
    }
    if (advance) ++prgLine;
}

} // namespace

void ExecuteCommand() { StepOnce(); }

std::int64_t RunFastSlice(std::int64_t maxSteps) {
    // The owed line is settled however the slice ends, a failure included.
    struct Settle {
        Settle() { OweDisplay(); }
        ~Settle() { SettleDisplay(); }
        Settle(const Settle&) = delete;
        Settle& operator=(const Settle&) = delete;
    } settle;
    std::int64_t steps = 0;
    while (steps < maxSteps && bPrgRun && !bPause && !Global_Variables::bError) {
        StepOnce();
        ++steps;
        if (Global_Variables::bError || prgLine < 0 || prgLine > Tarvo::kLastLine) Key31();
    }
    return steps;
}

} // namespace Calculator

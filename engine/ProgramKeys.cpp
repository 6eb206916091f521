#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFrame.h"
#include "engine/ProgramMemory.h"
#include "engine/StepDispatch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace Calculator {
namespace {

using Tarvo::LineText;
using Tarvo::PrintRow;

enum class EntryRow { Log, AlreadyLogged };

// GTO and GSB to a label differ only in their texts and the return line.
struct Jump {
    std::string_view key;   // tape key text up to the label name
    std::string_view title; // error title when the label is missing
    std::string_view shown; // tape display text before the line number
    bool records;           // GSB: the current line becomes a return line
};
constexpr Jump kGto{"[ GTO ] [ ", "ERROR: 'GTO' Label", "Line: ", false};
constexpr Jump kGsb{"[ GSB ] [ ", "ERROR: 'GSB' Label", "Line ", true};

// The jump to the line where label stands (-1: nowhere). label may be parVal:
// it is read before the end of entry empties parVal.
void JumpToLine(const Jump& jump, std::string_view label, std::int64_t line) {
    std::string name;
    if (Global_Variables::bPrint) name = Tarvo::LabelName(label);
    EndOfEditing();
    if (line < 0) return Tarvo::PostError(std::string(jump.title), "Label Non-Exist in the program");
    if (jump.records) {
        if (GsbRtn.size() >= Tarvo::kMaxReturnDepth) {
            bPrgRun = false;
            Tarvo::PostError("ERROR: 'GSB' Nesting", "More than 1000 subroutine levels");
            return;
        }
        GsbRtn.push_back(prgLine);
    }
    prgLine = line;
    if (Global_Variables::bPrint)
        PrintRow(std::string(jump.key) + name + " ]→", std::string(jump.shown) + LineText(line));
}

void JumpToLabel(const Jump& jump, EntryRow entry) {
    if (entry == EntryRow::Log) Tarvo::PrintEntryRow();
    JumpToLine(jump, parVal, FetchLabel(parVal));
}

// The integer part of I, brought into a range where every later use is
// defined: a non-finite or huge I names no line and no label.
std::int64_t IndexValue() {
    constexpr double kFar = 1e6;
    const double v = Global_Methods::intPart(StoReg[kIndexRegister]);
    if (std::isnan(v)) return static_cast<std::int64_t>(kFar);
    return static_cast<std::int64_t>(std::clamp(std::trunc(v), -kFar, kFar));
}

// The label code I names: e itself up to 9, e + 1 from 10 on (10 to 14 are A to E).
std::string IndexLabel(std::int64_t e) { return std::to_string(e <= 9 ? e : e + 1); }

struct RunLabel {
    std::string_view code;
    std::string_view keyText;
    std::string_view title;
};

constexpr std::array<RunLabel, 5> kRunLabels = {{
    {"11", "RUN Label [ A ]", "ERROR: Can't run Label 'A'."},
    {"12", "RUN Label [ B ]", "ERROR: Can't run Label 'B'."},
    {"13", "RUN Label [ C ]", "ERROR: Can't run Label 'C'."},
    {"14", "RUN Label [ D ]", "ERROR: Can't run Label 'D'."},
    {"15", "RUN Label [ E ]", "ERROR: Can't run Label 'E'."},
}};

void RunFromLabel(const RunLabel& member) {
    Tarvo::PrintEntryRow();
    EndOfEditing();
    const std::int64_t line = FetchLabel(std::string(member.code));
    if (line >= 0) {
        prgLine = line;
        Global_Variables::bError = false;
    } else {
        prgLine = 0;
        Tarvo::PostError(std::string(member.title), "Non-Existent prgogram label.");
    }
    Tarvo::PrintXRow(member.keyText);
}

// Three decimal digits collected by the face, read as a line number.
std::int64_t LineOperand(const std::string& text) {
    if (text.empty() || text.size() > 3) return -1;
    std::int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace

void Key21() {
    DisplayPrg();
    if (prgLine < 0 || prgLine > Tarvo::kLastLine || PrgLst[prgLine].empty()) prgLine = 0;
}

void Key22() { JumpToLabel(kGto, EntryRow::Log); }
void Key32() { JumpToLabel(kGsb, EntryRow::Log); }

void Key22At(const Tarvo::ReadyOperand& label) {
    Tarvo::PrintEntryRow();
    JumpToLine(kGto, label.text, label.value);
}

void Key32At(const Tarvo::ReadyOperand& label) {
    Tarvo::PrintEntryRow();
    JumpToLine(kGsb, label.text, label.value);
}

void Key2225() {
    Tarvo::PrintEntryRow();
    const std::int64_t e = IndexValue();
    if (e < 0) {
        if (-e <= Tarvo::kLastLine) {
            prgLine = -e;
            if (Global_Variables::bPrint) PrintRow("[ GTO ] [ I ]→", "Line:" + LineText(prgLine));
        } else {
            bPrgRun = false;
            prgLine = 0;
        }
        EndOfEditing();
        return;
    }
    parVal = IndexLabel(e);
    PrintRow("[ GTO ] [ I ]→", "");
    JumpToLabel(kGto, EntryRow::AlreadyLogged);
}

void Key3225() {
    Tarvo::PrintEntryRow();
    parVal = IndexLabel(IndexValue());
    PrintRow("[ GSB ] [ I ]→", "");
    JumpToLabel(kGsb, EntryRow::AlreadyLogged);
}

void Key2248() {
    const std::int64_t line = LineOperand(parVal);
    if (line < 0) {
        EndOfEditNeutral();
        Tarvo::PostError("ERROR: 'GTO' Line", "Line number must be 000 to 999");
        return;
    }
    prgLine = line; // before the end of entry, which shows it in program mode
    EndOfEditNeutral();
    if (Global_Variables::bPrint) Tarvo::PrintXRow("[ GTO ] " + LineText(line));
}

void Key31() {
    Tarvo::PrintEntryRow();
    EndOfEditNeutral();
    bPrgRun = false;
    PrintRow("[ R/S ]", "");
}

void Key4211() { RunFromLabel(kRunLabels[0]); }
void Key4212() { RunFromLabel(kRunLabels[1]); }
void Key4213() { RunFromLabel(kRunLabels[2]); }
void Key4214() { RunFromLabel(kRunLabels[3]); }
void Key4215() { RunFromLabel(kRunLabels[4]); }

void Key4221() {
    Tarvo::PrintEntryRow();
    std::string name;
    if (Global_Variables::bPrint) name = Tarvo::LabelName(parVal);
    EndOfEditing();
    if (Global_Variables::bPrint) PrintRow("[ LBL ] [ " + name + " ] ", "");
}

// PSE pauses only a running program.
void Key4231() {
    if (bPrgRun) bPause = true;
    EndOfEditing();
    if (bPrgRun) Tarvo::PrintXRow("[ PSE ]→");
}

void Key4233() {
    Tarvo::PrintEntryRow();
    if (bPrgMode) {
        for (auto& step : PrgLst) step.clear();
        PrgLinesChanged();
    }
    prgLine = 0;
    EndOfEditing();
    PrintRow("Clear [ PRGM ]", "");
}

void Key4321() {
    Tarvo::PrintEntryRow();
    --prgLine;
    if (prgLine < 0) {
        prgLine = 0;
        for (std::int64_t i = Tarvo::kLastLine; i > 0; --i) {
            if (!PrgLst[i].empty()) {
                prgLine = i;
                break;
            }
        }
    }
    EndOfEditing();
    DisplayPrg();
    PrintRow("[ BST ] ", "");
}

void Key4331() {
    if (bPrgMode) {
        bPrgMode = false;
        prgLine = 0;
        Tarvo::PrintXRow("[ P/R ] -> OFF");
        EndOfEditing();
        return;
    }
    bPrgMode = true;
    PrintRow("[ P/R ] -> ON", "");
    DisplayPrg();
    LastFn.clear();
    EndOfEditing();
}

void Key4332() {
    Tarvo::PrintEntryRow();
    if (GsbRtn.empty()) {
        bPrgRun = false;
        prgLine = 0;
    } else {
        prgLine = GsbRtn.back();
        GsbRtn.pop_back();
    }
    if (prgLine < 1) {
        bPrgRun = false;
        prgLine = -1;
    }
    EndOfEditing();
    if (Global_Variables::bPrint) PrintRow("[ RTN ]->", "Line: " + LineText(prgLine));
}

} // namespace Calculator

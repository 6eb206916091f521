#include "engine/ProgramMemory.h"

#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFrame.h"
#include "engine/KeyTable.h"
#include "engine/PatternFormat.h"
#include "engine/Settings_Vars.h"
#include "engine/StepDispatch.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace Tarvo {
namespace {

// The letter of the label codes 11 to 15.
std::string LabelLetter(long code) { return std::string(1, static_cast<char>('A' + (code - 11))); }

} // namespace

std::string LineText(std::int64_t n) {
    static constexpr NumberPattern kLineNumber("000");
    return kLineNumber.Format(static_cast<double>(n));
}

std::string LabelName(std::string_view label) {
    if (label.size() == 2 && label[0] == '1' && label[1] >= '1' && label[1] <= '5')
        return LabelLetter(10 + (label[1] - '0'));
    return std::string(label);
}

} // namespace Tarvo

namespace Calculator {
namespace {

enum class Layer { Primary, F, G };

// The text of a key on a layer, or "" when that layer stores no step of its own.
std::string_view LabelOf(std::optional<long> code, Layer layer) {
    const Tarvo::KeyRow* k = code ? Tarvo::keyByCode(*code) : nullptr;
    if (!k) return {};
    return layer == Layer::Primary ? k->text : layer == Layer::F ? k->fText : k->gText;
}

// A field read as a number and cut toward zero; nothing for a text that is no
// number or lies far outside every key code.
std::optional<long> FieldValue(std::string_view field) {
    double v = 0.0;
    const auto res = std::from_chars(field.data(), field.data() + field.size(), v);
    if (res.ec != std::errc{} || !std::isfinite(v) || std::fabs(v) > 1e9) return std::nullopt;
    return static_cast<long>(std::trunc(v));
}

bool Within(std::optional<long> v, long lo, long hi) { return v && *v >= lo && *v <= hi; }

std::string Bracketed(std::string_view text) { return "[ " + std::string(text) + " ]"; }

std::string OneKeyText(std::string_view field) {
    const auto v = FieldValue(field);
    if (Within(v, 0, 9)) return Bracketed(field);
    const auto label = LabelOf(v, Layer::Primary);
    return label.empty() ? "Error" : std::string(label);
}

// The operand of a two-key STO or RCL step.
std::string StoreOperandText(std::string_view field, bool recall) {
    const auto v = FieldValue(field);
    if (Within(v, 0, 10)) return std::string(field);
    if (!v) return "Error";
    switch (*v) {
    case 24: return "[ ( i ) ]";
    case 25: return "[ I ]";
    case 36: return "[ RAN# ]";
    case 49: return recall ? "[ ∑+ ]" : "Error";
    default: return "Error";
    }
}

std::string TwoKeyText(std::string_view first, std::string_view second) {
    const auto v = FieldValue(second);
    if (first == "22" || first == "32") {
        const std::string prefix = first == "22" ? "[ GTO ] " : "[ GSB ] ";
        if (Within(v, 0, 10)) return prefix + Bracketed(second);
        if (Within(v, 11, 15)) return prefix + Bracketed(Tarvo::LabelLetter(*v));
        if (v == 25L) return prefix + "[ I ]";
        return "Error";
    }
    if (first == "42" || first == "43") {
        const auto label = LabelOf(v, first == "42" ? Layer::F : Layer::G);
        return (first == "42" ? "[ f ] " : "[ g ]") +
               (label.empty() ? std::string("Error") : std::string(label));
    }
    if (first == "44") return "[ STO ] " + StoreOperandText(second, false);
    if (first == "45") return "[ RCL ] " + StoreOperandText(second, true);
    return "Error";
}

std::string TrigName(std::string_view operand) {
    if (operand == "23") return "SIN";
    if (operand == "24") return "COS";
    if (operand == "25") return "TAN";
    return "Error";
}

// The label character of LBL: the operand itself below 10, "A" to "E" for 11
// to 15, nothing for any other value.
std::string LabelChar(std::string_view operand) {
    const auto v = FieldValue(operand);
    if (!v || *v < 10) return std::string(operand);
    if (*v >= 11 && *v <= 15) return Tarvo::LabelLetter(*v);
    return {};
}

std::string ShiftedText(bool f, long second, std::string_view operand) {
    constexpr std::array<std::string_view, 3> kFormats = {"[ FIX ] ", "[ SCI ] ", "[ ENG ] "};
    constexpr std::array<std::string_view, 3> kFlags = {"[ SF ] ", "[ CF ] ", "[ FS? ] "};
    if (f && second >= 7 && second <= 9) return std::string(kFormats[second - 7]) + std::string(operand);
    if (!f && second >= 4 && second <= 6) return std::string(kFlags[second - 4]) + std::string(operand);
    if (f && second == 21) return "[ LBL ] [ " + LabelChar(operand) + " ]";
    if (second == 22) return (f ? "[ HYP ] [" : "[ HYP⁻¹ ] [") + TrigName(operand) + " ]";
    return "Error";
}

std::string RegisterArithText(long second, std::string_view operand) {
    switch (second) {
    case 10: return "[ ÷ ] " + std::string(operand);
    case 14: return "[ ^ ] " + std::string(operand);
    case 20: return "[ x ] " + std::string(operand);
    case 30: return "[ - ] " + std::string(operand);
    case 40: return "[ + ] " + std::string(operand);
    case 48: return "[ • ] " + std::string(operand);
    default: return "Error";
    }
}

std::string ThreeKeyText(std::string_view first, std::string_view secondField, std::string_view operand) {
    const long second = FieldValue(secondField).value_or(-1);
    if (first == "42") return "[ f ] " + ShiftedText(true, second, operand);
    if (first == "43") return "[ g ] " + ShiftedText(false, second, operand);
    if (first == "44") return "[ STO ] " + RegisterArithText(second, operand);
    if (first == "45") return "[ RCL ] " + RegisterArithText(second, operand);
    return "Error";
}

// Where each label stands, rebuilt on the first search after a change: lines
// holding "42|21|" + label, in ascending order. Labels written as a key code
// (0 to 15) have a slot each; any other text (only from a file) is listed apart.
constexpr std::string_view kLabelPrefix = "42|21|";

bool IsLabelStep(std::string_view code) { return code.substr(0, kLabelPrefix.size()) == kLabelPrefix; }

class LabelIndex {
public:
    void MarkStale() { stale_ = true; }

    // The first line at or after start holding the label, else the first
    // before it (a search that wraps round the memory), or -1.
    std::int64_t Find(std::string_view label, std::int64_t start) {
        const bool fresh = stale_;
        if (stale_) Rebuild();
        std::int64_t line = FindIn(label, start);
        // A writer that changed lines without notice: a label missing or gone
        // from its line is looked for again in the lines as they are.
        if (!fresh && (line < 0 || !Holds(line, label))) {
            Rebuild();
            line = FindIn(label, start);
        }
        return line;
    }

private:
    std::int64_t FindIn(std::string_view label, std::int64_t start) const {
        const int slot = Slot(label);
        if (slot >= 0) return First(slots_[static_cast<std::size_t>(slot)], start);
        for (const auto& [text, lines] : others_)
            if (text == label) return First(lines, start);
        return -1;
    }

    // 0 to 15 for a label written as a key code ("7", "12"), else -1.
    static int Slot(std::string_view t) {
        auto digit = [](char c) { return c >= '0' && c <= '9'; };
        if (t.size() == 1 && digit(t[0])) return t[0] - '0';
        if (t.size() == 2 && t[0] == '1' && t[1] >= '0' && t[1] <= '5') return 10 + (t[1] - '0');
        return -1;
    }

    static bool Holds(std::int64_t line, std::string_view label) {
        const std::string_view code = PrgLst[static_cast<std::size_t>(line)];
        return IsLabelStep(code) && code.substr(kLabelPrefix.size()) == label;
    }

    static std::int64_t First(const std::vector<std::int16_t>& lines, std::int64_t start) {
        if (lines.empty()) return -1;
        for (const std::int16_t at : lines)
            if (at >= start) return at;
        return lines.front();
    }

    void Rebuild() {
        for (auto& s : slots_) s.clear();
        others_.clear();
        for (std::size_t i = 0; i < PrgLst.size(); ++i) {
            const std::string_view code = PrgLst[i];
            if (!IsLabelStep(code)) continue;
            const std::string_view label = code.substr(kLabelPrefix.size());
            const auto at = static_cast<std::int16_t>(i);
            const int slot = Slot(label);
            if (slot >= 0) {
                slots_[static_cast<std::size_t>(slot)].push_back(at);
                continue;
            }
            auto known = std::find_if(others_.begin(), others_.end(),
                                      [&](const auto& entry) { return entry.first == label; });
            if (known == others_.end()) known = others_.insert(others_.end(), {std::string(label), {}});
            known->second.push_back(at);
        }
        stale_ = false;
    }

    bool stale_ = true;
    std::array<std::vector<std::int16_t>, 16> slots_;
    std::vector<std::pair<std::string, std::vector<std::int16_t>>> others_;
};

LabelIndex labelIndex;

void EndEntryForStep() {
    bEdit = false;
    bUndo = false;
    parVal.clear();
    LastFn.clear();
    bLift = true;
}

} // namespace

std::string CodeToKeySeq(const std::string& code) {
    if (code.empty()) return {};
    const auto [field, count] = Tarvo::SplitStep(code);
    if (count == 1) return OneKeyText(field[0]);
    if (count == 2) return TwoKeyText(field[0], field[1]);
    return ThreeKeyText(field[0], field[1], field[2]);
}

void PrgCodeEntry(const std::string& code) {
    // Insert mode would push a stored step off line 999: refuse as a full memory.
    const bool full =
        prgLine >= Tarvo::kLastLine || (Settings_Vars::bPrgIns && !PrgLst[Tarvo::kLastLine].empty());
    if (!full && prgLine < 1) {
        PrgLst[0].clear();
        prgLine = 0;
    }
    EndEntryForStep();
    if (full) {
        prgLine = std::min(prgLine, Tarvo::kLastLine);
        Tarvo::PostError("ERROR: Program Memory Overflow", "Program Memory Full");
        return;
    }
    ++prgLine;
    const auto at = PrgLst.begin() + prgLine;
    if (Settings_Vars::bPrgIns) std::move_backward(at, PrgLst.end() - 1, PrgLst.end());
    *at = code;
    PrgLinesChanged();
    DisplayPrg();
    if (Global_Variables::bPrint) Tarvo::PrintRow(CodeToKeySeq(code), dspLine);
}

std::int64_t FetchLabel(const std::string& label) { return Tarvo::LabelLineFrom(label, prgLine); }

void PrgLinesChanged() {
    labelIndex.MarkStale();
    ++Tarvo::prgEdits;
}

} // namespace Calculator

namespace Tarvo {

std::int64_t LabelLineFrom(std::string_view label, std::int64_t line) {
    const std::int64_t start = (line < 0 || line >= kLastLine) ? 1 : line;
    return Calculator::labelIndex.Find(label, start);
}

namespace {

// The operand of a step on line as its row's ReadyFn takes it, or nothing: the
// row has none, or the operand is no register digit (it goes by parVal).
std::optional<std::int64_t> ReadyValue(const StepMatch& match, std::int64_t line) {
    if (match.kind != StepKind::Run || match.row->ready == nullptr) return std::nullopt;
    const std::string_view operand = match.operand;
    const bool digit = operand.size() == 1 && operand[0] >= '0' && operand[0] <= '9';
    switch (match.row->prepare) {
    case Prepare::Register:
        if (digit) return operand[0] - '0';
        break;
    case Prepare::DotRegister:
        if (digit) return 10 + (operand[0] - '0');
        break;
    case Prepare::Label: return LabelLineFrom(operand, line);
    case Prepare::None: break;
    }
    return std::nullopt;
}

} // namespace

const DecodedLine& RedecodeLine(std::int64_t line) {
    DecodedLine& d = decodedLines[static_cast<std::size_t>(line)];
    const std::string& code = Calculator::PrgLst[static_cast<std::size_t>(line)];
    d.edits = prgEdits;
    if (d.code != code) {
        d.code = code;
        d.match = MatchStep(d.code);
    }
    // A label's line may have moved even when this line did not change.
    const auto value = ReadyValue(d.match, line);
    d.ready = value ? d.match.row->ready : nullptr;
    d.operand = {d.match.operand, value.value_or(0)};
    return d;
}

} // namespace Tarvo

/*
 * Turns a key code into what the calculator does, using a table of rows tried in order. FindKeyRow
 * takes the first row whose key, mode and pending-prefix test against Calculator::LastFn all hold.
 * DispatchKey fills the row's texts from the key code and the pending prefix, and speaks its
 * phrase. It then either stores or runs a step, records a new pending prefix, calls a key
 * function, or performs a face action. The returned FaceStep tells the face what to do next, such
 * as redraw, start a run, open a view or quit. Calculator::parVal and lblSeq are shared with the
 * key functions this calls.
 */
#include "engine/KeyDispatch.h"

#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFrame.h"
#include "engine/KeyFunctions.h"
#include "engine/Settings_Vars.h"

#include <algorithm>
#include <array>

namespace Tarvo {
namespace {

namespace C = Calculator;
using T = PendingTest;
using A = KeyAction;

// One row's condition: how to compare LastFn (exact, prefix, run-label rule or always) and the
// text to compare it with.
struct When {
    PendingTest test;
    std::string_view pending;
};
constexpr When Is(std::string_view p) { return {T::Is, p}; }
constexpr When Begins(std::string_view p) { return {T::Begins, p}; }
constexpr When kF = Is("42");
constexpr When kG = Is("43");
constexpr When kRunLabel{T::RunLabel, ""};
constexpr When kElse{T::Otherwise, ""};

// Row builders, one per KeyDoes. Step: a completed sequence, run or stored; start: run mode calls it
// with the label instead and starts a run.
constexpr DispatchRow Step(std::uint8_t key, When w, std::string_view phrase, std::string_view step,
                           KeyFn start = nullptr, KeyMode mode = KeyMode::Both) {
    // A non-null start is kept in fn. DispatchKey reads a Step row with fn set as a run start
    // rather than a plain step.
    return {key, w.test, w.pending, mode, phrase, KeyDoes::Step, step, {}, start, A::None};
}
// Prefix: a key that waits for the next one, showing seq meanwhile.
constexpr DispatchRow Prefix(std::uint8_t key, When w, std::string_view phrase, std::string_view lastFn,
                             std::string_view seq, KeyAction action = A::None) {
    // lastFn goes into the text field and, once filled, becomes the new LastFn. seq is what lblSeq
    // shows while the next key is awaited.
    return {key, w.test, w.pending, KeyMode::Both, phrase, KeyDoes::Prefix, lastFn, seq, nullptr, action};
}
// Call: fn in both modes, no step stored.
constexpr DispatchRow Call(std::uint8_t key, When w, std::string_view phrase, KeyFn fn) {
    // The row keeps no step text: fn alone decides what happens, in program mode as well.
    return {key, w.test, w.pending, KeyMode::Both, phrase, KeyDoes::BothModes, {}, {}, fn, A::None};
}
// Act: one of the face's own actions.
constexpr DispatchRow Act(std::uint8_t key, When w, std::string_view phrase, KeyAction action,
                          KeyMode mode = KeyMode::Both) {
    return {key, w.test, w.pending, mode, phrase, KeyDoes::Action, {}, {}, nullptr, action};
}

// Per key, the rows in the order they are tried; the first that holds is taken.
// Phrases are spoken as written, blanks included. P/R, ON and USER speak after
// their action, so their rows carry no phrase.
constexpr std::array kRows = {
    Act(kAnyDigit, Is("22|48"), "#", A::LineDigit),
    Step(kAnyDigit, Is("22"), " Label #", "22|#"),
    Step(kAnyDigit, Is("32"), "#", "32|#", C::Key22),
    Step(kAnyDigit, Is("42|7"), "with # decimals", "42|7|#"),
    Step(kAnyDigit, Is("42|8"), "with # decimals", "42|8|#"),
    Step(kAnyDigit, Is("42|9"), "with # digits", "42|9|#"),
    Step(kAnyDigit, Is("42|21"), "#", "42|21|#", C::Key22),
    Step(kAnyDigit, Is("43|4"), "#", "43|4|#"),
    Step(kAnyDigit, Is("43|5"), "#", "43|5|#"),
    Step(kAnyDigit, Is("43|6"), "#", "43|6|#"),
    Step(0, kF, "Factorial", "42|0"),
    Step(1, kF, "Permutations", "42|1"),
    Step(2, kF, "To Hour, Minute, Second", "42|2"),
    Step(3, kF, "To Radians", "42|3"),
    Step(4, kF, "Swap Index Register by Stack X", "42|4"),
    Step(5, kF, "Decrement and Skip if equal", "42|5"),
    Step(6, kF, "Increment and Skip if grater", "42|6"),
    Prefix(7, kF, "Set Fix format", "42|7", "FIX_"),
    Prefix(8, kF, "Set Scientific format", "42|8", "SCI_"),
    Prefix(9, kF, "Set Engineering format", "42|9", "ENG_"),
    Step(0, kG, "Statistic mean", "43|0"),
    Step(1, kG, "Combinations", "43|1"),
    Step(2, kG, "To Decimal hours", "43|2"),
    Step(3, kG, "To Degrees", "43|3"),
    Prefix(4, kG, "Set Flag", "43|4", "SF_"),
    Prefix(5, kG, "Clear Flag", "43|5", "CF_"),
    Prefix(6, kG, "Is Flag Set?", "43|6", "FS?_"),
    Step(7, kG, "Set Degrees mode", "43|7"),
    Step(8, kG, "Set Radians mode", "43|8"),
    Step(9, kG, "Set Gradians mode", "43|9"),
    Step(kAnyDigit, Begins("44"), "#", "@|#"),
    Step(kAnyDigit, Begins("45"), "#", "@|#"),
    Step(kAnyDigit, kElse, "#", "#"),

    Step(10, kF, "X less or equal than Y?", "42|10"),
    Step(10, kG, "X less than 0?", "43|10"),
    Prefix(10, Begins("44"), "Divide", "44|10", "STO÷ _"),
    Prefix(10, Begins("45"), "Divide", "45|10", "RCL÷ _"),
    Step(10, kElse, "Divide", "10"),

    Step(11, kG, "Square", "43|11"),
    Step(11, Is("22"), " Label A", "22|11"),
    Step(11, Is("32"), " A", "32|11", C::Key32),
    Step(11, Is("42|21"), " A", "42|21|11"),
    Step(11, kRunLabel, "Run Label A", "32|11", C::Key4211),
    Step(11, kElse, "Square Root", "11"),

    Step(12, kG, "Natural Logarithm", "43|12"),
    Step(12, Is("22"), " Label B", "22|12"),
    Step(12, Is("32"), " B", "32|12", C::Key32),
    Step(12, Is("42|21"), " B", "42|21|12"),
    Step(12, kRunLabel, "Run Label B", "32|12", C::Key4212),
    Step(12, kElse, "Exponential", "12"),

    Step(13, kG, "Common Logarithm", "43|13"),
    Step(13, Is("22"), " Label C", "22|13"),
    Step(13, Is("32"), " C", "32|13", C::Key32),
    Step(13, Is("42|21"), " C", "42|21|13"),
    Step(13, kRunLabel, "Run Label C", "32|13", C::Key4213),
    Step(13, kElse, "Anti Logarithm", "13"),

    Step(14, kG, "Percent", "43|14"),
    Step(14, Is("22"), " Label D", "22|14"),
    Step(14, Is("32"), " D", "32|14", C::Key32),
    Step(14, Is("42|21"), " D", "42|21|14"),
    Step(14, kRunLabel, "Run Label D", "32|14", C::Key4214),
    Prefix(14, Begins("44"), "Raise to", "44|14", "STO^ _"),
    Prefix(14, Begins("45"), "Raise to", "45|14", "RCL^ _"),
    Step(14, kElse, "Raise Y to X", "14"),

    Step(15, kG, "Percent Change", "43|15"),
    Step(15, Is("22"), " Label E", "22|15"),
    Step(15, Is("32"), " E", "32|15", C::Key32),
    Step(15, Is("42|21"), " E", "42|21|15"),
    Step(15, kRunLabel, "Run Label  E", "32|15", C::Key4215),
    Step(15, kElse, "Reciprocal", "15"),

    Step(16, kF, "Number PI", "42|16"),
    Step(16, kG, "Absolute value", "43|16"),
    Step(16, kElse, "Change sign", "16"),

    Step(20, kF, "X greater than Y?", "42|20"),
    Step(20, kG, "X greater than 0?", "43|20"),
    Prefix(20, Begins("44"), "Times", "44|20", "STOx _"),
    Prefix(20, Begins("45"), "Times", "45|20", "RCLx _"),
    Step(20, kElse, "Times", "20"),

    Prefix(21, kF, " Label", "42|21", "LBL _"),
    Act(21, kG, "Step Back", A::Bst),
    Act(21, kElse, "Step Advance", A::Sst),

    Prefix(22, kF, "Hyperbolic", "42|22", "HYP _"),
    Prefix(22, kG, "Inverse Hyperbolic", "43|22", "HYP⁻¹ _"),
    Prefix(22, kElse, "Go to ", "22", "GTO _"),

    Step(23, kF, "Swap Indirect Index register", "42|23"),
    Step(23, kG, "Arc Sine", "43|23"),
    Step(23, Is("42|22"), " Sine", "42|22|23"),
    Step(23, Is("43|22"), " Sine", "43|22|23"),
    Step(23, kElse, "Sine", "23"),

    Step(24, kF, " Indirect Index register", "42|24"),
    Step(24, kG, " Arc Cosine", "43|24"),
    Step(24, Is("42|22"), " Cosine", "42|22|24"),
    Step(24, Is("43|22"), " Cosine", "43|22|24"),
    Step(24, Begins("44"), " Indirect Index register", "%|24"),
    Step(24, Begins("45"), " Indirect Index register", "%|24"),
    Step(24, kElse, "Cosine", "24"),

    Step(25, kF, " Index register", "42|25"),
    Step(25, kG, " Arc Tangent", "43|25"),
    Step(25, Is("42|22"), " Tangent", "42|22|25"),
    Step(25, Is("43|22"), " Tangent", "43|22|25"),
    Step(25, Begins("44"), " Index register", "%|25"),
    Step(25, Begins("45"), " Index register", "%|25"),
    Step(25, Begins("22"), " Index register", "22|25"),
    Step(25, Begins("32"), " Index register", "32|25"),
    Step(25, kElse, "Tangent", "25"),

    Step(26, kF, "Rectangular Coordinates", "42|26"),
    Step(26, kG, "Polar Coordinates", "43|26"),
    Step(26, kElse, "Exponent", "26"),

    Step(30, kF, "X not equal Y?", "42|30"),
    Step(30, kG, "X not equal 0?", "43|30"),
    Prefix(30, Begins("44"), "Minus", "44|30", "STO- _"),
    Prefix(30, Begins("45"), "Minus", "45|30", "RCL- _"),
    Step(30, kElse, "Minus", "30"),

    Step(31, kF, "Pause", "42|31"),
    Act(31, kG, "", A::ProgramMode),
    Act(31, kElse, "Program Run", A::RunFromKeys, KeyMode::Run),
    Step(31, kElse, "Program Stop", "31", nullptr, KeyMode::Program),

    Step(32, kF, "Clear Statistics", "42|32"),
    Step(32, kG, "Return", "43|32"),
    Prefix(32, kElse, "Go Subroutine ", "32", "GSB _"),

    Call(33, kF, "Clear Program", C::Key4233),
    Step(33, kG, "Roll stack Up", "43|33"),
    Step(33, kElse, "Roll stack Down", "33"),

    Step(34, kF, "Clear Registers", "42|34"),
    Step(34, kG, "Round", "43|34"),
    Step(34, kElse, "Swap X by Y", "34"),

    Act(35, kF, "PREFIX", A::PrefixKey),
    Step(35, kG, "Clear Display", "43|35"),
    Call(35, kElse, "Delete", C::Key35),

    Step(36, kF, "Random Number", "42|36"),
    Step(36, kG, "Last X", "43|36"),
    Step(36, Is("44"), "Store Seed", "44|36"),
    Step(36, Is("45"), "Recall Seed", "45|36"),
    Step(36, kElse, "Enter", "36"),

    Step(40, kF, "X equal Y?", "42|40"),
    Step(40, kG, "X equal 0?", "43|40"),
    Prefix(40, Begins("44"), "Plus", "44|40", "STO+ _"),
    Prefix(40, Begins("45"), "Plus", "45|40", "RCL+ _"),
    Step(40, kElse, "Plus", "40"),

    Act(41, kF, "Show Help view", A::Help),
    Act(41, kG, "Show The Calculator's settings", A::Settings),
    Act(41, kElse, "", A::Power),

    Call(42, kElse, "F functions", C::Key42),
    Call(43, kElse, "G functions", C::Key43),

    Step(44, kF, "Fractional part", "42|44"),
    Step(44, kG, "Integer part", "43|44"),
    Prefix(44, kElse, "Store ", "44", "STO _"),

    Act(45, kF, "", A::User),
    Act(45, kG, "Available Memory", A::Mem),
    Prefix(45, kElse, "Recall ", "45", "RCL _"),

    Step(48, kF, "Y Estimation", "42|48"),
    Step(48, kG, "Standard deviation", "43|48"),
    Prefix(48, Is("22"), "point", "22|48", "GTO. ___", A::LinePrefix),
    Prefix(48, Is("44"), "point", "44|48", "STO 1_"),
    Prefix(48, Is("45"), "point", "45|48", "RCL 1_"),
    Step(48, kElse, "point", "48"),

    Step(49, kF, "Linear regression", "42|49"),
    Step(49, kG, "Sum minus", "43|49"),
    Step(49, Is("45"), "Sum", "45|49"),
    Step(49, kElse, "Sum", "49"),
};

// Is needs LastFn to be exactly the pending text; Begins needs it only to start with it. RunLabel
// holds when exactly one of "f pending" and user mode is true. For example, LastFn "" in user mode
// holds, while LastFn "42" in user mode does not.
bool Holds(const DispatchRow& row) {
    switch (row.test) {
    case T::Is: return C::LastFn == row.pending;
    case T::Begins: return C::LastFn.starts_with(row.pending);
    case T::RunLabel: return (C::LastFn == "42") != C::bUser;
    case T::Otherwise: return true;
    }
    // Reached only for a test value outside the four handled.
    return false;
}

// Both fits everywhere. Program rows fit only in program mode and Run rows only outside it, so key
// 31 can run a program from the keys but stores a stop step.
bool ModeFits(KeyMode mode) { return mode == KeyMode::Both || (mode == KeyMode::Program) == C::bPrgMode; }

// A pending STO or RCL as the register keys (i) and I extend it.
std::string_view RegisterForm(std::string_view lastFn) {
    constexpr std::array<std::string_view, 5> kArithmetic = {"10", "14", "20", "30", "40"};
    if (lastFn.size() == 5 && std::ranges::find(kArithmetic, lastFn.substr(3)) != kArithmetic.end())
        return lastFn;
    return lastFn.substr(0, 2);
}

void Say(const std::string& phrase) {
    // Silent when speech is off or the phrase is empty. The P/R, ON and USER rows carry no phrase,
    // and Perform speaks for them after acting.
    if (Settings_Vars::bSpeak && !phrase.empty()) Global_Variables::platform->Speak(phrase);
}

std::string OnOff(bool on) { return on ? "ON" : "OFF"; }

// The keys A to E and SIN, COS, TAN hand their own code to whatever they complete.
bool WritesOwnCode(std::int64_t code) { return (code >= 11 && code <= 15) || (code >= 23 && code <= 25); }

// Collects the three digits after GTO . in parVal, and the prompt in lblSeq shows how many remain.
// Keys 1, 2, 3 show "GTO .1__", then "GTO .12_", and the third digit hands over to Key2248. LastFn
// stays "22|48" throughout, so the LineDigit row keeps matching.
void LineDigit(const std::string& digit) {
    const std::size_t had = C::parVal.size();
    C::parVal += digit;
    if (had == 0) C::lblSeq = "GTO ." + digit + "__";
    else if (had == 1) C::lblSeq = "GTO ." + C::parVal + "_";
    else C::Key2248();
}

FaceStep RunStart(const DispatchRow& row, const std::string& step) {
    // The last field of the filled step is the operand the start function reads, e.g. "32|11"
    // leaves parVal "11" and "32|5" leaves "5".
    const StepFields fields = SplitStep(step);
    C::parVal = std::string(fields.field[fields.count - 1]);
    row.fn();
    // A start function that reports an error starts no run.
    return Global_Variables::bError ? FaceStep::None : FaceStep::StartRun;
}

// Carries out a face action. The returned FaceStep tells the face what to redraw or open
// afterwards.
FaceStep Perform(KeyAction action, std::int64_t code) {
    switch (action) {
    case A::None:
    case A::LinePrefix: return FaceStep::None;
    case A::LineDigit: LineDigit(std::to_string(code)); return FaceStep::None;
    case A::Bst:
        C::Key4321();
        // buUpEvent marks that the key's release has to be handled too.
        Global_Variables::buUpEvent = true;
        return FaceStep::DrawLine;
    case A::Sst:
        C::Key21();
        Global_Variables::buUpEvent = true;
        // Set after Key21 so the next key sees SST as the pending prefix, not whatever Key21 left.
        C::LastFn = "SST";
        // Outside program mode the face redraws the line; in program mode no redraw is asked for.
        return C::bPrgMode ? FaceStep::None : FaceStep::DrawLine;
    case A::ProgramMode:
        C::Key4331();
        Say("Program Mode " + OnOff(C::bPrgMode));
        return FaceStep::None;
    case A::RunFromKeys: return FaceStep::RunFromKeys;
    case A::PrefixKey:
        // In program mode the prefix key only drops the pending f.
        if (C::bPrgMode) {
            C::LastFn.clear();
            return FaceStep::None;
        }
        C::Key4235();
        Global_Variables::buUpEvent = true;
        return FaceStep::DrawLine;
    // Any open entry is ended before the face leaves for help or settings.
    case A::Help: C::EndOfEditing(); return FaceStep::Help;
    case A::Settings: C::EndOfEditing(); return FaceStep::Settings;
    case A::Power:
        // With quit-on-ON set, the key ends the application instead of toggling power.
        if (Settings_Vars::bOnKeyQuit) {
            Say("Exit");
            return FaceStep::Quit;
        }
        Global_Variables::bOFF = !Global_Variables::bOFF;
        // Speaks the new state: "ON" when bOFF has just become false.
        Say(OnOff(!Global_Variables::bOFF));
        return FaceStep::Power;
    case A::User:
        C::Key4245();
        Say("User mode " + OnOff(C::bUser));
        Global_Variables::objCalc->RepaintKeyboards();
        Global_Variables::objCalc->UpdKeyImgs();
        return FaceStep::None;
    case A::Mem:
        C::Key4345();
        Global_Variables::buUpEvent = true;
        return FaceStep::DrawLine;
    }
    // Reached only for an action value outside those handled.
    return FaceStep::None;
}

} // namespace

std::span<const DispatchRow> DispatchRows() { return kRows; }

// Digits 0 to 9 match kAnyDigit rows as well as their own, and table order decides. With LastFn
// "42|7", key 3 meets the kAnyDigit Is("42|7") row before any f row and becomes step "42|7|3". A
// key code with no row returns nullptr.
const DispatchRow* FindKeyRow(std::int64_t code) {
    const bool digit = code >= 0 && code <= 9;
    for (const DispatchRow& row : kRows) {
        const bool keyFits = row.key == kAnyDigit ? digit : row.key == code;
        if (keyFits && ModeFits(row.mode) && Holds(row)) return &row;
    }
    return nullptr;
}

// # becomes the key code, @ becomes LastFn and % becomes its register form. With LastFn "44|10",
// key 5 turns "@|#" into "44|10|5", and key 4 turns "with # decimals" into "with 4 decimals".
std::string FillText(std::string_view text, std::int64_t code) {
    std::string out;
    for (char c : text) {
        if (c == '#') out += std::to_string(code);
        else if (c == '@') out += C::LastFn;
        else if (c == '%') out += RegisterForm(C::LastFn);
        else out += c;
    }
    return out;
}

FaceStep DispatchKey(std::int64_t code) {
    const DispatchRow* row = FindKeyRow(code);
    if (row == nullptr) return FaceStep::None;
    // A to E and SIN, COS, TAN put their own code into parVal before acting, e.g. key 11 leaves
    // "11".
    if (WritesOwnCode(code)) C::parVal = std::to_string(code);
    // Texts are filled before the action changes the prefix they read.
    const std::string text = FillText(row->text, code);
    // Spoken before the action, with the same filled placeholders as the step text.
    Say(FillText(row->phrase, code));
    switch (row->does) {
    case KeyDoes::Step:
        if (C::bPrgMode) {
            // In program mode a completed sequence is stored as a program line, never executed.
            C::PrgCodeEntry(text);
            return FaceStep::None;
        }
        if (row->fn != nullptr) return RunStart(*row, text);
        // Only a match of kind Run is executed; a step text of any other kind does nothing.
        if (const StepMatch m = MatchStep(text); m.kind == StepKind::Run) RunStep(m);
        return FaceStep::None;
    case KeyDoes::Prefix:
        // The filled text becomes the pending prefix, e.g. key 10 after "44" leaves "44|10" and an
        // STO÷ prompt. Rows chosen later test this value.
        C::LastFn = text;
        C::lblSeq = std::string(row->seq);
        // GTO . collects its own three digits: an operand left by an earlier key must not count.
        if (row->action == A::LinePrefix) C::parVal.clear();
        return FaceStep::None;
    // BothModes rows call their function in program mode as well, and nothing is stored.
    case KeyDoes::BothModes: row->fn(); return FaceStep::None;
    case KeyDoes::Action: return Perform(row->action, code);
    }
    return FaceStep::None;
}

void StartRunFromKeys() {
    C::bPrgRun = true;
    C::prgLine = std::max<std::int64_t>(1, C::prgLine);
    PrintRow("RUN→", "");
}

} // namespace Tarvo

#include "engine/Calculator.h"

#include "engine/Global_Methods.h"
#include "engine/KeyFrame.h"
#include "engine/Settings_Vars.h"

#include <algorithm>
#include <charconv>
#include <string_view>

// The keyed text lives in editNum ("+12.5E-03": sign, mantissa with "." whatever the display
// separator, optional exponent of exactly two digits) and X follows it after every keystroke, so a
// function pressed in the middle of an entry finds the keyed value in X.
namespace Calculator {

namespace {

constexpr std::string_view kSigmaMarker = "49"; // left by Σ+; survives entry and its end
constexpr std::size_t kExponentLength = 3;      // sign and two digits after "E"

void clearLastFnKeepingMarker() {
    if (!LastFn.empty() && LastFn != kSigmaMarker) LastFn.clear();
}

void playErrorSound() { Global_Methods::PlaySound(Global_Methods::Sound::Error); }

// A text of only a sign, or a mantissa without digits, reads as 0.
double entryValue(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    return res.ec == std::errc{} ? value : 0.0;
}

void xFollowsEntry() { Stk[1] = entryValue(editNum); }

// An entry flag without text (never left by these keys) counts as no entry.
bool entryOpen() { return bEdit && !editNum.empty(); }
std::size_t exponentStart() { return editNum.find('E'); }
bool inExponent() { return exponentStart() != std::string::npos; }

void startEntry(std::string_view text) {
    if (bLift) LiftStack();
    editNum = text;
    bEdit = true;
}

// The first digit of a number is its own value: no text to read back. Two
// push_backs stay inline where an assign would not (programs key many).
void startDigitEntry(char digit) {
    if (bLift) LiftStack();
    editNum.clear();
    editNum.push_back('+');
    editNum.push_back(digit);
    bEdit = true;
    Stk[1] = digit - '0';
}

} // namespace

void LiftStack() {
    Stk[4] = Stk[3];
    Stk[3] = Stk[2];
    Stk[2] = Stk[1];
    bLift = false;
}

// T keeps its value, so Z and T both hold the old T afterwards.
void DropStack() {
    Stk[1] = Stk[2];
    Stk[2] = Stk[3];
    Stk[3] = Stk[4];
}

void EndOfEditNeutral() {
    bEdit = false;
    bUndo = false;
    parVal.clear();
    clearLastFnKeepingMarker();
    if (bPrgMode) DisplayPrg();
    else DisplayX();
}

void EndOfEditing() {
    bLift = true;
    EndOfEditNeutral();
}

void Key0_9(const std::string& digit) {
    if (digit.size() != 1 || digit[0] < '0' || digit[0] > '9')
        return playErrorSound(); // not a digit key: a malformed step, refused like a key too many
    if (!entryOpen()) {
        startDigitEntry(digit[0]);
    } else {
        if (inExponent()) {
            // The exponent's digits roll: +05 and 7 give +57.
            if (editNum.size() >= exponentStart() + 1 + kExponentLength) {
                const std::size_t first = editNum.size() - 2;
                editNum[first] = editNum[first + 1];
                editNum[first + 1] = digit[0];
            }
        } else {
            const auto keyed =
                editNum.size() - static_cast<std::size_t>(std::count(editNum.begin(), editNum.end(), '.'));
            if (static_cast<std::int64_t>(keyed) > Settings_Vars::nDigitsInRange()) return playErrorSound();
            editNum += digit;
        }
        xFollowsEntry();
    }
    clearLastFnKeepingMarker();
    bLift = true;
    DisplayEdit();
}

void Key48() {
    if (!entryOpen()) {
        startEntry("+0.");
        if (LastFn != kSigmaMarker) LastFn = "48";
        Stk[1] = 0.0;
    } else if (inExponent() || editNum.find('.') != std::string::npos) {
        playErrorSound();
    } else {
        editNum += '.';
    }
    bLift = true;
    DisplayEdit();
}

void Key26() {
    if (!entryOpen()) {
        startEntry("+1.E+00");
        clearLastFnKeepingMarker();
        Stk[1] = 1.0;
        bLift = true;
    } else if (inExponent()) {
        playErrorSound();
        return;
    } else {
        editNum += "E+00";
    }
    DisplayEdit();
}

void Key16() {
    if (!entryOpen()) {
        if (Stk[1] != 0.0) Stk[1] = -Stk[1]; // 0 stays 0, never -0
        Tarvo::PrintXRow("[ CHS ]");
        EndOfEditing();
        return;
    }
    const std::size_t e = exponentStart();
    char& sign = e != std::string::npos && e + 1 < editNum.size() ? editNum[e + 1] : editNum[0];
    sign = sign == '-' ? '+' : '-';
    clearLastFnKeepingMarker();
    xFollowsEntry();
    DisplayEdit();
}

namespace {

// Back-arrow in program mode deletes the current line; the memory keeps 1000 lines.
void deleteProgramLine() {
    if (prgLine < 1 || prgLine >= kProgramLines) {
        prgLine = 0;
        DisplayPrg();
        return;
    }
    const auto line = PrgLst.begin() + prgLine;
    std::move(line + 1, PrgLst.end(), line);
    PrgLst.back().clear();
    PrgLinesChanged();
    prgLine = std::max<std::int64_t>(0, prgLine - 1);
    DisplayPrg();
}

// "+00" goes with its "E"; "-00" becomes "+00"; else the last digit goes and a 0 comes in front.
void backspaceExponent(std::size_t e) {
    const std::string exponent = editNum.substr(e + 1);
    if (exponent == "+00") editNum.erase(e);
    else if (exponent == "-00") editNum.replace(e + 1, std::string::npos, "+00");
    else if (exponent.size() == kExponentLength)
        editNum.replace(e + 1, std::string::npos, exponent.substr(0, 1) + "0" + exponent[1]);
}

} // namespace

void Key35() {
    if (bPrgMode) {
        deleteProgramLine();
        return;
    }
    if (!entryOpen() || editNum.size() < 2) {
        Key4335();
        return;
    }
    const std::size_t e = exponentStart();
    if (e != std::string::npos) backspaceExponent(e);
    else editNum.pop_back();
    xFollowsEntry();
    DisplayEdit();
}

// CLx logs no entry row first: the keyed number is discarded.
void Key4335() {
    Stk[1] = 0.0;
    EndOfEditing();
    bLift = false;
    Tarvo::PrintXRow("[ CLX ] =");
}

void Key42() { LastFn = LastFn == "42" ? "" : "42"; }

void Key43() {
    if (LastFn == "45") LastFn = "45|43";
    else LastFn = LastFn == "43" ? "" : "43";
}

} // namespace Calculator

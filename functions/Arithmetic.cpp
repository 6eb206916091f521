#include "engine/KeyFunctions.h"

#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFrame.h"
#include "engine/Settings_Vars.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Arithmetic, stack and number-part keys. Every key first logs a number being
// keyed, ends entry after its work (also after a refusal) and logs its own row.
// Computing keys save X in LAST X; producers and stack keys leave it alone.
namespace Calculator {

namespace {

double& X() { return Stk[1]; }
double& Y() { return Stk[2]; }

void Finish(const char* keyText) {
    EndOfEditing();
    Tarvo::PrintXRow(keyText);
}

using Tarvo::OneResultKey;
using Tarvo::TapeOnRefusal;

// Two-number keys: Y replaced by the result of Y and X, then dropped into X.
void Combine(double (*op)(double y, double x), const char* keyText) {
    Tarvo::PrintEntryRow();
    Stk[0] = X();
    Y() = op(Y(), X());
    DropStack();
    Finish(keyText);
}

// Producers: the value lifted in when stack lift is on, else it replaces X.
void Produce(double value, const char* keyText) {
    Tarvo::PrintEntryRow();
    if (bLift) LiftStack();
    X() = value;
    Finish(keyText);
}

} // namespace

void Key10() {
    if (X() == 0.0) {
        Tarvo::PrintEntryRow();
        return Tarvo::PostErrorAndEndEntry("ERROR: '÷' operation", "Division by 0.0");
    }
    Combine([](double y, double x) { return y / x; }, "[ ÷ ] =");
}

void Key20() {
    Combine([](double y, double x) { return x * y; }, "[ x ] =");
}

void Key30() {
    Combine([](double y, double x) { return y - x; }, "[ - ] =");
}

void Key40() {
    Combine([](double y, double x) { return x + y; }, "[ + ] =");
}

void Key11() {
    OneResultKey(
        "[ √x ] =",
        [](double x) {
            const double root = Global_Methods::sqRoot(x);
            if (Global_Variables::bError) Tarvo::PostError("ERROR: '√x' calculation", "stack-X < 0.0");
            return root;
        },
        TapeOnRefusal::Skip);
}

void Key15() {
    OneResultKey(
        "[ 1/X ]  =",
        [](double x) {
            if (x != 0.0) return 1.0 / x;
            Tarvo::PostError("ERROR: '1/X' calculation", "Division by 0. X-stack = 0.0");
            return x;
        },
        TapeOnRefusal::Skip);
}

void Key4311() {
    OneResultKey("[ x² ] =", [](double x) { return x * x; });
}
void Key4316() {
    OneResultKey("[ ABS ] =", [](double x) { return std::fabs(x); });
}
void Key4344() { OneResultKey("[ INT ] =", Global_Methods::intPart); }
void Key4244() { OneResultKey("[ FRAC ]→", Global_Methods::fracPart); }

void Key4334() {
    OneResultKey("[ RND ] =", [](double x) { return Global_Methods::roundTo(x, Settings_Vars::nDecs); });
}

void Key4314() {
    OneResultKey("[ % ] =", [](double x) { return (x * Stk[2]) / 100.0; });
}

// Δ% still logs its row after a refusal, beside the unchanged X.
void Key4315() {
    OneResultKey("[ ∆% ] =", [](double x) {
        if (Stk[2] != 0.0) return (100.0 * (x - Stk[2])) / Stk[2];
        Tarvo::PostError("ERROR: '∆%' calculation", "Division by 0. Y-stack = 0.0");
        return x;
    });
}

void Key4216() { Produce(Global_Variables::pi, "[ π ]→"); }
void Key4336() { Produce(Stk[0], "[ LSTX ]→"); }

// ENTER lifts whatever bLift holds, then turns the lift off so that the next
// number keyed replaces the copy in X.
void Key36() {
    Tarvo::PrintEntryRow();
    LiftStack();
    EndOfEditing();
    bLift = false;
    LastFn = "36";
    Tarvo::PrintRow("[ ENTER ]", "");
}

// The rolls turn X, Y, Z and T (Stk[1] to Stk[4]) round: R↓ brings Y into X, R↑ brings T.
void Key33() {
    Tarvo::PrintEntryRow();
    std::rotate(Stk.begin() + 1, Stk.begin() + 2, Stk.end());
    Finish("[ R↓ ] ");
}

void Key4333() {
    Tarvo::PrintEntryRow();
    std::rotate(Stk.begin() + 1, Stk.begin() + 4, Stk.end());
    Finish("[ R↑ ] ");
}

void Key34() {
    Tarvo::PrintEntryRow();
    std::swap(X(), Y());
    Finish("[ X⇄Y ]");
}

} // namespace Calculator

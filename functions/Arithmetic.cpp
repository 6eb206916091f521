#include "functions/KeyFunctions.h"

#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFrame.h"
#include "engine/Settings_Vars.h"

#include <cmath>
#include <utility>

// Arithmetic, stack and number-part keys. Every key first logs a number being
// keyed, ends entry after its work (also after a refusal) and logs its own row.
// Computing keys save X in LAST X; producers and stack keys leave it alone.
namespace Calculator {

namespace {

double& X() { return Stk[1]; }
double& Y() { return Stk[2]; }

void Refuse(const std::string& title, const std::string& message) {
    Tarvo::PostError(title, message);
    EndOfEditing();
}

void Finish(const char* keyText) {
    EndOfEditing();
    Tarvo::PrintRow(keyText, Global_Methods::Display(X()));
}

// One-number keys: X replaced by its result, Y, Z and T kept.
void SetX(double result, const char* keyText) {
    Stk[0] = X();
    X() = result;
    Finish(keyText);
}

// Two-number keys: Y replaced by the result of Y and X, then dropped into X.
void Combine(double (*op)(double y, double x), const char* keyText) {
    Stk[0] = X();
    Y() = op(Y(), X());
    DropStack();
    Finish(keyText);
}

// Producers: the value lifted in when stack lift is on, else it replaces X.
void Produce(double value, const char* keyText) {
    if (bLift) LiftStack();
    X() = value;
    Finish(keyText);
}

} // namespace

void Key10() {
    Tarvo::PrintEntryRow();
    if (X() == 0.0) return Refuse("ERROR: '÷' operation", "Division by 0.0");
    Combine([](double y, double x) { return y / x; }, "[ ÷ ] =");
}

void Key20() {
    Tarvo::PrintEntryRow();
    Combine([](double y, double x) { return x * y; }, "[ x ] =");
}

void Key30() {
    Tarvo::PrintEntryRow();
    Combine([](double y, double x) { return y - x; }, "[ - ] =");
}

void Key40() {
    Tarvo::PrintEntryRow();
    Combine([](double y, double x) { return x + y; }, "[ + ] =");
}

void Key11() {
    Tarvo::PrintEntryRow();
    const double root = Global_Methods::sqRoot(X());
    if (Global_Variables::bError) return Refuse("ERROR: '√x' calculation", "stack-X < 0.0");
    SetX(root, "[ √x ] =");
}

void Key15() {
    Tarvo::PrintEntryRow();
    if (X() == 0.0) return Refuse("ERROR: '1/X' calculation", "Division by 0. X-stack = 0.0");
    SetX(1.0 / X(), "[ 1/X ]  =");
}

void Key4311() {
    Tarvo::PrintEntryRow();
    SetX(X() * X(), "[ x² ] =");
}

void Key4316() {
    Tarvo::PrintEntryRow();
    SetX(std::fabs(X()), "[ ABS ] =");
}

void Key4334() {
    Tarvo::PrintEntryRow();
    SetX(Global_Methods::roundTo(X(), Settings_Vars::nDecs), "[ RND ] =");
}

void Key4344() {
    Tarvo::PrintEntryRow();
    SetX(Global_Methods::intPart(X()), "[ INT ] =");
}

void Key4244() {
    Tarvo::PrintEntryRow();
    SetX(Global_Methods::fracPart(X()), "[ FRAC ]→");
}

void Key4314() {
    Tarvo::PrintEntryRow();
    SetX((X() * Y()) / 100.0, "[ % ] =");
}

// Δ% still logs its row after a refusal, beside the unchanged X.
void Key4315() {
    Tarvo::PrintEntryRow();
    if (Y() == 0.0) {
        Refuse("ERROR: '∆%' calculation", "Division by 0. Y-stack = 0.0");
        Tarvo::PrintRow("[ ∆% ] =", Global_Methods::Display(X()));
        return;
    }
    SetX((100.0 * (X() - Y())) / Y(), "[ ∆% ] =");
}

void Key4216() {
    Tarvo::PrintEntryRow();
    Produce(Global_Variables::pi, "[ π ]→");
}

void Key4336() {
    Tarvo::PrintEntryRow();
    Produce(Stk[0], "[ LSTX ]→");
}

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

void Key33() {
    Tarvo::PrintEntryRow();
    const double oldX = X();
    X() = Stk[2];
    Stk[2] = Stk[3];
    Stk[3] = Stk[4];
    Stk[4] = oldX;
    Finish("[ R↓ ] ");
}

void Key4333() {
    Tarvo::PrintEntryRow();
    const double oldT = Stk[4];
    Stk[4] = Stk[3];
    Stk[3] = Stk[2];
    Stk[2] = X();
    X() = oldT;
    Finish("[ R↑ ] ");
}

void Key34() {
    Tarvo::PrintEntryRow();
    std::swap(X(), Y());
    Finish("[ X⇄Y ]");
}

} // namespace Calculator

/*
 * Carries out the trigonometric functions and their inverses, the angle-unit conversions, the
 * polar and rectangular conversions, and the DEG, RAD and GRAD mode keys. The one-result keys pass
 * a lambda over an AngleBrain to Tarvo::OneResultKey. The two conversion keys between polar and
 * rectangular work on X and Y directly and keep the old X in Stk[0]. The mode keys only set
 * Global_Variables::angMode, which every later angle key reads through inMode.
 */
#include "engine/KeyFunctions.h"

#include "engine/AngleBrain.h"
#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFrame.h"

#include <cmath>
#include <string>

namespace Calculator {
namespace {

using Tarvo::OneResultKey;

AngleBrain inMode(double x) { return AngleBrain(x, Global_Variables::angMode); }

// The functions of an angle in the angle mode, and the conversions from one unit to another.
void angleKey(const char* keyText, double (AngleBrain::*fn)() const) {
    // X is taken as an angle in the current mode, and the member function gives its sine, cosine
    // or tangent.
    OneResultKey(keyText, [fn](double x) { return (inMode(x).*fn)(); });
}
void inverseKey(const char* keyText, double (AngleBrain::*fn)(double)) {
    // The AngleBrain built on 0.0 carries only the mode; X is the ratio, and the result is an
    // angle in that mode.
    OneResultKey(keyText, [fn](double x) { return (inMode(0.0).*fn)(x); });
}
void convertKey(const char* keyText, const char* from, const char* to) {
    // These use fixed units and ignore the mode; for example, →RAD always reads X as degrees.
    OneResultKey(keyText, [from, to](double x) { return AngleBrain(x, from).ValueInUnit(to); });
}

// √(x² + y²), or the scaled form where the squares leave the double range.
double radius(double x, double y) {
    const double r = std::sqrt(y * y + x * x);
    // Squaring can overflow to infinity or underflow to zero for nonzero inputs; for example, x =
    // 1e200 makes x*x infinite, so hypot supplies 1e200 instead.
    if (std::isinf(r) || (r == 0 && (x != 0 || y != 0))) return std::hypot(x, y);
    return r;
}

void setMode(const char* mode) {
    Tarvo::PrintEntryRow();
    Global_Variables::angMode = mode;
    EndOfEditing();
    if (Global_Variables::bPrint) Tarvo::PrintRow(std::string("[ ") + mode + " ] mode", "");
}

} // namespace

void Key23() { angleKey("[ SIN ]  =", &AngleBrain::angleSIN); }
void Key24() { angleKey("[ COS ]  =", &AngleBrain::angleCOS); }
void Key25() { angleKey("[ TAN ]  =", &AngleBrain::angleTAN); }
void Key4323() { inverseKey("[ SIN⁻¹ ] =", &AngleBrain::angleASIN); }
void Key4324() { inverseKey("[ COS⁻¹ ] =", &AngleBrain::angleACOS); }
void Key4325() { inverseKey("[ TAN⁻¹ ] =", &AngleBrain::angleATAN); }

void Key4202() { convertKey("[ →HMS ] =", "DEG", "DMS"); }
void Key4203() { convertKey("[ →RAD ] =", "DEG", "RAD"); }
void Key4302() { convertKey("[ →H ] =", "DMS", "DEG"); }
void Key4303() { convertKey("[ →DEG ] =", "RAD", "DEG"); }

void Key4326() {
    Tarvo::PrintEntryRow();
    const double x = Stk[1];
    const double y = Stk[2];
    // The angle object is built from Y's mode before any stack level changes.
    AngleBrain angle = inMode(y);
    Stk[0] = x;
    const double theta = angle.PolarAngle(x, y);
    // The radius goes to X and the angle to Y.
    Stk[1] = radius(x, y);
    Stk[2] = theta;
    EndOfEditing();
    if (!Global_Variables::bPrint) return;
    Tarvo::PrintRow("[ →P ]→", "Polar");
    Tarvo::PrintRow("ϴ =", Global_Methods::Display(Stk[2]));
    Tarvo::PrintRow("R =", Global_Methods::Display(Stk[1]));
}

void Key4226() {
    Tarvo::PrintEntryRow();
    // Y holds the angle and X holds the radius; the old X is kept in Stk[0].
    const AngleBrain angle = inMode(Stk[2]);
    const double r = Stk[1];
    Stk[0] = r;
    Stk[1] = angle.angleCOS() * r;
    Stk[2] = angle.angleSIN() * r;
    EndOfEditing();
    if (!Global_Variables::bPrint) return;
    Tarvo::PrintRow("[ →R ]→", "Rectangular");
    Tarvo::PrintRow("y =", Global_Methods::Display(Stk[2]));
    Tarvo::PrintRow("x =", Global_Methods::Display(Stk[1]));
}

void Key4307() { setMode("DEG"); }
void Key4308() { setMode("RAD"); }
void Key4309() { setMode("GRAD"); }

} // namespace Calculator

#include "engine/AngleBrain.h"

#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFrame.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace {

enum class Unit { Deg, Grad, Rad, Percent, Dms, DMd };

constexpr std::array<std::pair<std::string_view, Unit>, 5> kUnits = {{
    {"DEG", Unit::Deg},
    {"GRAD", Unit::Grad},
    {"%", Unit::Percent},
    {"DMS", Unit::Dms},
    {"DMd", Unit::DMd},
}};

Unit unitOf(std::string_view text) {
    for (const auto& [name, unit] : kUnits)
        if (name == text) return unit;
    return Unit::Rad;
}

const double pi = Global_Variables::pi;
constexpr double kExactInt = 9007199254740992.0; // 2^53

double signOf(double x) { return x < 0 ? -1.0 : 1.0; }

// D.MMSSss to degrees. The 1e-8 nudge only picks the degree and minute digits (1.30, stored a hair
// below, still reads 30 minutes); the seconds are the rest of the keyed number, to 1e-7 s.
double dmsToDegrees(double x) {
    const double keyed = std::fabs(x);
    // From 2^53 on a number has no fraction, so no minutes or seconds; the
    // sums below would overflow from about 1.8e306.
    if (!(keyed < kExactInt)) return x;
    const double a = keyed + 1e-8;
    const double d = Global_Methods::intPart(a);
    const double m = Global_Methods::intPart(Global_Methods::fracPart(a) * 100);
    const double rest = keyed * 100 - (d * 100 + m); // seconds / 100, may be a hair below 0
    const double tenthMicros = std::round(rest * 1e9);
    // One division of an exact count gives the double nearest to the reading.
    const double count = (d * 3600 + m * 60) * 1e7 + tenthMicros;
    const double deg = count < kExactInt ? count / 3.6e10 : d + (m * 60 * 1e7 + tenthMicros) / 3.6e10;
    return signOf(x) * deg;
}

// D.MMmmm to degrees.
double dmdToDegrees(double x) {
    if (!std::isfinite(x)) return x;
    const double a = std::fabs(x);
    return signOf(x) * (Global_Methods::intPart(a) + Global_Methods::fracPart(a) * 100 / 60);
}

// Degrees to D.MMSSss; seconds kept to the millionth.
double degreesToDms(double deg) {
    const double A = std::fabs(deg);
    if (!std::isfinite(A)) return deg;
    double D = std::floor(A + 1e-11);
    double M = std::floor((A - D) * 60 + 1e-9);
    double S = std::floor((A - D - M / 60) * 3600 * 1000000 + 0.1);
    if (S / 1000000 > 59.99) {
        M += 1;
        S = 0;
    }
    if (M > 59) {
        M = 0;
        D += 1;
    }
    // Summed as one exact count, so the result is the double nearest to the
    // written D.MMSSss and reads back exactly.
    const double count = D * 1e10 + M * 1e8 + S;
    const double dms = count < kExactInt ? count / 1e10 : M / 100 + D + (S / 1000000) / 10000;
    return signOf(deg) * dms;
}

double degreesToDmd(double deg) {
    const double A = std::fabs(deg);
    if (!std::isfinite(A)) return deg;
    double D = std::floor(A + 1e-11);
    double m = (A - D) * 60 + 1e-10;
    if (m > 59.99) {
        m = 0;
        D += 1;
    }
    return signOf(deg) * (m / 100 + D);
}

// A quotient by π/2 or π is whole when exactly zero or within a few ulps of a whole number other
// than zero: the rounding of π and of the division, nothing more.
bool isWholeMultiple(double q) {
    if (q == 0) return true;
    if (!std::isfinite(q)) return false;
    const double n = std::round(q);
    return n != 0 && std::fabs(q - n) <= 4 * std::numeric_limits<double>::epsilon() * std::fabs(n);
}

enum class Turn { Straight, Right, Other };

Turn turnOf(double radians) {
    if (isWholeMultiple(radians / pi)) return Turn::Straight;
    if (isWholeMultiple(radians / (pi / 2)))
        return Turn::Right; // an odd multiple, the even ones are straight
    return Turn::Other;
}

// The functions are evaluated in long double and rounded once to 16 significant digits (the display's
// longest mantissa): rounding a double result would round twice and miss a 16-digit tie about 1 in 30.
using Wide = long double;

double sixteenDigits(Wide x) {
    if (!std::isfinite(x)) return static_cast<double>(x);
    std::array<char, 48> text{};
    const char* end =
        std::to_chars(text.data(), text.data() + text.size(), x, std::chars_format::scientific, 15).ptr;
    double result = static_cast<double>(x);
    std::from_chars(text.data(), end, result);
    return result;
}

constexpr double kTanPole = 9.999999999e99;

// A unit of whole turns: the turn, the right angle and the radian per unit.
struct TurnUnit {
    double turn;
    double right;
    Wide radians;
};
constexpr TurnUnit kDegrees{360, 90, 0.0174532925199432957692369076848861271L};
constexpr TurnUnit kGrads{400, 100, 0.0157079632679489661923132169163975144L};

// An angle as the nearest multiple of a right angle (quadrant, mod 4) and the rest in radians,
// |rest| <= π/4, found in the angle's own unit where fmod and subtraction are exact: only the small
// rest is rounded, so nothing is lost near the functions' zeros and no huge angle overflows a product.
struct Reduced {
    int quadrant = 0;
    bool exact = false; // an exact multiple of a right angle
    Wide rest = 0;
};

Reduced reduce(double x, AngleBrain::Stored stored) {
    if (!std::isfinite(x)) return {0, false, std::numeric_limits<Wide>::quiet_NaN()}; // no angle to reduce
    const TurnUnit& u = stored == AngleBrain::Stored::Grads ? kGrads : kDegrees;
    const double r = std::fmod(x, u.turn); // exact; |r| < turn
    const double n = std::nearbyint(r / u.right);
    const double rest = r - n * u.right; // exact: |rest| <= right / 2, on r's grid
    return {(static_cast<int>(n) % 4 + 4) % 4, rest == 0, rest * u.radians};
}

// By quadrant, exact at an exact right angle; the tangent's pole takes the angle's sign (+ at 90 and
// 270 degrees, − at −90).
Wide sinOf(const Reduced& r) {
    switch (r.quadrant) {
    case 0: return r.exact ? 0 : std::sin(r.rest);
    case 1: return r.exact ? 1 : std::cos(r.rest);
    case 2: return r.exact ? 0 : -std::sin(r.rest);
    default: return r.exact ? -1 : -std::cos(r.rest);
    }
}

Wide cosOf(const Reduced& r) {
    switch (r.quadrant) {
    case 0: return r.exact ? 1 : std::cos(r.rest);
    case 1: return r.exact ? 0 : -std::sin(r.rest);
    case 2: return r.exact ? -1 : -std::cos(r.rest);
    default: return r.exact ? 0 : std::sin(r.rest);
    }
}

Wide tanOf(const Reduced& r, double angle) {
    if (r.exact) return r.quadrant % 2 == 0 ? 0 : std::copysign(kTanPole, angle);
    // Off a right angle by at least an ulp of 45 or 50, so tan(rest) is not 0.
    return r.quadrant % 2 == 0 ? std::tan(r.rest) : -1 / std::tan(r.rest);
}

// x · π / half, kept finite where the rounded product would overflow on the
// way (x · π above the double range) though the result does not.
double scaleByPi(double x, double half) {
    const double v = x * pi / half;
    return std::isinf(v) && std::isfinite(x) ? x / half * pi : v;
}

// x · factor / π, likewise.
double scaleOverPi(double x, double factor) {
    const double v = factor * x / pi;
    return std::isinf(v) && std::isfinite(x) ? x / pi * factor : v;
}

} // namespace

AngleBrain::AngleBrain(double x, std::string_view unit) {
    const Unit u = unitOf(unit);
    switch (u) {
    case Unit::Dms: angle_ = dmsToDegrees(x); break;
    case Unit::DMd: angle_ = dmdToDegrees(x); break;
    case Unit::Percent: angle_ = std::atan(x / 100); break;
    case Unit::Deg:
    case Unit::Grad:
    case Unit::Rad: angle_ = x; break;
    }
    if (u == Unit::Grad) stored_ = Stored::Grads;
    else if (u == Unit::Deg || u == Unit::Dms || u == Unit::DMd) stored_ = Stored::Degrees;
}

double AngleBrain::value() const {
    switch (stored_) {
    case Stored::Degrees: return scaleByPi(angle_, 180);
    case Stored::Grads: return scaleByPi(angle_, 200);
    case Stored::Radians: break;
    }
    return angle_;
}

double AngleBrain::degrees() const {
    switch (stored_) {
    case Stored::Degrees: return angle_;
    case Stored::Grads: return angle_ * 9 / 10;
    case Stored::Radians: break;
    }
    return scaleOverPi(angle_, 180);
}

double AngleBrain::ValueInUnit(std::string_view unit) const {
    switch (unitOf(unit)) {
    case Unit::Deg: return degrees();
    case Unit::Dms: return degreesToDms(degrees());
    case Unit::DMd: return degreesToDmd(degrees());
    case Unit::Grad: return stored_ == Stored::Grads ? angle_ : scaleOverPi(value(), 200);
    case Unit::Percent: return std::tan(value()) * 100;
    case Unit::Rad: break;
    }
    return value();
}

double AngleBrain::angleSIN() const {
    if (stored_ != Stored::Radians) return sixteenDigits(sinOf(reduce(angle_, stored_)));
    const double v = angle_;
    switch (turnOf(v)) {
    case Turn::Straight: return 0;
    case Turn::Right: return std::copysign(1.0, std::sin(v));
    case Turn::Other: break;
    }
    return sixteenDigits(std::sin(static_cast<Wide>(v)));
}

double AngleBrain::angleCOS() const {
    if (stored_ != Stored::Radians) return sixteenDigits(cosOf(reduce(angle_, stored_)));
    const double v = angle_;
    switch (turnOf(v)) {
    case Turn::Straight: return std::copysign(1.0, std::cos(v));
    case Turn::Right: return 0;
    case Turn::Other: break;
    }
    return sixteenDigits(std::cos(static_cast<Wide>(v)));
}

double AngleBrain::angleTAN() const {
    if (stored_ != Stored::Radians) return sixteenDigits(tanOf(reduce(angle_, stored_), angle_));
    const double v = angle_;
    switch (turnOf(v)) {
    case Turn::Straight: return 0;
    case Turn::Right: return std::copysign(kTanPole, std::tan(v));
    case Turn::Other: break;
    }
    return sixteenDigits(std::tan(static_cast<Wide>(v)));
}

double AngleBrain::inMode(double radians) {
    angle_ = radians;
    stored_ = Stored::Radians;
    return ValueInUnit(Global_Variables::angMode);
}

double AngleBrain::angleASIN(double x) {
    if (std::fabs(x) > 1) {
        Tarvo::PostError("ERROR: Illegal value", "Arc-Sine of |X| > 1.0");
        return x;
    }
    return inMode(std::asin(x));
}

double AngleBrain::angleACOS(double x) {
    if (std::fabs(x) > 1) {
        Tarvo::PostError("ERROR: Illegal value", "Arc-Cosine of |X| > 1.0");
        return x;
    }
    return inMode(std::acos(x));
}

double AngleBrain::angleATAN(double x) { return inMode(std::atan(x)); }

double AngleBrain::PolarAngle(double x, double y) {
    if (x == 0) return inMode(y < 0 ? -pi / 2 : (y > 0 ? pi / 2 : 0.0));
    if (y == 0) return inMode(x < 0 ? pi : 0.0);
    return inMode(std::atan2(y, x));
}

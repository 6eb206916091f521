#include "engine/Gamma.h"

#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"

#include <array>
#include <cmath>

// The published gamma.c algorithms (stirf, gamma, the large-argument branch of
// lgam) with their coefficient tables. No domain checks: poles give infinities.
namespace Gamma {
namespace {

constexpr std::array<double, 5> STIR = {
    7.87311395793093628397E-4, -2.29549961613378126380E-4, -2.68132617805781232825E-3,
    3.47222221605458667310E-3, 8.33333333333482257126E-2,
};
constexpr std::array<double, 7> P = {
    1.60119522476751861407E-4, 1.19135147006586384913E-3, 1.04213797561761569935E-2,
    4.76367800457137231464E-2, 2.07448227648435975150E-1, 4.94214826801497100753E-1,
    9.99999999999999996796E-1,
};
constexpr std::array<double, 8> Q = {
    -2.31581873324120129819E-5, 5.39605580493303397842E-4, -4.45641913851797240494E-3,
    1.18139785222060435552E-2,  3.58236398605498653373E-2, -2.34591795718243348568E-1,
    7.14304917030273074085E-2,  1.00000000000000000320E0,
};
constexpr std::array<double, 5> A = {
    8.11614167470508450300E-4,  -5.95061904284301438324E-4, 7.93650340457716943945E-4,
    -2.77777777730099687205E-3, 8.33333333333331927722E-2,
};
constexpr double MAXSTIR = 143.01608;
constexpr double SQTPI = 2.50662827463100050242;
constexpr double LS2PI = 0.91893853320467274178;
constexpr double EULER = 0.5772156649015329;

// Highest power first.
template <std::size_t N>
double polevl(double x, const std::array<double, N>& coef) {
    double acc = coef[0];
    for (std::size_t i = 1; i < N; ++i) acc = acc * x + coef[i];
    return acc;
}

double nearPole(double z, double x) { return z / ((1 + EULER * x) * x); }

// Γ(x) for x <= 33 by recurrence onto [2, 3) and the rational approximation.
double gammaSmall(double x) {
    double z = 1;
    while (x >= 3) {
        x -= 1;
        z *= x;
    }
    while (x < 0) {
        if (x > -1e-9) return nearPole(z, x);
        z /= x;
        x += 1;
    }
    while (x < 2) {
        if (x < 1e-9) return nearPole(z, x);
        z /= x;
        x += 1;
    }
    if (x == 2) return z;
    x -= 2;
    return z * polevl(x, P) / polevl(x, Q);
}

// Γ(x) for x < -33 by the reflection formula, q = |x|.
double gammaReflected(double q) {
    const double p = Global_Methods::intPart(q);
    const double sign = std::fmod(p, 2.0) == 0 ? -1.0 : 1.0;
    double z = q - p;
    if (z > 0.5) z = q - (p + 1);
    z = std::fabs(q * std::sin(Global_Variables::pi * z));
    const double g = GammaStirF(q);
    if (std::isfinite(g)) {
        const double zg = z * g; // may overflow where the quotient is still in range
        return sign * (std::isfinite(zg) ? Global_Variables::pi / zg : Global_Variables::pi / z / g);
    }
    if (z == 0) return sign * HUGE_VAL; // a pole
    // Γ(q) is beyond the double range (q above about 171.6), so the result is
    // tiny: π / z over Stirling's terms one at a time, q^(q/2 - 1/4) twice and
    // e^q, ordered to stay in range while the result can still be told from
    // zero (q up to about 183); past that, zero with the sign of Γ.
    constexpr double kLastNonZero = 200;
    if (q > kLastNonZero) return sign * 0.0;
    double w = 1 / q;
    w = 1 + w * polevl(w, STIR);
    const double v = std::pow(q, 0.5 * q - 0.25);
    return sign * (Global_Variables::pi / (z * SQTPI * w) / v * std::exp(q) / v);
}

} // namespace

double GammaStirF(double x) {
    double w = 1 / x;
    w = 1 + w * polevl(w, STIR);
    double y = std::exp(x);
    if (x > MAXSTIR) {
        // Split the power so it does not overflow before the division.
        const double v = std::pow(x, 0.5 * x - 0.25);
        y = v * (v / y);
    } else {
        y = std::pow(x, x - 0.5) / y;
    }
    return SQTPI * y * w;
}

double GammaFn(double x) {
    const double q = std::fabs(x);
    if (q > 33) return x < 0 ? gammaReflected(q) : GammaStirF(x);
    return gammaSmall(x);
}

double GammaLN(double x) {
    if (x < 0) return x;
    if (x < 140) return std::log(GammaFn(x));
    const double q = (x - 0.5) * std::log(x) - x + LS2PI;
    if (x > 1e8) return q;
    const double p = 1 / (x * x);
    if (x >= 1000)
        return q + ((7.9365079365079365e-4 * p - 2.7777777777777778e-3) * p + 0.0833333333333333) / x;
    return q + polevl(p, A) / x;
}

} // namespace Gamma

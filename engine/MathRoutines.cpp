#include "engine/Global_Methods.h"

#include "engine/Global_Variables.h"
#include "engine/KeyFrame.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace Global_Methods {
namespace {

constexpr double kAllWhole = 4503599627370496.0; // 2^52: every double from here up is whole
constexpr std::array<double, 13> kPow10 = {1.0, 1e1, 1e2, 1e3,  1e4,  1e5, 1e6,
                                           1e7, 1e8, 1e9, 1e10, 1e11, 1e12};

// A magnitude rounded to a count of decimals: whole + units / 10^decimals, units < 10^decimals. The
// exact binary value is rounded to the nearest, ties away from zero, as a written pattern does.
struct Decimal {
    double whole = 0;
    std::int64_t units = 0;
};

Decimal roundDecimals(double a, int decimals) {
    if (!(a < kAllWhole)) return {a, 0}; // whole already, or infinite / not a number
    const double scale = kPow10[static_cast<std::size_t>(decimals)];
    double whole = std::floor(a);
    const double frac = a - whole; // exact
    const double p = frac * scale;
    const double err = std::fma(frac, scale, -p); // exact residue of the product
    double units = std::floor(p);
    const double d = p - units; // exact: p < 2^40
    // p is the nearest double to the exact product and units + 0.5 is a double,
    // so the product can lie on the other side of the half only when d == 0.5.
    if (d > 0.5 || (d == 0.5 && err >= 0)) units += 1;
    if (units >= scale) {
        whole += 1;
        units = 0;
    }
    return {whole, static_cast<std::int64_t>(units)}; // 0 <= units < 10^12
}

double signOf(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }

void refuse(const char* message) {
    Global_Variables::bError = true;
    Global_Variables::errMsg = message;
}

// The hyperbolic functions keep their exponential and logarithm formulas where accurate, and take the
// library's stable forms where those cancel (near zero, negative arguments) or overflow a square.
constexpr double kHugeSquare = 1e150; // x*x overflows from about 1.3e154

double sinhOf(double x) {
    if (std::fabs(x) < 1) return std::sinh(x);
    return (std::exp(x) - std::exp(-x)) / 2;
}

double tanhOf(double x) {
    const double a = std::fabs(x);
    if (a < 1) return std::tanh(x);
    if (a > 20) return std::copysign(1.0, x); // exactly ±1 in doubles; the formula overflows from 709.78
    return (std::exp(x) - std::exp(-x)) / (std::exp(x) + std::exp(-x));
}

double asinhOf(double x) {
    const double a = std::fabs(x);
    if (a < 0.5 || a > kHugeSquare) return std::asinh(x);
    return std::copysign(std::log(a + std::sqrt(a * a + 1)), x);
}

double acoshOf(double x) {
    // Near 1 the formula loses the digits of x*x - 1.
    if (x < 2 || x > kHugeSquare) return std::acosh(x);
    return std::log(x + std::sqrt(x * x - 1));
}

double atanhOf(double x) {
    if (std::fabs(x) < 0.5) return std::atanh(x);
    return 0.5 * std::log((1 + x) / (1 - x));
}

} // namespace

double raiseTo(double base, double exponent) {
    if (base < 0 && exponent != std::floor(exponent))
        refuse("Negative Number Raised to a Non-integer Exponent");
    if (base == 0 && exponent < 0) refuse("0.0 Raised to a Negative Exponent");
    if (base == 0 && exponent == 0) refuse("0.0 Raised to 0.0");
    // A report pending from before the call also stops the computation.
    if (Global_Variables::bError) return base;
    return std::pow(base, exponent);
}

double intPart(double x) {
    if (std::isnan(x)) return x;
    return signOf(x) * roundDecimals(std::fabs(x), 9).whole;
}

double fracPart(double x) {
    if (std::isnan(x)) return x;
    return signOf(x) * (static_cast<double>(roundDecimals(std::fabs(x), 9).units) / 1e9);
}

double hypFn(double x, const std::string& name) {
    Global_Variables::errTitle = "ERROR: Illegal argument";
    if (name == "SIN") return sinhOf(x);
    if (name == "COS") return (std::exp(x) + std::exp(-x)) / 2;
    if (name == "TAN") return tanhOf(x);
    if (name == "ASIN") return asinhOf(x);
    if (name == "ACOS") {
        // Every x below 1 has no real inverse, also those at or below -1.
        if (x < 1) {
            refuse("Arc-Hyp-Cosine of |X| < 1.0");
            return x;
        }
        return acoshOf(x);
    }
    if (name == "ATAN") {
        if (std::fabs(x) >= 1) {
            refuse("Arc-Hyp-Tangent of |X| ≥ 1.0");
            return x;
        }
        return atanhOf(x);
    }
    Tarvo::PostError("ERROR: Illegal function", "'" + name + "' " + "doesn't exist");
    return x;
}

double roundTo(double x, std::int64_t n) {
    const int decimals = static_cast<int>(std::clamp<std::int64_t>(n, 0, 12));
    const double a = std::fabs(x);
    if (!(a < kAllWhole)) return x;
    const Decimal r = roundDecimals(a, decimals);
    // Read back the decimal text, so the result is the double nearest to it.
    std::array<char, 48> text{};
    char* p = text.data();
    char* const end = text.data() + text.size();
    if (x < 0) *p++ = '-';
    p = std::to_chars(p, end, static_cast<std::int64_t>(r.whole)).ptr;
    if (decimals > 0) {
        *p++ = '.';
        std::array<char, 16> digits{};
        const char* dEnd = std::to_chars(digits.data(), digits.data() + digits.size(), r.units).ptr;
        for (auto i = dEnd - digits.data(); i < decimals; ++i) *p++ = '0';
        p = std::copy<const char*>(digits.data(), dEnd, p);
    }
    double result = 0;
    std::from_chars(text.data(), p, result);
    return result;
}

double sqRoot(double x) {
    if (x < 0) {
        refuse("√ of a Negative Number");
        return x;
    }
    return std::sqrt(x);
}

} // namespace Global_Methods

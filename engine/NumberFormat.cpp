#include "engine/Global_Methods.h"

#include "engine/PatternFormat.h"
#include "engine/Settings_Vars.h"

#include <algorithm>
#include <array>
#include <cmath>

// The NumberText: one sign character, then FIX, SCI, ENG or ALL of the magnitude, or the overflow
// form. The Double becomes decimal digits once per call; every format rounds those (PatternFormat.h).
namespace Global_Methods {
namespace {

using Tarvo::DecimalDigits;
using Tarvo::PatternSection;

// FIX and ALL test their thresholds on the unrounded Double, the formats
// write rounded digits: keep both.
struct Magnitude {
    double value = 0.0;
    DecimalDigits digits;
};
using Appender = void (*)(std::string&, const Magnitude&);

constexpr std::array<double, 17> kPow10 = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                           1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
// The patterns of the formats; the decimals ("0" or "#" after the point) are set per call.
constexpr PatternSection kGrouped = Tarvo::ParseSection("#,###,###,###,###,##0.");
constexpr PatternSection kScientific = Tarvo::ParseSection("0.E+00");
constexpr PatternSection kEngMantissa = Tarvo::ParseSection("#,##0.");
constexpr int kEngMaxDecimals = 11;
constexpr int kOverflowExponent = 99;

int digitsShown() { return static_cast<int>(Settings_Vars::nDigitsInRange()); }
int decsShown() { return static_cast<int>(Settings_Vars::nDecsInRange()); }
Tarvo::Separators separators() { return {Settings_Vars::decSep, Settings_Vars::thSep}; }

PatternSection withDecimals(PatternSection s, int minDecimals, int maxDecimals) {
    s.minDecimals = minDecimals;
    s.maxDecimals = maxDecimals;
    return s;
}

// "9", the separator, nDigits - 4 nines, "E+99".
void appendOverflow(std::string& out) {
    out += '9';
    out += Settings_Vars::decSep;
    out.append(static_cast<std::size_t>(digitsShown() - 4), '9');
    out += "E+99";
}

void appendSCI(std::string& out, const Magnitude& a) {
    const int decs = decsShown();
    Tarvo::AppendSection(out, a.digits, withDecimals(kScientific, decs, decs), separators());
}

// The mantissa is rounded once, to nDecs + 1 significant digits, then its point
// moves right until the exponent is a multiple of three.
void appendENG(std::string& out, const Magnitude& a) {
    const int decs = decsShown();
    DecimalDigits m = a.digits;
    m.RoundToSignificant(decs + 1);
    const int c = m.Exponent();
    const int shift = ((c % 3) + 3) % 3;
    m.ScaleByPowerOfTen(shift - c);
    const int shown = std::clamp(decs - shift, 0, kEngMaxDecimals);
    Tarvo::AppendSection(out, m, withDecimals(kEngMantissa, shown, shown), separators());
    out += 'E';
    Tarvo::AppendExponent(out, c - shift, 2);
}

enum class Decimals { Fixed, Significant };

// FIX and ALL: nDecs decimals (ALL without trailing zeros), fewer when integer
// and decimal digits would pass nDigits; the integer digits are never cut.
void appendFixOrAll(std::string& out, const Magnitude& a, Decimals kind) {
    const int decs = decsShown();
    const int width = digitsShown();
    const double lower = a.value != 0.0 ? 1.0 / kPow10[static_cast<std::size_t>(decs)] : 0.0;
    if (a.value < lower || a.value >= kPow10[static_cast<std::size_t>(width)]) {
        appendSCI(out, a);
        return;
    }
    DecimalDigits rounded = a.digits;
    rounded.RoundToDecimals(decs);
    const int integerDigits = std::max(rounded.IntegerDigits(), 1);
    int shown = kind == Decimals::Fixed ? decs : rounded.FractionDigits();
    if (integerDigits + shown > width) shown = std::max(width - integerDigits, 0);
    const int minimum = kind == Decimals::Fixed ? shown : 0;
    Tarvo::AppendSection(out, a.digits, withDecimals(kGrouped, minimum, shown), separators());
}

void appendFIX(std::string& out, const Magnitude& a) { appendFixOrAll(out, a, Decimals::Fixed); }
void appendALL(std::string& out, const Magnitude& a) { appendFixOrAll(out, a, Decimals::Significant); }

// An unknown FormatMode is not an error: it becomes "FIX" in the setting itself.
void appendInMode(std::string& out, const Magnitude& a) {
    const std::string& mode = Settings_Vars::fixMode;
    if (mode == "SCI") return appendSCI(out, a);
    if (mode == "ENG") return appendENG(out, a);
    if (mode == "ALL") return appendALL(out, a);
    if (mode != "FIX") Settings_Vars::fixMode = "FIX";
    appendFIX(out, a);
}

// Not-a-number is "Error"; an infinity is the overflow form.
std::string formatMagnitude(double x, Appender append) {
    if (std::isnan(x)) return "Error";
    std::string out;
    if (std::isinf(x)) appendOverflow(out);
    else append(out, Magnitude{std::fabs(x), DecimalDigits::Of(x)});
    return out;
}

} // namespace

std::string Display(double x) {
    if (std::isnan(x)) return "Error";
    std::string out(1, x < 0.0 ? '-' : '+'); // negative zero is not below zero
    if (std::isinf(x)) {
        appendOverflow(out);
        return out;
    }
    Magnitude a{std::fabs(x), DecimalDigits::Of(x)};
    // The decimal exponent after rounding to nDigits significant digits.
    DecimalDigits probe = a.digits;
    probe.RoundToSignificant(digitsShown());
    if (probe.Exponent() < -kOverflowExponent) {
        a = Magnitude{};
    } else if (probe.Exponent() > kOverflowExponent) {
        appendOverflow(out);
        return out;
    }
    appendInMode(out, a);
    return out;
}

std::string FormatFIX(double x) { return formatMagnitude(x, appendFIX); }
std::string FormatSCI(double x) { return formatMagnitude(x, appendSCI); }
std::string FormatENG(double x) { return formatMagnitude(x, appendENG); }
std::string FormatALL(double x) { return formatMagnitude(x, appendALL); }

} // namespace Global_Methods

#include "engine/KeyFunctions.h"

#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFrame.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

// The statistics keys. R0..R5 hold n, Σx, Σx², Σy, Σy², Σxy; as plain registers nothing keeps them
// consistent and n may be any Double. "49" in LastFn marks points keyed without ENTER: while it is
// set, Σ+ and Σ− leave the y sums (R3..R5) alone.
namespace {

using Calculator::Stk;
using Calculator::StoReg;

constexpr std::string_view kSeriesMarker = "49";
constexpr std::string_view kNoSamples = "Insufficient number of data samples. 'R₀' = 0";
// A negative spread within this fraction of n·Σx² (n·Σy²) is rounding error.
constexpr double kSpreadTolerance = 1e-12;

// A number as m·2^e with an exponent of its own, so the sums' products and quotients neither overflow
// nor underflow on the way (n·Σx² of two points near 1e154 is out of range, their spread is not). m
// is kept in [0.5, 1) and scaling by a power of two is exact, so every operation rounds exactly as
// the double operation does wherever that one stays in range.
class Scaled {
public:
    Scaled(double v) : m_(v) { Normalize(); } // implicit: every double is one

    double ToDouble() const {
        // ldexp takes an int: far outside the double range the result is 0 or ∞ anyway.
        constexpr long kFar = 4000;
        return std::ldexp(m_, static_cast<int>(std::clamp(e_, -kFar, kFar)));
    }
    bool IsZero() const { return m_ == 0; }
    bool IsNegative() const { return m_ < 0; }

    friend Scaled operator*(Scaled a, Scaled b) { return {a.m_ * b.m_, a.e_ + b.e_}; }
    friend Scaled operator/(Scaled a, Scaled b) { return {a.m_ / b.m_, a.e_ - b.e_}; }
    friend Scaled operator-(Scaled a, Scaled b) { return a + Scaled{-b.m_, b.e_}; }
    friend Scaled operator+(Scaled a, Scaled b) {
        if (b.m_ == 0) return a;
        if (a.m_ == 0) return b;
        if (!std::isfinite(a.m_) || !std::isfinite(b.m_)) return a.m_ + b.m_; // no exponent to align
        const long e = std::max(a.e_, b.e_);
        return {Shifted(a.m_, a.e_ - e) + Shifted(b.m_, b.e_ - e), e};
    }
    friend Scaled Sqrt(Scaled a) {
        // An even exponent halves exactly.
        const bool odd = a.e_ % 2 != 0;
        return {std::sqrt(odd ? 2 * a.m_ : a.m_), (odd ? a.e_ - 1 : a.e_) / 2};
    }

private:
    Scaled(double m, long e) : m_(m), e_(e) { Normalize(); }

    // m·2^shift for shift <= 0; far below, the term is lost in the rounding.
    static double Shifted(double m, long shift) {
        return shift < -1100 ? 0.0 : std::ldexp(m, static_cast<int>(shift));
    }

    void Normalize() {
        if (m_ == 0 || !std::isfinite(m_)) {
            e_ = 0; // ∞ and not-a-number carry through as they are
            return;
        }
        int k = 0;
        m_ = std::frexp(m_, &k);
        e_ += k;
    }

    double m_;
    long e_ = 0;
};

struct Sums {
    Scaled n = StoReg[0];
    Scaled sx = StoReg[1];
    Scaled sx2 = StoReg[2];
    Scaled sy = StoReg[3];
    Scaled sy2 = StoReg[4];
    Scaled sxy = StoReg[5];

    // Each product is rounded before the difference is taken.
    Scaled Sxx() const { return n * sx2 - sx * sx; }
    Scaled Syy() const { return n * sy2 - sy * sy; }
    Scaled Sxy() const { return n * sxy - sy * sx; }
};

// Zero spread (equal values) can come out a hair below zero; a small positive
// spread may be real (x = 1000001, 1000002, 1000003) and is kept.
Scaled SpreadOrZero(Scaled spread, Scaled scale) {
    if (spread.IsNegative() && !scale.IsZero() && std::fabs((spread / scale).ToDouble()) <= kSpreadTolerance)
        return 0.0;
    return spread;
}

// Results beyond the double range (or not numbers, from sums that already
// overflowed) are refused with the overflow report rather than stored.
constexpr std::string_view kOverflow = "Overflow → result > 10^100";
bool OutOfRange(double a, double b) { return !std::isfinite(a) || !std::isfinite(b); }

// The tape rows of a two-result key: heading, then Y, then X.
struct ResultRows {
    std::string_view heading;
    bool headingShowsY;
    std::string_view yLabel;
    std::string_view xLabel;
};
constexpr ResultRows kMeanRows{"[ Ẋ ]→", true, "Y-mean =", "X-mean ="};
constexpr ResultRows kDeviationRows{"[ s ]→", true, "Sy =", "Sx ="};
constexpr ResultRows kRegressionRows{"[ L.R. ] →", false, "Slope =", "Y-intercept ="};
constexpr ResultRows kEstimateRows{"[ Ŷ,r ]→", false, "R² =", "Ŷ ="};
constexpr ResultRows kRecallRows{"[ RCL ] [ ∑ ]→", false, "∑y =", "∑x ="};

void PrintResults(const ResultRows& rows) {
    if (!Global_Variables::bPrint) return;
    const std::string y = Global_Methods::Display(Stk[2]);
    Tarvo::PrintRow(std::string(rows.heading), rows.headingShowsY ? y : std::string());
    Tarvo::PrintRow(std::string(rows.yLabel), y);
    Tarvo::PrintRow(std::string(rows.xLabel), Global_Methods::Display(Stk[1]));
}

// Two results in Y and X: a lift if enabled, then one in any case, so with
// lift disabled the old X is overwritten.
void PushPair(double y, double x) {
    if (Calculator::bLift) Calculator::LiftStack();
    Calculator::LiftStack();
    Stk[2] = y;
    Stk[1] = x;
}

// Σ+ (sign +1) and Σ− (sign −1) up to the end of entry; lift is off after.
void Accumulate(double sign) {
    Tarvo::PrintEntryRow();
    const double x = Stk[1];
    const double y = Stk[2];
    StoReg[0] += sign;
    StoReg[1] += sign * x;
    StoReg[2] += sign * (x * x);
    if (Calculator::LastFn != kSeriesMarker) {
        StoReg[3] += sign * y;
        StoReg[4] += sign * (y * y);
        StoReg[5] += sign * (x * y);
    }
    Stk[0] = x;
    Stk[1] = StoReg[0];
    Calculator::EndOfEditing();
    Calculator::bLift = false;
}

// A refusal that later guards of the same key may overwrite.
class Refusal {
public:
    explicit Refusal(std::string_view title) : title_(title) {}
    void Check(bool fails, std::string_view message) {
        if (!fails) return;
        Tarvo::PostError(std::string(title_), std::string(message));
        refused_ = true;
    }
    bool Refused() const { return refused_; }

private:
    std::string_view title_;
    bool refused_ = false;
};

} // namespace

namespace Calculator {

void Key49() {
    Accumulate(1.0);
    LastFn = kSeriesMarker;
    Tarvo::PrintXRow("[ ∑+ ]");
}

void Key4349() {
    Accumulate(-1.0);
    Tarvo::PrintXRow("[ ∑- ] =");
}

void Key4300() {
    Tarvo::PrintEntryRow();
    const double n = StoReg[0];
    Refusal refusal("ERROR: Mean calculation");
    refusal.Check(n == 0.0, kNoSamples);
    const double meanY = StoReg[3] / n;
    const double meanX = StoReg[1] / n;
    if (!refusal.Refused()) refusal.Check(OutOfRange(meanY, meanX), kOverflow);
    if (!refusal.Refused()) PushPair(meanY, meanX);
    EndOfEditing();
    if (!refusal.Refused()) PrintResults(kMeanRows);
}

void Key4348() {
    Tarvo::PrintEntryRow();
    const Sums s;
    const Scaled sxx = SpreadOrZero(s.Sxx(), s.n * s.sx2);
    const Scaled syy = SpreadOrZero(s.Syy(), s.n * s.sy2);
    Refusal refusal("ERROR: 's' calculation");
    refusal.Check(StoReg[0] < 2, "Insufficient number of data samples. 'R₀' < 2");
    refusal.Check(sxx.IsNegative(), "n•∑x^2 - (∑x)^2 < 0");
    refusal.Check(syy.IsNegative(), "n•∑y^2 - (∑y)^2 < 0");
    if (!refusal.Refused()) {
        const Scaled d = (s.n - 1.0) * s.n;
        const double sdY = Sqrt(syy / d).ToDouble();
        const double sdX = Sqrt(sxx / d).ToDouble();
        refusal.Check(OutOfRange(sdY, sdX), kOverflow);
        if (!refusal.Refused()) PushPair(sdY, sdX);
    }
    EndOfEditing();
    PrintResults(kDeviationRows);
}

void Key4249() {
    Tarvo::PrintEntryRow();
    const Sums s;
    const Scaled sxx = SpreadOrZero(s.Sxx(), s.n * s.sx2);
    const Scaled sxy = s.Sxy();
    Refusal refusal("ERROR: 'L.R.' calculation");
    // n = 0 would divide the intercept by zero.
    refusal.Check(sxx.IsZero() || s.n.IsZero(), kNoSamples);
    if (!refusal.Refused()) {
        const double slope = (sxy / sxx).ToDouble();
        const double intercept = ((s.sy * sxx - s.sx * sxy) / (s.n * sxx)).ToDouble();
        refusal.Check(OutOfRange(slope, intercept), kOverflow);
        if (!refusal.Refused()) PushPair(slope, intercept);
    }
    EndOfEditing();
    if (!refusal.Refused()) PrintResults(kRegressionRows);
}

void Key4248() {
    Tarvo::PrintEntryRow();
    const Sums s;
    const Scaled sxx = SpreadOrZero(s.Sxx(), s.n * s.sx2);
    const Scaled syy = SpreadOrZero(s.Syy(), s.n * s.sy2);
    const Scaled sxy = s.Sxy();
    const Scaled spreads = sxx * syy;
    Refusal refusal("ERROR: 'Ŷ,r' calculation");
    refusal.Check(s.n.IsZero(), kNoSamples);
    refusal.Check(sxy.IsZero(), "R₀•∑x•y - ∑x•∑y = 0");
    refusal.Check(spreads.IsZero() || spreads.IsNegative(), "[R₀•∑x^2-(∑x)^2]•[R₀•∑y^2-(∑y)^2] ≤ 0");
    if (!refusal.Refused()) {
        const double x = Stk[1];
        const double r = (sxy / Sqrt(spreads)).ToDouble();
        const double estimate = (((Scaled(x) * s.n - s.sx) * sxy + s.sy * sxx) / (s.n * sxx)).ToDouble();
        refusal.Check(OutOfRange(r, estimate), kOverflow);
        if (!refusal.Refused()) {
            Stk[0] = x;
            LiftStack();
            Stk[2] = r;
            Stk[1] = estimate;
        }
    }
    EndOfEditing();
    PrintResults(kEstimateRows);
}

void Key4549() {
    Tarvo::PrintEntryRow();
    PushPair(StoReg[3], StoReg[1]);
    EndOfEditing();
    LastFn = kSeriesMarker;
    bLift = false;
    PrintResults(kRecallRows);
}

void Key4232() {
    for (int i = 0; i <= 5; ++i) StoReg[i] = 0.0;
    for (int i = 1; i < kStackSize; ++i) Stk[i] = 0.0;
    EndOfEditing();
    Tarvo::PrintXRow("Clear [ ∑ ]");
}

} // namespace Calculator

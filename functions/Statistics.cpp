#include "functions/KeyFunctions.h"

#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFrame.h"

#include <cmath>
#include <string>
#include <string_view>

// The statistics keys. R0..R5 hold n, Σx, Σx², Σy, Σy², Σxy; they are plain
// registers, so nothing keeps them consistent and n may be any Double.
// "49" in LastFn marks points keyed without ENTER: while it is set, Σ+ and Σ−
// leave the y sums (R3..R5) alone.
namespace {

using Calculator::Stk;
using Calculator::StoReg;

constexpr std::string_view kSeriesMarker = "49";
constexpr std::string_view kNoSamples = "Insufficient number of data samples. 'R₀' = 0";
// A negative spread within this fraction of n·Σx² (n·Σy²) is rounding error.
constexpr double kSpreadTolerance = 1e-12;

struct Sums {
    double n = StoReg[0];
    double sx = StoReg[1];
    double sx2 = StoReg[2];
    double sy = StoReg[3];
    double sy2 = StoReg[4];
    double sxy = StoReg[5];

    // Each product is rounded to double before the difference (no fused
    // multiply-add: the build is ISO C++, where contraction is off).
    double Sxx() const { return n * sx2 - sx * sx; }
    double Syy() const { return n * sy2 - sy * sy; }
    double Sxy() const { return n * sxy - sy * sx; }
};

// Zero spread (equal values) can come out a hair below zero; a small positive
// spread may be real (x = 1000001, 1000002, 1000003) and is kept.
double SpreadOrZero(double spread, double scale) {
    if (spread < 0 && -spread <= kSpreadTolerance * std::fabs(scale)) return 0.0;
    return spread;
}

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
    Tarvo::PrintRow("[ ∑+ ]", Global_Methods::Display(Stk[1]));
}

void Key4349() {
    Accumulate(-1.0);
    Tarvo::PrintRow("[ ∑- ] =", Global_Methods::Display(Stk[1]));
}

void Key4300() {
    Tarvo::PrintEntryRow();
    const Sums s;
    Refusal refusal("ERROR: Mean calculation");
    refusal.Check(s.n == 0.0, kNoSamples);
    if (!refusal.Refused()) PushPair(s.sy / s.n, s.sx / s.n);
    EndOfEditing();
    if (!refusal.Refused()) PrintResults(kMeanRows);
}

void Key4348() {
    Tarvo::PrintEntryRow();
    const Sums s;
    const double sxx = SpreadOrZero(s.Sxx(), s.n * s.sx2);
    const double syy = SpreadOrZero(s.Syy(), s.n * s.sy2);
    Refusal refusal("ERROR: 's' calculation");
    refusal.Check(s.n < 2, "Insufficient number of data samples. 'R₀' < 2");
    refusal.Check(sxx < 0, "n•∑x^2 - (∑x)^2 < 0");
    refusal.Check(syy < 0, "n•∑y^2 - (∑y)^2 < 0");
    if (!refusal.Refused()) {
        const double d = (s.n - 1) * s.n;
        PushPair(std::sqrt(syy / d), std::sqrt(sxx / d));
    }
    EndOfEditing();
    PrintResults(kDeviationRows);
}

void Key4249() {
    Tarvo::PrintEntryRow();
    const Sums s;
    const double sxx = SpreadOrZero(s.Sxx(), s.n * s.sx2);
    const double sxy = s.Sxy();
    Refusal refusal("ERROR: 'L.R.' calculation");
    // n = 0 would divide the intercept by zero.
    refusal.Check(sxx == 0.0 || s.n == 0.0, kNoSamples);
    if (!refusal.Refused()) {
        const double slope = sxy / sxx;
        const double intercept = (s.sy * sxx - s.sx * sxy) / (s.n * sxx);
        PushPair(slope, intercept);
    }
    EndOfEditing();
    if (!refusal.Refused()) PrintResults(kRegressionRows);
}

void Key4248() {
    Tarvo::PrintEntryRow();
    const Sums s;
    const double sxx = SpreadOrZero(s.Sxx(), s.n * s.sx2);
    const double syy = SpreadOrZero(s.Syy(), s.n * s.sy2);
    const double sxy = s.Sxy();
    Refusal refusal("ERROR: 'Ŷ,r' calculation");
    refusal.Check(s.n == 0.0, kNoSamples);
    refusal.Check(sxy == 0.0, "R₀•∑x•y - ∑x•∑y = 0");
    refusal.Check(sxx * syy <= 0, "[R₀•∑x^2-(∑x)^2]•[R₀•∑y^2-(∑y)^2] ≤ 0");
    if (!refusal.Refused()) {
        const double x = Stk[1];
        Stk[0] = x;
        LiftStack();
        Stk[2] = sxy / std::sqrt(sxx * syy);
        Stk[1] = ((x * s.n - s.sx) * sxy + s.sy * sxx) / (s.n * sxx);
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
    Tarvo::PrintRow("Clear [ ∑ ]", Global_Methods::Display(Stk[1]));
}

} // namespace Calculator

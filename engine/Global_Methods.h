#pragma once
// Number formatting, the error report, sounds and the math routines that key
// functions share.

#include <cstdint>
#include <string>

namespace Global_Methods {

// Number formatting (NumberFormat.cpp): the NumberText of x, sign first, by
// the format settings. An infinity gives the overflow form with its sign,
// not-a-number "Error". An unknown fixMode is set to "FIX".
std::string Display(double x);
// The four formats of a magnitude (x >= 0), without the number's sign.
std::string FormatFIX(double x);
std::string FormatSCI(double x);
std::string FormatENG(double x);
std::string FormatALL(double x);

// Error report and sounds (ErrorReport.cpp).
// n: 0 Click, 1 ClickUp, 2 Glass, 3 RunStop, 4 StaplerDown, 5 Swift,
// 6 TypeReturn, anything else Error. Never fails.
void PlaySound(std::int64_t n);
// Shows the pending report in the stop box, logs and speaks it, clears bError.
void ShowErrorMessage();

// Math routines (MathRoutines.cpp). A refusal sets Global_Variables::bError
// and errMsg (some errTitle too) and returns the argument unchanged.
double raiseTo(double base, double exponent);
double intPart(double x);
double fracPart(double x);
double hypFn(double x, const std::string& name);
double roundTo(double x, std::int64_t n);
double sqRoot(double x);

} // namespace Global_Methods

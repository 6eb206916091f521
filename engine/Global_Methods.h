#pragma once
// Number formatting, the error report, sounds and the math routines that key functions share.

#include <cstdint>
#include <string>

namespace Global_Methods {

// Number formatting (NumberFormat.cpp): x's NumberText, sign first, by the format settings; an
// infinity gives the overflow form with its sign, not-a-number "Error". An unknown fixMode is set to "FIX".
std::string Display(double x);
// The four formats of a magnitude (x >= 0), without the number's sign.
std::string FormatFIX(double x);
std::string FormatSCI(double x);
std::string FormatENG(double x);
std::string FormatALL(double x);

// Error report and sounds (ErrorReport.cpp).
// The calculator's sounds by their numbers. Click and ClickUp sound only while
// key clicks are on, Error always, the others while effect sounds are on.
enum class Sound : std::int64_t {
    Click = 0,       // a key or button goes down
    ClickUp = 1,     // a key or button goes up
    Glass = 2,       // a program run stops, a pause step
    RunStop = 3,     // no caller asks for it
    StaplerDown = 4, // preview of the effect-sound settings
    Swift = 5,       // no caller asks for it
    TypeReturn = 6,  // a tape row is printed
    Error = -1,      // every number outside 0 to 6 plays it
};
// Plays sound n: any number outside 0 to 6 is Error. Never fails.
void PlaySound(std::int64_t n);
inline void PlaySound(Sound sound) { PlaySound(static_cast<std::int64_t>(sound)); }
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

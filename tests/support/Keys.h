#pragma once
// Presses keys the way the face does in run mode: the prefix stays in
// Calculator::LastFn while the key function runs, the operand is handed over
// in Calculator::parVal.

#include <string>

namespace TarvoTest {

// Calls fn with parVal = operand and LastFn = prefix (a StepCode start such as "44").
void Press(void (*fn)(), const std::string& operand = "", const std::string& prefix = "");

// Keys a number: digits, "." (decimal point), "E" (EEX), "-" (CHS), e.g. "12.5E-3"
// keys 1 2 . 5 EEX 3 CHS.
void Type(const std::string& keys);

} // namespace TarvoTest

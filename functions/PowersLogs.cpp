#include "functions/KeyFunctions.h"

// Not built yet: placeholders so every step and key can be dispatched.
namespace Calculator {

void Key12() {}
void Key13() {}
void Key14() {}
void Key4222() {}
void Key4312() {}
void Key4313() {}
void Key4322() {}

} // namespace Calculator

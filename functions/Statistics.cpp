#include "functions/KeyFunctions.h"

// Not built yet: placeholders so every step and key can be dispatched.
namespace Calculator {

void Key4232() {}
void Key4248() {}
void Key4249() {}
void Key4300() {}
void Key4348() {}
void Key4349() {}
void Key4549() {}
void Key49() {}

} // namespace Calculator

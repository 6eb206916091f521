#include "functions/KeyFunctions.h"

// Not built yet: placeholders so every step and key can be dispatched.
namespace Calculator {

void Key4200() {}
void Key4201() {}
void Key4236() {}
void Key4301() {}
void Key4436() {}
void Key4536() {}

} // namespace Calculator

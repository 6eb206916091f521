#include "functions/KeyFunctions.h"

// Not built yet: placeholders so every step and key can be dispatched.
namespace Calculator {

void Key4204() {}
void Key4223() {}
void Key4224() {}
void Key4225() {}
void Key4234() {}
void Key44() {}
void Key4410() {}
void Key4414() {}
void Key4420() {}
void Key4424() {}
void Key4425() {}
void Key4430() {}
void Key4440() {}
void Key4448() {}
void Key45() {}
void Key4510() {}
void Key4514() {}
void Key4520() {}
void Key4524() {}
void Key4525() {}
void Key4530() {}
void Key4540() {}
void Key4548() {}

} // namespace Calculator

#include "functions/KeyFunctions.h"

// Not built yet: placeholders so every step and key can be dispatched.
namespace Calculator {

void Key10() {}
void Key11() {}
void Key15() {}
void Key20() {}
void Key30() {}
void Key33() {}
void Key34() {}
void Key36() {}
void Key40() {}
void Key4216() {}
void Key4244() {}
void Key4311() {}
void Key4314() {}
void Key4315() {}
void Key4316() {}
void Key4333() {}
void Key4334() {}
void Key4336() {}
void Key4344() {}

} // namespace Calculator

#include "engine/Calculator.h"

// Not built yet: placeholders so the library links.
namespace Calculator {

void Key4235() {}
void Key4345() {}

} // namespace Calculator

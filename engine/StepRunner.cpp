#include "engine/Calculator.h"

// Not built yet: placeholders so the library links.
namespace Calculator {

void ExecuteCommand() {}

} // namespace Calculator

#include "engine/Calculator.h"

// Not built yet: placeholders so the library links.
namespace Calculator {

void Key21() {}
void Key22() {}
void Key2225() {}
void Key2248() {}
void Key31() {}
void Key32() {}
void Key3225() {}
void Key4211() {}
void Key4212() {}
void Key4213() {}
void Key4214() {}
void Key4215() {}
void Key4221() {}
void Key4231() {}
void Key4233() {}
void Key4321() {}
void Key4331() {}
void Key4332() {}

} // namespace Calculator

#include "functions/KeyFunctions.h"

// Not built yet: placeholders so every step and key can be dispatched.
namespace Calculator {

void Key23() {}
void Key24() {}
void Key25() {}
void Key4202() {}
void Key4203() {}
void Key4226() {}
void Key4302() {}
void Key4303() {}
void Key4307() {}
void Key4308() {}
void Key4309() {}
void Key4323() {}
void Key4324() {}
void Key4325() {}
void Key4326() {}

} // namespace Calculator

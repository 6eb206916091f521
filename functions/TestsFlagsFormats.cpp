#include "functions/KeyFunctions.h"

// Not built yet: placeholders so every step and key can be dispatched.
namespace Calculator {

void Key4205() {}
void Key4206() {}
void Key4207() {}
void Key4208() {}
void Key4209() {}
void Key4210() {}
void Key4220() {}
void Key4230() {}
void Key4240() {}
void Key4245() {}
void Key4304() {}
void Key4305() {}
void Key4306() {}
void Key4310() {}
void Key4320() {}
void Key4330() {}
void Key4340() {}

} // namespace Calculator

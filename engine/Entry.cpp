#include "engine/Calculator.h"

// Not built yet: placeholders so the library links.
namespace Calculator {

void LiftStack() {}
void DropStack() {}
void EndOfEditing() {}
void EndOfEditNeutral() {}
void Key48() {}
void Key26() {}
void Key16() {}
void Key35() {}
void Key4335() {}
void Key42() {}
void Key43() {}
void DisplayEdit() {}
void Key0_9(const std::string&) {}

} // namespace Calculator

#include "engine/Calculator.h"

// Not built yet: placeholders so the library links.
namespace Calculator {

void PrgCodeEntry(const std::string&) {}
std::string CodeToKeySeq(const std::string&) { return "Error"; }
std::int64_t FetchLabel(const std::string&) { return -1; }

} // namespace Calculator

#include "engine/Global_Methods.h"

// Not built yet: placeholders so the library links.
namespace Global_Methods {

double raiseTo(double base, double) { return base; }
double intPart(double x) { return x; }
double fracPart(double x) { return x; }
double hypFn(double x, const std::string&) { return x; }
double roundTo(double x, std::int64_t) { return x; }
double sqRoot(double x) { return x; }

} // namespace Global_Methods

#include "engine/Gamma.h"

// Not built yet: placeholders so the library links.
namespace Gamma {

double GammaStirF(double x) { return x; }
double GammaFn(double x) { return x; }
double GammaLN(double x) { return x; }

} // namespace Gamma

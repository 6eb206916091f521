#pragma once
// The gamma function and its logarithm.

namespace Gamma {

double GammaStirF(double x); // Stirling's formula, for large x
double GammaFn(double x);
double GammaLN(double x); // ln Γ(x), x >= 0

} // namespace Gamma

#include "engine/Global_Methods.h"

// Not built yet: placeholders so the library links.
namespace Global_Methods {

std::string Display(double) { return {}; }
std::string FormatFIX(double) { return {}; }
std::string FormatSCI(double) { return {}; }
std::string FormatENG(double) { return {}; }
std::string FormatALL(double) { return {}; }

} // namespace Global_Methods

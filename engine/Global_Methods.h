#pragma once
// Number formatting, the error report, sounds and the math routines that key
// functions share.

#include <cstdint>
#include <string>

namespace Global_Methods {

} // namespace Global_Methods

#include "engine/Global_Methods.h"

// Not built yet: placeholders so the library links.
namespace Global_Methods {

void ShowErrorMessage() {}
void PlaySound(std::int64_t) {}

} // namespace Global_Methods

#pragma once
// The face's key dispatch and run timers: CalcContainer's handlers hand over to
// one KeyDriver per face, which reaches the face's keys, display and timers
// through a small binding. app/ connects the driver's help, settings, quit and
// power signals.

#include "face/KeyDriver.h"

class CalcContainer;

namespace Tarvo {

// The face's driver, made with the face's first key or tick.
KeyDriver& keyDriver(CalcContainer& face);

} // namespace Tarvo

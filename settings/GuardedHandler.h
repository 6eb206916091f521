#pragma once
// Runs one event handler of the settings and About windows so that a failure shows
// the failure box (reason, two carriage returns, message) and the program runs on.

#include "engine/Global_Variables.h"

#include <exception>
#include <string>
#include <typeinfo>

namespace Tarvo {

template <class Handler> void guardedHandler(Handler&& handler) noexcept {
    try {
        try {
            handler();
        } catch (const std::exception& e) {
            Global_Variables::platform->ShowPlainBox(std::string(typeid(e).name()) + "\r\r" + e.what());
        } catch (...) {
            Global_Variables::platform->ShowPlainBox("Unknown failure\r\rThe action was not completed.");
        }
    } catch (...) {
        // The box itself failed: nothing more can be shown from here.
    }
}

} // namespace Tarvo

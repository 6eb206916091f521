#pragma once
// Stand-in for the shared handler guard until it reaches this branch: a failure in a
// handler is logged and the program runs on. Swapped for face/HandlerGuard.h on merge.

#include <QtGlobal>

#include <exception>
#include <utility>

namespace Tarvo {

template <typename Fn>
bool guardFace(Fn&& fn) noexcept {
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (const std::exception& e) {
        qWarning("face handler failed: %s", e.what());
    } catch (...) {
        qWarning("face handler failed");
    }
    return false;
}

} // namespace Tarvo

#include "app/StartAhead.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace Tarvo {

namespace {

std::shared_future<void> ready() {
    std::promise<void> done;
    done.set_value();
    return done.get_future().share();
}

} // namespace

std::shared_future<void> startAhead(const std::function<void()>& work) {
    if (!work) return ready();
    try {
        return std::async(std::launch::async, work).share();
    } catch (const std::system_error&) {
        return ready();
    }
}

// Qt calls it again when it builds its database: by then it only finds it done.
std::shared_future<void> startFontConfig() {
    return startAhead([] { FcInit(); });
}

} // namespace Tarvo

#include "app/StartAhead.h"

#include <QDBusConnection>
#include <QThread>

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <string_view>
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

std::shared_future<void> startSessionBus(int argc, char** argv) {
    if (!platformHasBridge(argc, argv, std::getenv("QT_QPA_PLATFORM"))) return ready();
    // Qt settles its main thread on the first to ask for its thread data, and two asking at
    // once can settle it on the bus's: the application's thread asks first.
    QThread::currentThread();
    return startAhead([] { QDBusConnection::sessionBus(); });
}

bool platformHasBridge(int argc, char** argv, const char* envPlatform) {
    std::string_view platform = envPlatform ? envPlatform : "";
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-platform" || arg == "--platform") platform = argv[i + 1];
    }
    // "wayland;xcb" tries wayland first; "xcb:option" carries options.
    platform = platform.substr(0, platform.find_first_of(";:"));
    return platform.empty() || platform == "xcb" || platform.starts_with("wayland");
}

} // namespace Tarvo

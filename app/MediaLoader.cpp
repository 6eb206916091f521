#include "app/MediaLoader.h"

#include "common/FirstFrame.h"
#include "common/ProgramFiles.h"
#include "media/MediaModule.h"

#include <QLibrary>

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace Tarvo {

namespace {

std::atomic<bool> mediaOpened{false};

} // namespace

MediaModule* mediaModule() {
    static MediaModule* const module = []() -> MediaModule* {
        mediaOpened = true;
        using Entry = MediaModule* (*)();
        // A program that links the library (the tests) has the entry already.
        if (auto linked = reinterpret_cast<Entry>(dlsym(RTLD_DEFAULT, "tarvoMediaModule"))) return linked();
        QLibrary library(ProgramFiles::mediaLibrary());
        // Kept loaded: its sounds and voice live until the process ends.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        const auto entry = reinterpret_cast<Entry>(library.resolve("tarvoMediaModule"));
        return entry ? entry() : nullptr;
    }();
    return module;
}

namespace {

// Joined before the end: the process never ends while the loader is still at work.
struct MediaOpener {
    std::thread thread;
    void join() {
        if (thread.joinable()) thread.join();
    }
    ~MediaOpener() { join(); }
};

MediaOpener& opener() {
    static MediaOpener theOpener;
    return theOpener;
}

} // namespace

void openMediaAfterFirstPaint(QWidget* shown) {
    afterFirstFrame(shown, [] {
        if (!opener().thread.joinable()) opener().thread = std::thread([] { mediaModule(); });
    });
}

void endProcess(int code) {
    opener().join();
    if (!mediaOpened) std::exit(code);
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace Tarvo

#include "app/MediaLoader.h"

#include "common/FirstFrame.h"
#include "common/ProgramFiles.h"
#include "media/MediaModule.h"

#include <QLibrary>

#include <dlfcn.h>

#include <thread>

namespace Tarvo {

MediaModule* mediaModule() {
    static MediaModule* const module = []() -> MediaModule* {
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

// Joined at exit: the process never ends while the loader is still at work.
struct MediaOpener {
    std::thread thread;
    ~MediaOpener() {
        if (thread.joinable()) thread.join();
    }
};

} // namespace

void openMediaAfterFirstPaint(QWidget* shown) {
    afterFirstFrame(shown, [] {
        static MediaOpener opener;
        if (!opener.thread.joinable()) opener.thread = std::thread([] { mediaModule(); });
    });
}

} // namespace Tarvo

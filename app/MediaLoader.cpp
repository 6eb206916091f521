#include "app/MediaLoader.h"

#include "common/FirstFrame.h"
#include "common/ProgramFiles.h"
#include "media/MediaModule.h"

#include <QLibrary>

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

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

void openMediaAfterFirstPaint(QWidget* shown) {
    afterFirstFrame(shown, [] { mediaModule(); });
}

void endProcess(int code) {
    if (!mediaOpened) std::exit(code);
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace Tarvo

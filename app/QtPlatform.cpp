#include "app/QtPlatform.h"

#include "app/MediaModule.h"
#include "app/SpeechQueue.h"
#include "common/FirstFrame.h"
#include "common/ProgramFiles.h"
#include "common/ShellServices.h"
#include "common/WindowPlacement.h"
#include "face/Resources.h"

#include <QLibrary>
#include <QMessageBox>
#include <QWidget>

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

QtPlatform::QtPlatform(SpeechQueue* speech, StopBox stopBox)
    : speech_(speech), stopBox_(std::move(stopBox)) {}

void QtPlatform::PlaySound(const std::string& file, std::int64_t volume) {
    if (MediaModule* media = mediaModule())
        media->playSound(Resources::folder(), Resources::folderGeneration(), file, volume);
}

void QtPlatform::Speak(const std::string& text) {
    if (speech_ != nullptr) speech_->enqueue(QString::fromStdString(text));
}

void QtPlatform::ShowStopBox(const std::string& title, const std::string& message) {
    if (stopBox_) stopBox_(QString::fromStdString(title), QString::fromStdString(message));
}

std::unique_ptr<QMessageBox> QtPlatform::buildStopBox(const QString& title, const QString& message) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, title, message);
    box->setObjectName(QStringLiteral("StopBox"));
    box->addButton(QStringLiteral("Ok"), QMessageBox::AcceptRole);
    openOverMainWindow(*box);
    return box;
}

void QtPlatform::modalStopBox(const QString& title, const QString& message) {
    buildStopBox(title, message)->exec();
}

} // namespace Tarvo

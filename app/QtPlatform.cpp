/*
 * Carries the engine's sound, speech and stop-box requests to Qt: sounds go to the media library
 * opened on first use, spoken text to the speech queue, and the stop box to the function given at
 * construction, which tests can replace.
 */
#include "app/QtPlatform.h"

#include "app/MediaLoader.h"
#include "app/SpeechQueue.h"
#include "common/ShellServices.h"
#include "common/WindowPlacement.h"
#include "face/Resources.h"
#include "media/MediaModule.h"

#include <QMessageBox>

namespace Tarvo {

QtPlatform::QtPlatform(SpeechQueue* speech, StopBox stopBox)
    : speech_(speech), stopBox_(std::move(stopBox)) {}

// Without the media library, mediaModule gives nullptr and the sound is dropped.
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
    // The box built here is deleted as the statement ends, after exec has returned.
    buildStopBox(title, message)->exec();
}

} // namespace Tarvo

#pragma once
// The engine's sound, speech and stop box on Qt. The stop box is a function
// so that tests put a recorder in its place and never block on a modal box.

#include "engine/Services.h"

#include <QString>

#include <functional>
#include <memory>

class QMessageBox;

namespace Tarvo {

class SpeechQueue;

class QtPlatform : public PlatformServices {
public:
    using StopBox = std::function<void(const QString& title, const QString& message)>;

    // speech may be null: silence.
    explicit QtPlatform(SpeechQueue* speech, StopBox stopBox = modalStopBox);

    void PlaySound(const std::string& file, std::int64_t volume) override;
    void Speak(const std::string& text) override;
    void ShowStopBox(const std::string& title, const std::string& message) override;

    // Modal box with the critical icon and one "Ok" button; returns when dismissed.
    static void modalStopBox(const QString& title, const QString& message);
    // The box modalStopBox shows, not yet shown.
    static std::unique_ptr<QMessageBox> buildStopBox(const QString& title, const QString& message);

private:
    SpeechQueue* speech_;
    StopBox stopBox_;
};

} // namespace Tarvo

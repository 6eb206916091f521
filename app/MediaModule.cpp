// The media library (tarvo_media): the sound store of face/ResourceSounds.cpp and the
// system voice, behind the one entry point the program looks up when it opens the library.
#include "app/MediaModule.h"

#include "app/SpeechQueue.h"
#include "face/Resources.h"

#include <QTextToSpeech>

namespace Tarvo {
namespace {

// The engine is made for the first text rather than at start: loading it, and on some
// systems reaching the speech service, would only delay the first shown window.
class SystemVoice : public Voice {
public:
    SystemVoice(std::function<void()> ready, std::function<void()> failed)
        : ready_(std::move(ready)), failed_(std::move(failed)) {}
    bool usable() const override {
        start();
        return tts_ && tts_->state() != QTextToSpeech::Error;
    }
    void say(const QString& text) override { tts_->say(text); }

private:
    void start() const {
        if (started_) return;
        started_ = true;
        if (QTextToSpeech::availableEngines().isEmpty()) return;
        tts_ = std::make_unique<QTextToSpeech>();
        QObject::connect(tts_.get(), &QTextToSpeech::stateChanged, tts_.get(),
                         [this](QTextToSpeech::State state) {
                             if (state == QTextToSpeech::Ready) ready_();
                             else if (state == QTextToSpeech::Error) failed_();
                         });
    }

    std::function<void()> ready_;
    std::function<void()> failed_;
    mutable bool started_ = false;
    mutable std::unique_ptr<QTextToSpeech> tts_;
};

class QtMediaModule : public MediaModule {
public:
    void playSound(const QString& folder, int generation, const std::string& file,
                   std::int64_t volume) override {
        Resources::playSound(folder, generation, file, volume);
    }
    std::unique_ptr<Voice> systemVoice(std::function<void()> ready, std::function<void()> failed) override {
        return std::make_unique<SystemVoice>(std::move(ready), std::move(failed));
    }
};

} // namespace
} // namespace Tarvo

extern "C" Q_DECL_EXPORT Tarvo::MediaModule* tarvoMediaModule() {
    static Tarvo::QtMediaModule module;
    return &module;
}

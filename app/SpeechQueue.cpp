#include "app/SpeechQueue.h"

#include <QTextToSpeech>

namespace Tarvo {
namespace {

// A held key on a slow voice must not pile up minutes of speech.
constexpr std::size_t kMaxWaiting = 64;

class SystemVoice : public Voice {
public:
    SystemVoice() {
        if (!QTextToSpeech::availableEngines().isEmpty()) tts_ = std::make_unique<QTextToSpeech>();
    }
    bool usable() const override { return tts_ && tts_->state() != QTextToSpeech::Error; }
    void say(const QString& text) override { tts_->say(text); }
    QTextToSpeech* engine() const { return tts_.get(); }

private:
    std::unique_ptr<QTextToSpeech> tts_;
};

} // namespace

SpeechQueue::SpeechQueue(std::unique_ptr<Voice> voice, QObject* parent)
    : QObject(parent), voice_(std::move(voice)) {}

SpeechQueue::~SpeechQueue() = default;

std::unique_ptr<SpeechQueue> SpeechQueue::withSystemVoice() {
    auto voice = std::make_unique<SystemVoice>();
    QTextToSpeech* tts = voice->engine();
    auto queue = std::make_unique<SpeechQueue>(std::move(voice));
    if (tts != nullptr) {
        SpeechQueue* q = queue.get();
        QObject::connect(tts, &QTextToSpeech::stateChanged, q, [q](QTextToSpeech::State state) {
            if (state == QTextToSpeech::Ready) q->voiceReady();
            else if (state == QTextToSpeech::Error) q->voiceFailed();
        });
    }
    return queue;
}

void SpeechQueue::enqueue(const QString& text) {
    if (!voice_ || !voice_->usable() || text.isEmpty()) return;
    if (texts_.size() >= kMaxWaiting) return;
    texts_.push_back(text);
    if (!speaking_) sayNext();
}

void SpeechQueue::voiceReady() {
    speaking_ = false;
    sayNext();
}

void SpeechQueue::voiceFailed() {
    texts_.clear();
    speaking_ = false;
}

void SpeechQueue::sayNext() {
    if (texts_.empty()) return;
    if (!voice_->usable()) {
        voiceFailed();
        return;
    }
    const QString text = texts_.front();
    texts_.pop_front();
    speaking_ = true;
    voice_->say(text);
}

} // namespace Tarvo

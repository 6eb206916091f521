#include "app/SpeechQueue.h"

#include <QTextToSpeech>

namespace Tarvo {
namespace {

// A held key on a slow voice must not pile up minutes of speech.
constexpr std::size_t kMaxWaiting = 64;

// The engine is made for the first text rather than at start: loading it, and on some
// systems reaching the speech service, would only delay the first shown window.
class SystemVoice : public Voice {
public:
    explicit SystemVoice(SpeechQueue* queue) : queue_(queue) {}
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
        SpeechQueue* q = queue_;
        QObject::connect(tts_.get(), &QTextToSpeech::stateChanged, q, [q](QTextToSpeech::State state) {
            if (state == QTextToSpeech::Ready) q->voiceReady();
            else if (state == QTextToSpeech::Error) q->voiceFailed();
        });
    }

    SpeechQueue* queue_;
    mutable bool started_ = false;
    mutable std::unique_ptr<QTextToSpeech> tts_;
};

} // namespace

SpeechQueue::SpeechQueue(std::unique_ptr<Voice> voice, QObject* parent)
    : QObject(parent), voice_(std::move(voice)) {}

SpeechQueue::~SpeechQueue() = default;

std::unique_ptr<SpeechQueue> SpeechQueue::withSystemVoice() {
    auto queue = std::make_unique<SpeechQueue>(nullptr);
    queue->voice_ = std::make_unique<SystemVoice>(queue.get());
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

#include "app/SpeechQueue.h"

#include "app/MediaLoader.h"
#include "media/MediaModule.h"

namespace Tarvo {
namespace {

// A held key on a slow voice must not pile up minutes of speech.
constexpr std::size_t kMaxWaiting = 64;

// The system voice of the media library, asked for on the first text: opening the
// library at start would link the speech modules before the first shown window.
class ModuleVoice : public Voice {
public:
    explicit ModuleVoice(SpeechQueue* queue) : queue_(queue) {}
    bool usable() const override {
        if (!asked_) {
            asked_ = true;
            SpeechQueue* q = queue_;
            if (MediaModule* media = mediaModule())
                voice_ = media->systemVoice([q] { q->voiceReady(); }, [q] { q->voiceFailed(); });
        }
        return voice_ && voice_->usable();
    }
    void say(const QString& text) override { voice_->say(text); }

private:
    SpeechQueue* queue_;
    mutable bool asked_ = false;
    mutable std::unique_ptr<Voice> voice_;
};

} // namespace

SpeechQueue::SpeechQueue(std::unique_ptr<Voice> voice, QObject* parent)
    : QObject(parent), voice_(std::move(voice)) {}

SpeechQueue::~SpeechQueue() = default;

std::unique_ptr<SpeechQueue> SpeechQueue::withSystemVoice() {
    auto queue = std::make_unique<SpeechQueue>(nullptr);
    queue->voice_ = std::make_unique<ModuleVoice>(queue.get());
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
    if (!voice_->usable()) return voiceFailed();
    const QString text = texts_.front();
    texts_.pop_front();
    speaking_ = true;
    voice_->say(text);
}

} // namespace Tarvo

#pragma once
// Spoken feedback in order. The voice cuts the text it is saying when asked to
// say another, so texts wait here and the next one is said when the voice
// reports it is ready again. No voice, or a voice in
// its error state, is silence.

#include "media/Voice.h"

#include <QObject>
#include <QString>

#include <deque>
#include <memory>

namespace Tarvo {

class SpeechQueue : public QObject {
    Q_OBJECT
public:
    explicit SpeechQueue(std::unique_ptr<Voice> voice, QObject* parent = nullptr);
    ~SpeechQueue() override;

    // The system's own voice; silence when the platform has none.
    static std::unique_ptr<SpeechQueue> withSystemVoice();

    void enqueue(const QString& text);
    // The voice finished a text (its state went back to ready).
    void voiceReady();
    // The voice failed: what waits is dropped.
    void voiceFailed();
    std::size_t waiting() const { return texts_.size(); }

private:
    void sayNext();

    std::unique_ptr<Voice> voice_;
    std::deque<QString> texts_;
    bool speaking_ = false;
};

} // namespace Tarvo

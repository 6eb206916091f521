#pragma once
// The offline voice: flite makes a whole phrase in memory, off the GUI thread, and an audio
// sink plays it. Qt 6.4's flite speech plugin streams the same voice in 20 ms chunks and reports
// "Audio streaming error" (and stays silent) on every phrase whose length is a whole number of
// chunks, about one in four ("Enter", "Store ", "Divide"); asked to speak again at once after
// such an error it may crash. Built into the media library only.

#include "media/Voice.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

class QAudioSink;

namespace Tarvo {

class FliteVoice : public Voice {
public:
    enum class State { Ready, Making, Speaking };

    // ready: the phrase was spoken; failed: the sound output failed (what was said is lost).
    FliteVoice(std::function<void()> ready, std::function<void()> failed);
    ~FliteVoice() override;

    // False when the system has no sound output: silence.
    bool usable() const override;
    void say(const QString& text) override;
    State state() const { return state_; }

private:
    void play(const QByteArray& samples, int rate);
    void sinkChanged();
    void end(const std::function<void()>& report);

    std::function<void()> ready_;
    std::function<void()> failed_;
    State state_ = State::Ready;
    // Receives the made phrase on the GUI thread; gone with the voice, and the phrase with it.
    std::unique_ptr<QObject> inbox_;
    std::thread maker_;
    std::unique_ptr<QAudioSink> sink_;
    std::chrono::microseconds length_{0}; // of the phrase played
    bool heard_ = false;                  // the sink went active for this phrase
    QTimer ending_;
};

} // namespace Tarvo

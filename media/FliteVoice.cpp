#include "media/FliteVoice.h"

#include <QAudioSink>
#include <QMediaDevices>
#include <QTimer>

#include <flite/flite.h>

#include <chrono>
#include <dlfcn.h>

namespace Tarvo {
namespace {

// The voice the Qt plugin chose on this system, so speech sounds as it did. Its library is
// opened at the first spoken word, not with the media library: loading it costs 1.5 MiB,
// and the media library opens at every start with sounds on. Missing, it is silence.
cst_voice* fliteVoice() {
    static cst_voice* const voice = []() -> cst_voice* {
        void* library = ::dlopen("libflite_cmu_us_awb.so.1", RTLD_NOW | RTLD_LOCAL);
        using Register = cst_voice* (*)(const char*);
        const auto enroll =
            library ? reinterpret_cast<Register>(::dlsym(library, "register_cmu_us_awb")) : nullptr;
        if (!enroll) return nullptr;
        flite_init();
        return enroll(nullptr);
    }();
    return voice;
}

// A finished phrase's sink plays its last samples out, then goes; a stalled one goes anyway.
void retire(QAudioSink* sink) {
    sink->disconnect();
    if (sink->state() != QAudio::ActiveState) {
        sink->deleteLater();
        return;
    }
    QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink](QAudio::State state) {
        if (state != QAudio::ActiveState) sink->deleteLater();
    });
    QTimer::singleShot(std::chrono::seconds(5), sink, [sink] { sink->deleteLater(); });
}

} // namespace

FliteVoice::FliteVoice(std::function<void()> ready, std::function<void()> failed)
    : ready_(std::move(ready)), failed_(std::move(failed)), inbox_(std::make_unique<QObject>()) {
    ending_.setSingleShot(true);
    ending_.callOnTimeout(inbox_.get(), [this] { end(ready_); });
}

FliteVoice::~FliteVoice() {
    if (maker_.joinable()) maker_.join();
    if (sink_) sink_->disconnect();
}

bool FliteVoice::usable() const { return !QMediaDevices::defaultAudioOutput().isNull(); }

void FliteVoice::say(const QString& text) {
    if (maker_.joinable()) maker_.join();
    state_ = State::Making;
    QObject* inbox = inbox_.get();
    maker_ = std::thread([this, inbox, utf8 = text.toUtf8()] {
        QByteArray samples;
        int rate = 0;
        cst_voice* voice = fliteVoice();
        if (cst_wave* wave = voice ? flite_text_to_wave(utf8.constData(), voice) : nullptr) {
            if (wave->num_channels == 1)
                samples = QByteArray(reinterpret_cast<const char*>(wave->samples),
                                     qsizetype(wave->num_samples) * qsizetype(sizeof(short)));
            rate = wave->sample_rate;
            delete_wave(wave);
        }
        QMetaObject::invokeMethod(
            inbox, [this, samples, rate] { play(samples, rate); }, Qt::QueuedConnection);
    });
}

void FliteVoice::play(const QByteArray& samples, int rate) {
    if (maker_.joinable()) maker_.join();
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Int16);
    format.setSampleRate(rate);
    format.setChannelConfig(QAudioFormat::ChannelConfigMono);
    if (samples.isEmpty() || !format.isValid()) {
        state_ = State::Ready;
        ready_();
        return;
    }
    // A sink per phrase: this Qt's sound output stalled now and then when one was started again.
    sink_ = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format);
    QObject::connect(sink_.get(), &QAudioSink::stateChanged, inbox_.get(), [this] { sinkChanged(); });
    length_ = std::chrono::microseconds(format.durationForBytes(qint32(samples.size())));
    state_ = State::Speaking;
    heard_ = false;
    // An output that never starts must not hold the phrases waiting behind this one.
    ending_.start(std::chrono::duration_cast<std::chrono::milliseconds>(length_) + std::chrono::seconds(2));
    // The sound server takes the whole phrase at once.
    QIODevice* device = sink_->start();
    if (!device || device->write(samples) != samples.size()) end(failed_);
}

void FliteVoice::sinkChanged() {
    if (state_ != State::Speaking || !sink_) return;
    switch (sink_->state()) {
    case QAudio::ActiveState:
        // Playing ends when the server has played it all (idle) or, as a server may report
        // that late, when the phrase's length has passed.
        if (!heard_) ending_.start(std::chrono::duration_cast<std::chrono::milliseconds>(length_));
        heard_ = true;
        break;
    case QAudio::IdleState:
        if (heard_) end(ready_);
        break;
    case QAudio::StoppedState:
        if (sink_->error() != QAudio::NoError) end(failed_);
        break;
    case QAudio::SuspendedState: break;
    }
}

void FliteVoice::end(const std::function<void()>& report) {
    ending_.stop();
    state_ = State::Ready;
    if (sink_) retire(sink_.release());
    report();
}

} // namespace Tarvo

/*
 * Checks the queue that hands texts to a voice one at a time, and the platform calls built on it.
 * Queue builds a SpeechQueue that owns a FakeVoice. The FakeVoice records each text it is given
 * and reports usable from a flag the test can flip. A text reaches the voice at once only while
 * nothing is being said, and each voiceReady releases the next waiting text. voiceFailed on an
 * unusable voice drops all that waits, and QtPlatform sends speech through such a queue and its
 * stop box through an injected callback.
 */
#include "app/QtPlatform.h"
#include "app/SpeechQueue.h"

#include <QAbstractButton>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Records what it was asked to say; speaks until the test says it is ready.
struct FakeVoice : Tarvo::Voice {
    bool working = true;
    // Points at the owning Queue's vector. Queue declares said before queue, so the vector is
    // destroyed after the SpeechQueue that owns this voice.
    std::vector<QString>* said;
    explicit FakeVoice(std::vector<QString>* out) : said(out) {}
    bool usable() const override { return working; }
    void say(const QString& text) override { said->push_back(text); }
};

struct Queue {
    std::vector<QString> said;
    FakeVoice* voice = nullptr;
    std::unique_ptr<Tarvo::SpeechQueue> queue;
    Queue() {
        auto v = std::make_unique<FakeVoice>(&said);
        // The pointer is taken before ownership moves into the SpeechQueue, so tests can still
        // reach the voice, and it stays valid only while queue lives.
        voice = v.get();
        queue = std::make_unique<Tarvo::SpeechQueue>(std::move(v));
    }
};

// Trace: after three enqueues only "Store " has been said. Each voiceReady says the next text, and
// the third finds nothing waiting and leaves the voice idle, so "ON" is said as soon as it is
// enqueued.
TEST(SpeechQueue, texts_are_said_in_order_each_after_the_voice_is_ready_again) {
    Queue q;
    q.queue->enqueue(QStringLiteral("Store "));
    q.queue->enqueue(QStringLiteral("Divide"));
    q.queue->enqueue(QStringLiteral("3"));
    EXPECT_EQ(q.said, std::vector<QString>{QStringLiteral("Store ")}) << "the first is not cut by the others";
    q.queue->voiceReady();
    EXPECT_EQ(q.said.size(), 2u);
    q.queue->voiceReady();
    q.queue->voiceReady();
    const std::vector<QString> all = {QStringLiteral("Store "), QStringLiteral("Divide"),
                                      QStringLiteral("3")};
    EXPECT_EQ(q.said, all);
    EXPECT_EQ(q.queue->waiting(), 0u);
    q.queue->enqueue(QStringLiteral("ON"));
    EXPECT_EQ(q.said.back(), QStringLiteral("ON")) << "an idle voice says a new text at once";
}

TEST(SpeechQueue, a_voice_in_error_is_silence_and_drops_what_waits) {
    Queue q;
    q.queue->enqueue(QStringLiteral("one"));
    q.queue->enqueue(QStringLiteral("two"));
    // With usable now false, voiceFailed drops "two", and "three", enqueued afterwards, is neither
    // said nor kept.
    q.voice->working = false;
    q.queue->voiceFailed();
    q.queue->enqueue(QStringLiteral("three"));
    q.queue->voiceReady();
    EXPECT_EQ(q.said, std::vector<QString>{QStringLiteral("one")});
    EXPECT_EQ(q.queue->waiting(), 0u);

    // A queue with no voice keeps nothing it is given.
    Tarvo::SpeechQueue none(nullptr);
    none.enqueue(QStringLiteral("nobody hears this"));
    EXPECT_EQ(none.waiting(), 0u);
}

TEST(SpeechQueue, system_voice_without_an_engine_is_silent) {
    // The tests run with no sound server (GuiMain.cpp): the voice has nothing to speak into.
    ASSERT_TRUE(QMediaDevices::defaultAudioOutput().isNull());
    // With no audio output the system voice cannot speak, so each text is dropped instead of
    // waiting behind the first.
    auto queue = Tarvo::SpeechQueue::withSystemVoice();
    queue->enqueue(QStringLiteral("Exit"));
    queue->enqueue(QStringLiteral("Enter"));
    EXPECT_EQ(queue->waiting(), 0u) << "a working voice says the first and keeps the second";
    queue->voiceReady();
    queue->enqueue(QStringLiteral("Store "));
    EXPECT_EQ(queue->waiting(), 0u);
}

TEST(QtPlatform, speech_goes_through_the_queue_and_the_stop_box_through_its_seam) {
    Queue q;
    std::vector<std::pair<QString, QString>> boxes;
    Tarvo::QtPlatform platform(q.queue.get(),
                               [&](const QString& t, const QString& m) { boxes.emplace_back(t, m); });
    platform.Speak("Enter");
    platform.Speak("Plus");
    EXPECT_EQ(q.said, std::vector<QString>{QStringLiteral("Enter")});
    EXPECT_EQ(q.queue->waiting(), 1u);
    platform.ShowStopBox("", "ERROR: 'LN' calculation\nstack-X ≤ 0.0");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, QString());
    EXPECT_EQ(boxes[0].second, QStringLiteral("ERROR: 'LN' calculation\nstack-X ≤ 0.0"));
}

TEST(QtPlatform, the_stop_box_has_the_critical_icon_no_title_and_one_ok_button) {
    const auto box = Tarvo::QtPlatform::buildStopBox(
        QString(), QStringLiteral("ERROR: 'GTO' Label\nLabel Non-Exist in the program"));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_TRUE(box->windowTitle().isEmpty());
    EXPECT_EQ(box->text(), QStringLiteral("ERROR: 'GTO' Label\nLabel Non-Exist in the program"));
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons().front()->text(), QStringLiteral("Ok"));
}

} // namespace

// The system voice of the media library with the speech plugin the set-up installs (run beside
// a sound server with a null output: nothing is heard, the voice's own states tell): an engine
// is found, and a key's phrase goes from speaking back to ready. The phrases are ones this Qt's
// offline engine speaks; it fails on a few words ("Enter" among them).
#include "app/MediaModule.h"
#include "app/SpeechQueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the event loop until done() holds or a generous minute passes (a loaded machine).
template <typename Done>
bool waitFor(Done done) {
    const QDeadlineTimer deadline(60000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

struct SystemVoice : ::testing::Test {
    int ready = 0, failed = 0;
    std::unique_ptr<Tarvo::Voice> voice;
    void SetUp() override {
        Tarvo::MediaModule* media = tarvoMediaModule(); // links the library, so mediaModule() finds it too
        ASSERT_NE(media, nullptr);
        voice = media->systemVoice([this] { ++ready; }, [this] { ++failed; });
        ASSERT_TRUE(voice->usable()) << "no speech engine: tools/install-deps.sh installs the Qt speech "
                                        "plugin qt6-speech-flite-plugin";
    }
    // Says text and waits for the voice to finish it, either way.
    void sayAndWait(const char* text) {
        ready = failed = 0;
        voice->say(QString::fromLatin1(text));
        ASSERT_TRUE(waitFor([this] { return ready > 0 || failed > 0; }))
            << "the voice never finished " << text;
    }
};

TEST_F(SystemVoice, a_key_phrase_is_spoken_and_the_voice_is_ready_again) {
    sayAndWait("Seven");
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(ready, 1) << "the voice went from speaking back to ready once";
}

TEST(SpeechQueueWithSystemVoice, phrases_are_said_one_after_another) {
    const std::unique_ptr<Tarvo::SpeechQueue> queue = Tarvo::SpeechQueue::withSystemVoice();
    queue->enqueue(QStringLiteral("Seven"));
    queue->enqueue(QStringLiteral("Plus"));
    EXPECT_EQ(queue->waiting(), 1u) << "the second phrase waits while the first is spoken";
    ASSERT_TRUE(waitFor([&] { return queue->waiting() == 0; }));
    queue->enqueue(QStringLiteral("Recall"));
    EXPECT_EQ(queue->waiting(), 1u) << "the voice was still speaking the second phrase";
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

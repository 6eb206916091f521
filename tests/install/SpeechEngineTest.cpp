// The system voice of the media library (run beside a sound server with a null output: nothing
// is heard, the voice's own states tell): each phrase goes from speaking back to ready. The
// table holds phrases Qt 6.4's flite plugin failed on ("Audio streaming error": their length
// is a whole number of its 20 ms chunks) beside ones it spoke.
#include "app/MediaLoader.h"
#include "app/SpeechQueue.h"
#include "common/TextFiles.h"
#include "media/FliteVoice.h"
#include "media/MediaModule.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// Runs the event loop until done() holds or a generous minute passes (a loaded machine). It sleeps
// between events: processEvents with a time limit would spin a core for the whole phrase.
template <typename Done>
bool waitFor(Done done) {
    const QDeadlineTimer deadline(60000);
    QTimer tick; // wakes the wait to look at the deadline
    tick.start(50);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

struct SystemVoice : ::testing::Test {
    int ready = 0, failed = 0;
    std::unique_ptr<Tarvo::Voice> voice;
    void SetUp() override {
        Tarvo::MediaModule* media = tarvoMediaModule(); // links the library, so mediaModule() finds it too
        ASSERT_NE(media, nullptr);
        voice = media->systemVoice([this] { ++ready; }, [this] { ++failed; });
        ASSERT_TRUE(voice->usable()) << "no sound output: run beside tests/install/with_null_audio.sh";
    }
    Tarvo::FliteVoice::State state() const { return static_cast<Tarvo::FliteVoice&>(*voice).state(); }
    // Says text and waits for the voice to finish it, either way; true when it was heard speaking.
    bool sayAndWait(const char* text) {
        ready = failed = 0;
        bool spoke = false;
        voice->say(QString::fromLatin1(text));
        const bool done = waitFor([&] {
            spoke = spoke || state() == Tarvo::FliteVoice::State::Speaking;
            return ready > 0 || failed > 0;
        });
        EXPECT_TRUE(done) << "the voice never finished " << text;
        return spoke;
    }
};

TEST_F(SystemVoice, a_key_phrase_is_spoken_and_the_voice_is_ready_again) {
    sayAndWait("Seven");
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(ready, 1) << "the voice went from speaking back to ready once";
}

TEST_F(SystemVoice, every_phrase_goes_from_speaking_back_to_ready_without_an_error) {
    for (const char* phrase : {"Enter", "Store ", "Divide", "Set Degrees mode", "X less or equal than Y?",
                               "Seven", "Plus", "Recall ", "Square Root"}) {
        SCOPED_TRACE(phrase);
        EXPECT_TRUE(sayAndWait(phrase)) << "never speaking";
        EXPECT_EQ(failed, 0);
        EXPECT_EQ(ready, 1);
        EXPECT_EQ(state(), Tarvo::FliteVoice::State::Ready);
    }
}

// The plugin could crash when its engine went away just after an error; this voice goes away
// while it makes a phrase and while it speaks one, and says nothing after.
TEST_F(SystemVoice, goes_away_while_making_or_speaking_a_phrase) {
    voice->say(QStringLiteral("Enter"));
    voice.reset();
    SetUp();
    voice->say(QStringLiteral("Divide"));
    ASSERT_TRUE(waitFor([&] { return state() == Tarvo::FliteVoice::State::Speaking; }));
    voice.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(ready + failed, 0);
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

// Quitting while a phrase plays: the sound server still answers for the stream the voice
// closes, and this Qt's sound output (QPulseAudioEngine::release, run among the exit-time
// teardown) disconnects without the lock of libpulse's reading thread: an answer arriving then
// aborts the process ("Assertion 'pd' failed ... pa_pdispatch_run()"). The program's end steps
// round that teardown once its files are written; these tests show the abort on a plain exit and
// that the end both ends cleanly and keeps what the program wrote and printed.
constexpr char kExitWhileSpeaking[] = "--exit-while-speaking";
constexpr char kPlainExitWhileSpeaking[] = "--plain-exit-while-speaking";

// Speaks, writes `file` and prints a line without flushing it, then returns its exit code.
int exitWhileSpeaking(const QString& file) {
    std::unique_ptr<Tarvo::Voice> voice = Tarvo::mediaModule()->systemVoice([] {}, [] {});
    auto& flite = static_cast<Tarvo::FliteVoice&>(*voice);
    voice->say(QStringLiteral("Divide"));
    if (!waitFor([&] { return flite.state() == Tarvo::FliteVoice::State::Speaking; })) return 3;
    if (!Tarvo::writeTextFile(file, "{\"X\":42}")) return 4;
    std::printf("spoke and saved");
    return 0;
}

struct Ended {
    bool crashed = false, aborted = false;
    int code = -1;
    QByteArray out;
    QByteArray saved;
};

// Two dozen programs at once (the server's answers come late on a busy machine), each with
// its own file.
std::vector<Ended> burst(const char* mode) {
    const QString folder =
        QDir::temp().filePath(QStringLiteral("tarvo-exit-%1").arg(QCoreApplication::applicationPid()));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    std::vector<std::unique_ptr<QProcess>> programs;
    for (int i = 0; i < 24; ++i) {
        programs.push_back(std::make_unique<QProcess>());
        programs.back()->start(QCoreApplication::applicationFilePath(),
                               {QString::fromLatin1(mode), folder + QStringLiteral("/%1.txt").arg(i)});
        // The sound server turns away connections that come all at once.
        QThread::msleep(15);
    }
    std::vector<Ended> ended;
    for (int i = 0; i < 24; ++i) {
        QProcess& program = *programs[static_cast<std::size_t>(i)];
        Ended e;
        if (!program.waitForFinished(60000)) program.kill();
        e.crashed = program.exitStatus() != QProcess::NormalExit;
        e.code = program.exitCode();
        e.out = program.readAllStandardOutput();
        e.aborted = e.crashed && program.readAllStandardError().contains("pa_pdispatch_run");
        QFile file(folder + QStringLiteral("/%1.txt").arg(i));
        if (file.open(QIODevice::ReadOnly)) e.saved = file.readAll();
        ended.push_back(e);
    }
    QDir(folder).removeRecursively();
    return ended;
}

TEST(SystemVoiceAtExit, a_program_quitting_while_it_speaks_ends_cleanly_with_all_it_wrote) {
    const std::vector<Ended> ended = burst(kExitWhileSpeaking);
    for (std::size_t i = 0; i < ended.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(ended[i].crashed) << "it crashed";
        EXPECT_EQ(ended[i].code, 0);
        EXPECT_EQ(ended[i].saved, "{\"X\":42}");
        EXPECT_EQ(ended[i].out, "spoke and saved") << "its buffered output was lost";
    }
}

// The fault itself: the same programs ended by a plain exit. It shows on some exits only, so
// bursts are tried until one aborts; a machine where the race never comes skips.
TEST(SystemVoiceAtExit, a_plain_exit_while_speaking_can_abort_in_the_sound_teardown) {
    for (int round = 0; round < 8; ++round) {
        const std::vector<Ended> ended = burst(kPlainExitWhileSpeaking);
        if (std::any_of(ended.begin(), ended.end(), [](const Ended& e) { return e.aborted; })) return;
    }
    GTEST_SKIP() << "no plain exit of 192 met the sound teardown's race on this machine";
}

// The test program itself, ended as the program is: with everything of it gone first.
int run(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && (std::string_view(argv[1]) == kExitWhileSpeaking ||
                      std::string_view(argv[1]) == kPlainExitWhileSpeaking))
        return exitWhileSpeaking(QString::fromLocal8Bit(argv[2]));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace

int main(int argc, char** argv) {
    // The voices here come from the linked library; looking it up marks it open for the end.
    Tarvo::mediaModule();
    const bool plainExit = argc == 3 && std::string_view(argv[1]) == kPlainExitWhileSpeaking;
    const int code = run(argc, argv);
    if (plainExit) std::exit(code); // static destructors and the libraries' teardown
    Tarvo::endProcess(code);
}

// The connection to the display breaks: Qt warns, then ends the process with status 1. The quit's
// writes run at that warning with no window touched (each box a line on stderr), the quit's end
// follows the last write, and a quit already under way goes on from where it was, never twice.
// Only Qt's own warning, once the event loop runs, starts it; should Qt not end the process after
// it, the process ends itself.
#include "app/App.h"
#include "common/ShellServices.h"
#include "engine/Calculator.h"
#include "tape/TapeContainer.h"
#include "tests/gui/support/ShellTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using TarvoTest::FakeShell;

// What the handler before the display's own heard on the test's thread while a test listened.
struct Heard {
    QtMsgType type;
    QString text;
    bool operator==(const Heard&) const = default;
};
void PrintTo(const Heard& h, std::ostream* os) { *os << h.type << " \"" << h.text.toStdString() << '"'; }
std::atomic<bool> listening = false;
std::vector<Heard> heard;
QtMessageHandler beforeTheListener = nullptr;
// The display's handler goes in once per process, on top of whatever is there then: this one is
// there from the start, whichever test runs first. It passes everything on.
const bool listenerInstalled = [] {
    beforeTheListener =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& at, const QString& text) {
            if (listening && QThread::currentThread() == qApp->thread()) heard.push_back({type, text});
            if (beforeTheListener) beforeTheListener(type, at, text);
        });
    return true;
}();

constexpr const char* kWarnings[] = {
    "The X11 connection broke (error 1). Did the X11 server die?",
    "The Wayland connection broke. Did the Wayland compositor die?",
    "The Wayland connection experienced a fatal error: Broken pipe",
    "The X11 connection broke (error 14). Did the X11 server die?",
    "The X11 connection broke: I/O error (code 1)", // Xlib's, before it ends the process
};

class DisplayLost : public TarvoTest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The process's own end counted, not taken.
        Tarvo::saveWhenTheDisplayGoes([this] { endsWhenItEnded.push_back(ends); });
        Tarvo::setSaveCheck([] { return true; },
                            [this] {
                                ++ends;
                                endThread = QThread::currentThread();
                                tapeAtTheEnd = readFile(supportFile("PaperData.txt"));
                            });
    }
    void TearDown() override {
        Tarvo::saveWhenTheDisplayGoes([] {});
        Tarvo::setSaveCheck({});
        Tarvo::sendBoxesToStderr(false); // as the display left it: later tests see their boxes
        shell.onBox = {};
        ShellTest::TearDown();
    }
    // A run of X = 8675309 with a row on its tape; Settings.txt cannot be written (a folder
    // stands at its name). The event loop runs `during`, and what went to stderr is kept.
    void run(const std::function<void()>& during) {
        Tarvo::runStartUp();
        Calculator::Stk[1] = 8675309;
        TapeContainer::getInstance()->PrintKey("X =", "8675309");
        ASSERT_TRUE(QDir().mkpath(supportFile("Settings.txt")));
        shell.boxes.clear();
        testing::internal::CaptureStderr();
        QTimer::singleShot(0, [&] {
            during();
            QCoreApplication::exit(0);
        });
        App::run();
        said = QString::fromStdString(testing::internal::GetCapturedStderr());
    }
    void expectEverythingSaved() {
        EXPECT_TRUE(readFile(supportFile("Memory.txt")).contains(R"("Stk-X":8675309)"));
        EXPECT_EQ(readFile(supportFile("PaperData.txt")), "X =\t8675309\n");
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(tapeAtTheEnd, "X =\t8675309\n") << "the quit ended before its last write";
    }

    int ends = 0;
    QThread* endThread = nullptr;
    std::vector<int> endsWhenItEnded; // the quit's ends so far, at each end of the process
    QByteArray tapeAtTheEnd;
    QString said;
};

TEST_F(DisplayLost, the_warning_takes_the_quit_road_with_its_boxes_on_stderr) {
    for (const char* warning : kWarnings) {
        SCOPED_TRACE(warning);
        ends = 0;
        run([&] { qWarning("%s", warning); });
        expectEverythingSaved();
        EXPECT_TRUE(shell.boxes.empty());
        EXPECT_TRUE(said.contains(QStringLiteral("Tarvo-Q9X: '%1' not saved: Not a regular file\n")
                                      .arg(supportFile("Settings.txt"))))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("Tarvo-Q9X: Error Saving 'Settings'\n")))
            << said.toStdString();
        // The process ends here; a quit asked for after this adds nothing.
        Tarvo::runQuitRoad();
        EXPECT_EQ(ends, 1);
        QDir(supportFolder()).removeRecursively();
    }
}

// On Wayland the toolkit's reading thread warns too, and ends the process as soon as its warning
// returns: the window's thread takes the road, and that warning returns only once it has.
TEST_F(DisplayLost, a_warning_from_another_thread_returns_once_the_road_is_taken) {
    std::atomic<bool> returned = false;
    bool savedFirst = false;
    run([&] {
        std::thread reading([&] {
            qWarning("%s", kWarnings[1]);
            savedFirst = readFile(supportFile("Memory.txt")).contains(R"("Stk-X":8675309)");
            returned = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return returned.load(); }, 30000));
        reading.join();
    });
    EXPECT_TRUE(savedFirst);
    expectEverythingSaved();
    EXPECT_EQ(endThread, qApp->thread()) << "the road was taken on the warning's own thread";
    EXPECT_TRUE(shell.boxes.empty());
}

// Other warnings, Qt's texts as another kind of message or with anything before or after them,
// and a library's lines that merely begin alike, are only messages.
TEST_F(DisplayLost, any_other_warning_saves_nothing) {
    run([] { qWarning("The X11 connection is slow"); });
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(QFile::exists(supportFile("Memory.txt")));
    const struct {
        QtMsgType type;
        QString text;
    } rows[] = {
        {QtDebugMsg, kWarnings[0]},
        {QtInfoMsg, kWarnings[1]},
        {QtCriticalMsg, kWarnings[2]},
        {QtDebugMsg, "The Wayland connection is ready"},
        {QtWarningMsg, "Our X11 connection broke (error 1). Did the X11 server die?"},
        {QtWarningMsg, "The X11 connection broke (error 1). Did the X11 server die? No"},
        {QtWarningMsg, "The X11 connection broke (error ). Did the X11 server die?"},
        {QtWarningMsg, "The X11 connection broke: I/O error (code 1) again"},
        {QtWarningMsg, " The Wayland connection broke. Did the Wayland compositor die?"},
        {QtWarningMsg, "The Wayland connection broke. Did the Wayland compositor die?\n"},
        {QtWarningMsg, "The Wayland connection experienced a fatal error: "},
        {QtWarningMsg, "The Wayland connection experienced a fatal error: one\nand another line"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        run([&] { qt_message_output(row.type, QMessageLogContext(), row.text); });
        EXPECT_EQ(ends, 0);
        EXPECT_FALSE(QFile::exists(supportFile("Memory.txt")));
        ends = 0;
        QDir(supportFolder()).removeRecursively();
    }
}

// A warning before the event loop runs (during start-up) is only a warning.
TEST_F(DisplayLost, a_warning_before_the_event_loop_saves_nothing) {
    Tarvo::runStartUp();
    qWarning("%s", kWarnings[0]);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(QFile::exists(supportFile("Memory.txt")));
}

// Qt's warning with no end after it (a library saying the same): once the road is over the process
// ends itself, as it holds neither its lock nor its name any more.
TEST_F(DisplayLost, without_qts_end_the_process_ends_itself_after_the_road) {
    run([&] {
        qWarning("%s", kWarnings[2]);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !endsWhenItEnded.empty(); }, 30000));
    });
    expectEverythingSaved();
    EXPECT_EQ(endsWhenItEnded, std::vector<int>{1}) << "the process ended before the road's last write";
}

// The display goes while the quit shows the box of its first file: the road goes on with the next
// file, not the same one again, and the box's own step ends without running any step twice.
TEST_F(DisplayLost, a_quit_under_way_goes_on_from_where_it_was) {
    shell.onBox = [](const FakeShell::Box&) { qWarning("%s", kWarnings[0]); };
    run([] { Tarvo::runQuitRoad(); });
    expectEverythingSaved();
    const FakeShell::Box settingsBox{FakeShell::Box::Kind::Plain, "Error Saving 'Settings'"};
    EXPECT_EQ(shell.boxes, std::vector<FakeShell::Box>{settingsBox});
    // The writer says each failed write on stderr, its box on the screen or not: one write.
    EXPECT_EQ(said.count(QStringLiteral("Settings.txt' not saved")), 1) << said.toStdString();
}

// Should Qt not end the process, the road arms its end 2 seconds on: the armed timer is read, not
// waited for, and its timeout is the process's end.
TEST_F(DisplayLost, the_road_arms_the_end_two_seconds_on) {
    run([&] {
        std::vector<QTimer*> idle;
        for (QTimer* timer : qApp->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
            if (!timer->isActive()) idle.push_back(timer);
        qWarning("%s", kWarnings[0]);
        std::vector<QTimer*> armed;
        for (QTimer* timer : idle)
            if (timer->isActive()) armed.push_back(timer);
        ASSERT_EQ(armed.size(), 1u);
        EXPECT_TRUE(armed[0]->isSingleShot());
        EXPECT_EQ(armed[0]->interval(), 2000);
        EXPECT_TRUE(endsWhenItEnded.empty()) << "the process ended before its timer";
        armed[0]->stop();
        ASSERT_TRUE(QMetaObject::invokeMethod(armed[0], "timeout"));
    });
    expectEverythingSaved();
    EXPECT_EQ(endsWhenItEnded, std::vector<int>{1});
}

// Every message, Qt's lost display among them, still reaches the handler that was there before,
// in order and as it was sent.
TEST_F(DisplayLost, the_handler_before_hears_every_message) {
    ASSERT_TRUE(listenerInstalled);
    heard.clear();
    // Only the test's own: the start-up may warn about the platform.
    run([] {
        listening = true;
        qWarning("The X11 connection is slow");
        qWarning("%s", kWarnings[1]);
        qCritical("Heard after the road too");
        listening = false;
    });
    EXPECT_EQ(ends, 1) << "the display's handler did not take the road";
    const std::vector<Heard> sent{{QtWarningMsg, QStringLiteral("The X11 connection is slow")},
                                  {QtWarningMsg, QString::fromLatin1(kWarnings[1])},
                                  {QtCriticalMsg, QStringLiteral("Heard after the road too")}};
    EXPECT_EQ(heard, sent);
}

} // namespace

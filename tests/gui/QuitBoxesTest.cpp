// A box the quit shows waits for its answer however the quit began: a signal, Quit, the main window
// closed, or a logout (whose road runs inside the event loop) met by a signal; and however slow its
// writes. The quit runs as the program's does: its road follows the event loop, as App's constructor
// has it.
#include "app/App.h"
#include "app/QuitSignals.h"
#include "common/FileCalls.h"
#include "common/HandlerGuard.h"
#include "common/WindowPlacement.h"
#include "tests/gui/support/ShellTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using TarvoTest::FakeShell;

// What a box's own loop returns when it runs until answered; one ended at once returns -1 (or 0).
constexpr int kAnswered = 7;

class QuitBoxes : public TarvoTest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        shell.onBox = [this](const FakeShell::Box&) {
            answers.push_back(waitForAnswer(answers.empty() ? duringFirstBox : std::function<void()>()));
        };
    }
    void TearDown() override {
        shell.onBox = {};
        ShellTest::TearDown();
    }
    // A start on a fresh folder where neither state file can then be written: each has its box.
    void startWithUnwritableFiles() {
        QDir(supportFolder()).removeRecursively();
        Tarvo::runStartUp();
        ASSERT_TRUE(QDir().mkpath(supportFile("Settings.txt")));
        ASSERT_TRUE(QDir().mkpath(supportFile("Memory.txt")));
        shell.boxes.clear();
        answers.clear();
    }
    // A start that read both state files, which another program then replaced: each write of the quit
    // leaves that program's file and keeps this calculator's values beside it, with a box.
    void startWithChangedFiles() {
        QDir(supportFolder()).removeRecursively();
        writeFile(supportFile("Settings.txt"), R"({"DECS":3})");
        writeFile(supportFile("Memory.txt"), R"({"TYPE":"MEMORY"})");
        Tarvo::runStartUp();
        for (const char* name : {"Settings.txt", "Memory.txt"}) {
            writeFile(supportFile("other.tmp"), "theirs\n");
            ASSERT_EQ(std::rename(QFile::encodeName(supportFile("other.tmp")).constData(),
                                  QFile::encodeName(supportFile(name)).constData()),
                      0);
        }
        shell.boxes.clear();
        answers.clear();
    }
    // A box on screen: what happens meanwhile is handled in the box's own loop, and the answer comes
    // after everything that posted, to a box still waiting. What the loop returned.
    static int waitForAnswer(const std::function<void()>& meanwhile) {
        QEventLoop box;
        const auto answer = [&] {
            if (box.isRunning()) box.exit(kAnswered);
        };
        QMetaObject::invokeMethod(
            &box,
            [&] {
                if (meanwhile) meanwhile();
                QMetaObject::invokeMethod(&box, answer, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        return box.exec();
    }
    // The event loop from `begin` until the quit ends it (or 30 seconds, should it never come).
    int runUntilQuit(const std::function<void()>& begin) {
        const auto road =
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { Tarvo::runQuitRoad(); });
        QObject bound;
        QTimer::singleShot(30000, &bound, [] { QCoreApplication::exit(1); });
        QTimer::singleShot(0, begin);
        const int status = App::run();
        QObject::disconnect(road);
        // What the quit left queued must not end a later test's loops: Qt's own quit for the last
        // window closed goes, and the window's second ask runs outside any loop, doing nothing.
        QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
        QCoreApplication::sendPostedEvents(qApp);
        return status;
    }
    void expectBothBoxesAnswered() {
        const std::vector<FakeShell::Box> expected{{FakeShell::Box::Kind::Plain, "Error Saving 'Settings'"},
                                                   {FakeShell::Box::Kind::Plain, "Error Saving 'Memory'"}};
        EXPECT_EQ(shell.boxes, expected);
        EXPECT_EQ(answers, std::vector<int>(2, kAnswered)) << "a box of the quit ended unanswered";
    }

    // A SIGTERM raised while the first box waits, taken through the bridge a start installs.
    std::unique_ptr<Tarvo::QuitSignals> termDuringFirstBox() {
        auto bridge = std::make_unique<Tarvo::QuitSignals>([this] {
            App::requestQuit();
            asked = true;
        });
        duringFirstBox = [this] {
            std::raise(SIGTERM);
            EXPECT_TRUE(QTest::qWaitFor([this] { return asked; }, 30000));
        };
        return bridge;
    }

    std::function<void()> duringFirstBox;
    bool asked = false;       // the signal was taken
    std::vector<int> answers; // what each box's loop returned
};

// A slow disk, each fsync long enough for what was posted meanwhile to be handled before the write
// goes on: among it whatever Qt queued as the quit began, which no box of the quit may depend on.
class SlowDisk final : public Tarvo::FileCalls {
public:
    SlowDisk() { before_ = Tarvo::installFileCalls(this); }
    ~SlowDisk() override { Tarvo::installFileCalls(before_); }
    int fsync(int fd) override {
        ++waits;
        QCoreApplication::processEvents();
        return FileCalls::fsync(fd);
    }
    int waits = 0;

private:
    Tarvo::FileCalls* before_ = nullptr;
};

// The ways a quit begins while the event loop runs.
const struct {
    const char* way;
    std::function<void()> begin;
} kQuitWays[] = {
    {"SIGTERM", [] { std::raise(SIGTERM); }},
    {"Quit", [] { App::requestQuit(); }},
    {"main window closed", [] { Tarvo::mainWindow()->close(); }},
};

TEST_F(QuitBoxes, each_box_of_the_quit_waits_for_its_answer) {
    for (const auto& row : kQuitWays) {
        SCOPED_TRACE(row.way);
        startWithUnwritableFiles();
        const Tarvo::QuitSignals bridge(&App::requestQuit);
        EXPECT_EQ(runUntilQuit(row.begin), 0);
        expectBothBoxesAnswered();
    }
}

// A logout takes the road inside the running event loop, then quits; a signal that comes while
// a box of that road waits (the session ending) leaves that box and the next waiting.
TEST_F(QuitBoxes, a_signal_while_a_box_of_the_road_waits_leaves_it_waiting) {
    startWithUnwritableFiles();
    const auto bridge = termDuringFirstBox();
    EXPECT_EQ(runUntilQuit([] {
                  Tarvo::runQuitRoad();
                  App::requestQuit();
              }),
              0);
    expectBothBoxesAnswered();
}

// The quit's first step may itself wait in a box ("Nothing saved": another calculator took the
// folder): a signal meanwhile leaves it waiting too, and the quit goes on once it is answered.
TEST_F(QuitBoxes, a_signal_while_the_quits_check_shows_its_box_leaves_it_waiting) {
    startWithUnwritableFiles();
    int checks = 0;
    Tarvo::setSaveCheck([&] {
        // Asked again while it waits, it repeats its first answer, as the real check does.
        if (checks++ == 0) Tarvo::showFailure("Nothing saved", "Another calculator now holds the folder.");
        return false;
    });
    const auto noCheck = qScopeGuard([] { Tarvo::setSaveCheck({}); });
    const Tarvo::QuitSignals bridge([&] {
        App::requestQuit();
        asked = true;
    });
    // Answered from a timer: what the signal posted meanwhile comes first, as to a box on screen.
    shell.onBox = [&](const FakeShell::Box&) {
        if (answers.empty()) std::raise(SIGTERM);
        EXPECT_TRUE(QTest::qWaitFor([&] { return asked; }, 30000));
        QEventLoop box;
        QTimer::singleShot(1, &box, [&] { box.exit(kAnswered); });
        answers.push_back(box.exec());
    };
    EXPECT_EQ(runUntilQuit([] { App::requestQuit(); }), 0);
    EXPECT_EQ(shell.boxes.size(), 1u);
    EXPECT_EQ(answers, std::vector<int>{kAnswered}) << "the check's box ended unanswered";
}

// While the quit's first check waits in its box, a quit asked again (a signal) is handled in that
// box's own loop: the box still waits, and once it is answered the quit goes on to its end.
TEST_F(QuitBoxes, a_quit_asked_while_the_checks_box_waits_leaves_it_waiting) {
    // The quit begun otherwise than by the signal, which is the quit asked again.
    for (const auto& row : {kQuitWays[1], kQuitWays[2]}) {
        SCOPED_TRACE(row.way);
        startWithUnwritableFiles();
        int checks = 0;
        int ended = 0;
        // Asked again while it waits, it repeats its first answer, as the real check does.
        Tarvo::setSaveCheck(
            [&] {
                if (checks++ == 0)
                    Tarvo::showFailure("Nothing saved", "Another calculator now holds the folder.");
                return false;
            },
            [&] { ++ended; });
        const auto noCheck = qScopeGuard([] { Tarvo::setSaveCheck({}); });
        const auto bridge = termDuringFirstBox();
        EXPECT_EQ(runUntilQuit(row.begin), 0);
        EXPECT_EQ(shell.FailureTexts(), QStringList(Tarvo::failureText(
                                            "Nothing saved", "Another calculator now holds the folder.")));
        EXPECT_EQ(answers, std::vector<int>{kAnswered}) << "the check's box ended unanswered";
        EXPECT_EQ(ended, 1) << "the quit did not go on to its end";
    }
}

// Both state files changed by another program and every write slow: each box of the quit waits for
// its answer however the quit began, and this calculator's values are kept beside both files.
TEST_F(QuitBoxes, each_box_of_a_slow_quit_over_changed_files_waits_for_its_answer) {
    for (const auto& row : kQuitWays) {
        SCOPED_TRACE(row.way);
        startWithChangedFiles();
        const Tarvo::QuitSignals bridge(&App::requestQuit);
        SlowDisk disk;
        EXPECT_EQ(runUntilQuit(row.begin), 0);
        EXPECT_GT(disk.waits, 0);
        ASSERT_EQ(shell.boxes.size(), 2u);
        EXPECT_TRUE(shell.boxes[0].text.startsWith("Not saved over a changed file\r\r'Settings.txt'"));
        EXPECT_TRUE(shell.boxes[1].text.startsWith("Not saved over a changed file\r\r'Memory.txt'"));
        EXPECT_EQ(answers, std::vector<int>(2, kAnswered)) << "a box of the quit ended unanswered";
        EXPECT_EQ(QDir(supportFolder()).entryList({"*.kept-*"}).size(), 2);
    }
}

} // namespace

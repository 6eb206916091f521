// A box the quit shows waits for its answer however the quit began: a signal, Quit, the main window
// closed, or a logout (whose road runs inside the event loop) met by a signal. The quit runs as the
// program's does: its road follows the event loop, as App's constructor has it.
#include "app/App.h"
#include "app/QuitSignals.h"
#include "common/HandlerGuard.h"
#include "common/WindowPlacement.h"
#include "tests/gui/support/ShellTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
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
            if (duringFirstBox && answers.empty()) duringFirstBox();
            QEventLoop box;
            QTimer::singleShot(0, &box, [&] { box.exit(kAnswered); });
            answers.push_back(box.exec());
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

    std::function<void()> duringFirstBox;
    std::vector<int> answers; // what each box's loop returned
};

TEST_F(QuitBoxes, each_box_of_the_quit_waits_for_its_answer) {
    const struct {
        const char* way;
        std::function<void()> begin;
    } ways[] = {
        {"SIGTERM", [] { std::raise(SIGTERM); }},
        {"Quit", [] { App::requestQuit(); }},
        {"main window closed", [] { Tarvo::mainWindow()->close(); }},
    };
    for (const auto& row : ways) {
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
    bool asked = false;
    const Tarvo::QuitSignals bridge([&] {
        App::requestQuit();
        asked = true;
    });
    duringFirstBox = [&] {
        std::raise(SIGTERM);
        EXPECT_TRUE(QTest::qWaitFor([&] { return asked; }, 30000));
    };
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
    bool asked = false;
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

} // namespace

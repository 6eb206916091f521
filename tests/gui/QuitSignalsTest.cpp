// The signals a logout, a closed terminal or Ctrl+C send reach the quit road
// on the Qt thread, once, and cannot cut the quit short; a hang-up ignored by
// whoever started the program (nohup) stays ignored.
#include "app/QuitSignals.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t outsideHandlerCalls = 0;
extern "C" void countOutside(int) { outsideHandlerCalls = outsideHandlerCalls + 1; }

TEST(QuitSignals, each_signal_starts_the_quit_once_and_later_ones_are_ignored) {
    for (const int signo : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signo);
        // Whatever handled the signals before is back once the bridge is gone.
        for (const int s : {SIGTERM, SIGHUP, SIGINT}) std::signal(s, countOutside);
        outsideHandlerCalls = 0;
        int quits = 0;
        bool quitFinished = false;
        {
            Tarvo::QuitSignals bridge([&] {
                ++quits;
                // More signals while the quit writes: the process lives on and the quit ends.
                for (const int s : {SIGTERM, SIGHUP, SIGINT}) std::raise(s);
                quitFinished = true;
            });
            std::raise(signo);
            EXPECT_EQ(quits, 0); // the handler only wrote to the pipe
            EXPECT_EQ(bridge.received(), 0);
            EXPECT_TRUE(QTest::qWaitFor([&] { return quits > 0; }, 10000));
            EXPECT_TRUE(quitFinished);
            EXPECT_EQ(bridge.received(), signo);
            for (const int s : {SIGTERM, SIGHUP, SIGINT}) std::raise(s);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            EXPECT_EQ(quits, 1);
            EXPECT_EQ(outsideHandlerCalls, 0);
        }
        std::raise(signo);
        EXPECT_EQ(outsideHandlerCalls, 1);
    }
    for (const int s : {SIGTERM, SIGHUP, SIGINT}) std::signal(s, SIG_DFL);
}

bool ignored(int signo) {
    struct sigaction now {};
    ::sigaction(signo, nullptr, &now);
    return !(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_IGN;
}

// Under nohup a hang-up was meant to pass by: ignored from the start it stays ignored, and
// the others still quit. SIGTERM and SIGINT quit even when inherited ignored (a shell ignores
// SIGINT for whatever it runs in the background).
TEST(QuitSignals, only_a_hang_up_ignored_when_started_stays_ignored) {
    const struct {
        int inheritedIgnored;
        bool quits;
    } rows[] = {{SIGHUP, false}, {SIGTERM, true}, {SIGINT, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.inheritedIgnored);
        for (const int s : {SIGTERM, SIGHUP, SIGINT})
            std::signal(s, s == row.inheritedIgnored ? SIG_IGN : countOutside);
        outsideHandlerCalls = 0;
        int quits = 0;
        {
            Tarvo::QuitSignals bridge([&] { ++quits; });
            std::raise(row.inheritedIgnored);
            if (row.quits) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return quits > 0; }, 10000));
                EXPECT_EQ(bridge.received(), row.inheritedIgnored);
            } else {
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
                EXPECT_EQ(quits, 0);
                EXPECT_TRUE(ignored(row.inheritedIgnored));
                std::raise(SIGTERM);
                EXPECT_TRUE(QTest::qWaitFor([&] { return quits > 0; }, 10000));
                EXPECT_EQ(bridge.received(), SIGTERM);
            }
        }
        // What was inherited is back.
        EXPECT_TRUE(ignored(row.inheritedIgnored));
        EXPECT_EQ(outsideHandlerCalls, 0);
    }
    for (const int s : {SIGTERM, SIGHUP, SIGINT}) std::signal(s, SIG_DFL);
}

} // namespace

// The signals a logout, a closed terminal or Ctrl+C send reach the quit road
// on the Qt thread, once, and cannot cut the quit short.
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

} // namespace

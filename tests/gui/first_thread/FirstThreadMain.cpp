// The bus's set-up, started as the program starts, leaves the program's own thread Qt's main
// thread: an application made on another one warns, and its window may not close. The two
// race, so one start proves little: the program starts itself many times.
#include "app/StartAhead.h"

#include <QCoreApplication>
#include <QString>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace {

bool warned = false;

void watch(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.contains(QLatin1String("main() thread"))) warned = true;
}

// One start as the calculator's: the bus's thread and the application's making race.
int once(int argc, char** argv) {
    qInstallMessageHandler(watch);
    const std::shared_future<void> bus = Tarvo::startSessionBus(argc, argv);
    // Busy for a moment, as the calculator's thread is: without the guard the bus's thread
    // then asks Qt first in one start of five or so.
    const auto busyUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
    while (std::chrono::steady_clock::now() < busyUntil) {
    }
    const QCoreApplication app(argc, argv);
    bus.wait();
    return warned ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--once") == 0) return once(argc, argv);
    constexpr int kStarts = 100;
    int warnedStarts = 0;
    for (int i = 0; i < kStarts; ++i) {
        char once[] = "--once";
        char* args[] = {argv[0], once, nullptr};
        pid_t child = 0;
        int status = 0;
        if (posix_spawn(&child, argv[0], nullptr, nullptr, args, environ) != 0 ||
            waitpid(child, &status, 0) != child) {
            std::fprintf(stderr, "could not start %s\n", argv[0]);
            return 2;
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++warnedStarts;
    }
    if (warnedStarts > 0) {
        std::fprintf(stderr, "%d of %d starts made the application off Qt's main thread\n", warnedStarts,
                     kStarts);
        return 1;
    }
    return 0;
}

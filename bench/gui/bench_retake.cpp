// An idle calculator's cost while another program holds its folder's name: it answers beside that
// name and tries to take it back twice a second. Measured beside a calculator at its own name, with
// 10,000 other sockets on the machine (5,000 listening, 5,000 datagram), as the CPU time the process
// takes per second of idling: the counter cpu_percent, of one core.
#include "QtBenchMain.h"
#include "app/SingleInstance.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

int boundAt(const QByteArray& name, int type, bool listening) {
    sockaddr_un at{AF_UNIX, {}};
    std::memcpy(at.sun_path + 1, name.constData(), std::size_t(name.size()));
    const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::size_t(name.size()));
    const int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
    if (fd >= 0 && (::bind(fd, reinterpret_cast<const sockaddr*>(&at), size) != 0 ||
                    (listening && ::listen(fd, 1) != 0))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The machine's other sockets, made once for every case.
const std::vector<int>& otherSockets() {
    static const std::vector<int> made = [] {
        rlimit files{};
        ::getrlimit(RLIMIT_NOFILE, &files);
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
        std::vector<int> fds;
        for (int i = 0; i < 10000; ++i) {
            const QByteArray name =
                "bench-retake-other-" + QByteArray::number(::getpid()) + '-' + QByteArray::number(i);
            if (const int fd = boundAt(name, i % 2 ? SOCK_DGRAM : SOCK_STREAM, i % 2 == 0); fd >= 0)
                fds.push_back(fd);
        }
        return fds;
    }();
    return made;
}

double cpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// range(0): 1 where another program holds the folder's name (a socket bound there, not listening).
void BM_IdleCalculator(benchmark::State& state) {
    state.counters["other_sockets"] = double(otherSockets().size());
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("support"));
    const int holder =
        state.range(0) ? boundAt(Tarvo::SingleInstance::socketName(folder), SOCK_STREAM, false) : -1;
    Tarvo::SingleInstance calculator(folder);
    if (calculator.claim(1000) != Tarvo::SingleInstance::Claim::First) state.SkipWithError("no first start");
    calculator.listen([] {});
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double before = cpuSeconds();
        QEventLoop idle;
        QTimer::singleShot(2000, &idle, &QEventLoop::quit);
        idle.exec();
        cpu += cpuSeconds() - before;
        wall += 2.0;
    }
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    if (holder >= 0) ::close(holder);
}
BENCHMARK(BM_IdleCalculator)
    ->ArgName("name_held")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

TARVO_QT_BENCHMARK_MAIN();

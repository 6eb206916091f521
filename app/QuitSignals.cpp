#include "app/QuitSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Tarvo {

namespace {

constexpr std::array<int, 3> kQuitSignals = {SIGTERM, SIGHUP, SIGINT};

// Ignored when we start, a hang-up was meant to pass by (nohup). An ignored SIGINT is the
// shell's own doing for any command it runs in the background, and SIGTERM is the session's
// way to have the files saved: both quit whatever we inherit.
bool keepsInheritedIgnore(int signo, const struct sigaction& inherited) {
    return signo == SIGHUP && !(inherited.sa_flags & SA_SIGINFO) && inherited.sa_handler == SIG_IGN;
}

// The pipe's ends; the write end is what the handler may touch.
int readEnd = -1;
volatile std::sig_atomic_t writeEnd = -1;

extern "C" void writeSignalNumber(int signo) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signo);
    // A full pipe drops the byte: one waiting is enough to start the quit.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = saved;
}

void setDisposition(int signo, void (*handler)(int), struct sigaction* old) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Restarted calls: a signal never turns a write in progress into a failed one.
    action.sa_flags = SA_RESTART;
    ::sigaction(signo, &action, old);
}

} // namespace

QuitSignals::QuitSignals(std::function<void()> onQuit, QObject* parent)
    : QObject(parent), onQuit_(std::move(onQuit)) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return; // the signals keep their old meaning
    readEnd = ends[0];
    writeEnd = ends[1];
    notifier_ = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::readPipe);
    for (std::size_t i = 0; i < kQuitSignals.size(); ++i) {
        ::sigaction(kQuitSignals[i], nullptr, &old_[i]);
        if (!keepsInheritedIgnore(kQuitSignals[i], old_[i]))
            setDisposition(kQuitSignals[i], writeSignalNumber, nullptr);
    }
}

QuitSignals::~QuitSignals() {
    if (!notifier_) return;
    for (std::size_t i = 0; i < kQuitSignals.size(); ++i) ::sigaction(kQuitSignals[i], &old_[i], nullptr);
    delete notifier_;
    ::close(readEnd);
    ::close(writeEnd);
    readEnd = -1;
    writeEnd = -1;
}

void QuitSignals::readPipe() {
    unsigned char bytes[16];
    int first = 0;
    while (::read(readEnd, bytes, sizeof bytes) > 0)
        if (!first) first = bytes[0];
    if (!first || received_) return;
    received_ = first;
    for (const int signo : kQuitSignals) setDisposition(signo, SIG_IGN, nullptr);
    if (onQuit_) onQuit_();
}

} // namespace Tarvo

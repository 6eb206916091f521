#pragma once
// Opens a FIFO's writing end if the code under test has not finished within a while, so
// that a reader blocked on it returns (with nothing) and the test fails instead of hanging;
// says whether it had to.

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <stop_token>
#include <thread>
#include <unistd.h>

namespace TarvoTest {

class FifoWatchdog {
public:
    explicit FifoWatchdog(const QString& path, std::chrono::seconds patience = std::chrono::seconds(10))
        : thread_([native = QFile::encodeName(path), patience, this](std::stop_token stop) {
              std::unique_lock lock(mutex_);
              if (wake_.wait_for(lock, stop, patience, [] { return false; }) || stop.stop_requested()) return;
              fired_ = true;
              const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK);
              if (fd >= 0) ::close(fd);
          }) {}
    bool fired() const { return fired_; }

private:
    std::atomic<bool> fired_{false};
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::jthread thread_;
};

} // namespace TarvoTest

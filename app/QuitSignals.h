#pragma once
// SIGTERM (logout, shutdown, kill), SIGHUP (the terminal closed) and SIGINT
// (Ctrl+C) end the program through the same quit road as Quit, so the state
// files and the tape are written. The handler only writes the signal's number
// to a pipe; a socket notifier reads it on the Qt thread and calls onQuit once.
// From then on the three signals are ignored, so a second one cannot cut the
// writing short. A SIGHUP already ignored when the object is made (nohup) is
// left ignored. One object at a time; its end puts the old handlers back.

#include <QObject>

#include <csignal>
#include <functional>

class QSocketNotifier;

namespace Tarvo {

class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(std::function<void()> onQuit, QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // The signal that started the quit; 0 while none came.
    int received() const { return received_; }

private:
    void readPipe();

    std::function<void()> onQuit_;
    QSocketNotifier* notifier_ = nullptr;
    int received_ = 0;
    struct sigaction old_[3]{};
};

} // namespace Tarvo

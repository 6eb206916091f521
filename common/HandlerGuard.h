#pragma once
// Every Qt handler boundary (key, timer, menu, paint, start-up step) runs its
// body through guardHandler: a failure inside shows the failure box (reason,
// two carriage returns, message) and the program runs on. The box itself is a
// hook the application installs, so panels reach it without an app/ header.

#include <QString>

#include <functional>
#include <stdexcept>
#include <utility>

namespace Tarvo {

// A failure that carries the reason and the message the failure box shows.
class Failure : public std::runtime_error {
public:
    Failure(const QString& reason, const QString& message);
    const QString& reason() const { return reason_; }
    const QString& message() const { return message_; }

private:
    QString reason_;
    QString message_;
};

// Shows one failure; until a hook is installed failures are only logged.
using FailureBoxHook = std::function<void(const QString& reason, const QString& message)>;
void setFailureBoxHook(FailureBoxHook hook);

// The failure box's text: reason, two carriage returns, message.
QString failureText(const QString& reason, const QString& message);

// Shows the failure through the hook; a failure inside the hook is only logged.
void showFailure(const QString& reason, const QString& message) noexcept;

// Shows the exception in flight. Call only inside a catch block.
void reportCurrentFailure() noexcept;

// Runs fn; a failure shows the failure box. False when fn failed part-way
// (whatever it changed before stays changed).
template <typename Fn>
bool guardHandler(Fn&& fn) noexcept {
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (...) {
        reportCurrentFailure();
        return false;
    }
}

} // namespace Tarvo

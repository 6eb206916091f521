/*
 * Turns a caught exception into a reason and a message and shows them through one installed hook,
 * falling back to a warning in the log when no hook is set or the hook throws.
 */
#include "common/HandlerGuard.h"

#include <QtGlobal>

#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <memory>
#include <new>
#include <typeinfo>

namespace Tarvo {

namespace {

FailureBoxHook& hook() {
    // A function-local static exists from its first use, so installing a hook does not depend on
    // the order statics start in.
    static FailureBoxHook installed;
    return installed;
}

// "std::bad_alloc" rather than the mangled "St9bad_alloc".
QString typeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    // When demangling fails (status not 0), the raw implementation name is shown instead.
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}

} // namespace

Failure::Failure(const QString& reason, const QString& message)
    : std::runtime_error((reason + QStringLiteral(": ") + message).toStdString()), reason_(reason),
      message_(message) {}

void setFailureBoxHook(FailureBoxHook newHook) { hook() = std::move(newHook); }

QString failureText(const QString& reason, const QString& message) {
    return reason + QStringLiteral("\r\r") + message;
}

void showFailure(const QString& reason, const QString& message) noexcept {
    try {
        if (hook()) {
            hook()(reason, message);
            return;
        }
    } catch (...) {
        // A box that cannot be shown must not take the handler down with it.
    }
    qWarning("%s", qUtf8Printable(failureText(reason, message)));
}

void reportCurrentFailure() noexcept {
    QString reason;
    QString message;
    try {
        // Rethrowing the exception in flight lets the catch clauses below sort it by type; with
        // none in flight, this would call std::terminate.
        throw;
    } catch (const Failure& failure) {
        reason = failure.reason();
        message = failure.message();
    } catch (const std::exception& failure) {
        reason = typeName(typeid(failure));
        message = QString::fromUtf8(failure.what());
    } catch (...) {
        reason = QStringLiteral("Unknown failure");
        message = QStringLiteral("An unexpected failure occurred.");
    }
    showFailure(reason, message);
}

} // namespace Tarvo

#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Tarvo {

namespace {

// A socket path longer than this does not fit the system's address.
constexpr qsizetype kSocketPathLimit = 100;

std::optional<sockaddr_un> addressOf(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof address.sun_path) return std::nullopt;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    return address;
}

// One try at the running start's socket: a connection is the request to come to the front.
bool askToRaise(const QString& name) {
    const std::optional<sockaddr_un> address = addressOf(QFile::encodeName(name));
    if (!address) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0;
    ::close(fd);
    return connected;
}

// Only a start of the same user may ask: the socket is the user's alone where the runtime
// folder is, and the caller's credentials are checked wherever it is.
bool sameUser(int connection) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), folder_(folder), lock_(lockPath(folder)) {
    // Held as long as the program runs, however long: only a gone process makes it stale.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    // The socket closes before the lock goes.
    delete notifier_;
    notifier_ = nullptr;
    if (socket_ >= 0) {
        ::close(socket_);
        ::unlink(socketPath_.constData());
    }
}

QString SingleInstance::lockPath(const QString& folder) { return folder + QStringLiteral("/Tarvo-Q9X.lock"); }

QString SingleInstance::serverName(const QString& folder) {
    const QFileInfo info(folder);
    const QString path = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    const QString name =
        QStringLiteral("tarvo-q9x-") +
        QString::fromLatin1(
            QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
    // The runtime folder is the user's alone; a bare name lands in the shared temporary folder.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString full = runtime + u'/' + name;
    return runtime.isEmpty() || full.size() > kSocketPathLimit ? QDir::tempPath() + u'/' + name : full;
}

SingleInstance::Claim SingleInstance::claim(int waitMs) {
    QDir().mkpath(folder_);
    const QString name = serverName(folder_);
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (lock_.tryLock(0)) return Claim::First;
        if (lock_.error() != QLockFile::LockFailedError) return Claim::Unlocked;
        if (askToRaise(name)) return Claim::HandedOver;
        // The holder is still starting (its socket not yet open) or cannot answer.
        if (deadline.hasExpired()) break;
        QThread::msleep(100);
    }
    qint64 pid = 0;
    QString host;
    QString app;
    lock_.getLockInfo(&pid, &host, &app);
    std::fprintf(stderr, "Tarvo-Q9X already runs over %s (process %lld on %s) and does not answer.\n",
                 qPrintable(QDir::toNativeSeparators(folder_)), static_cast<long long>(pid),
                 qPrintable(host));
    return Claim::HandedOver;
}

void SingleInstance::listen(std::function<void()> raise) {
    raise_ = std::move(raise);
    socketPath_ = QFile::encodeName(serverName(folder_));
    const std::optional<sockaddr_un> address = addressOf(socketPath_);
    const auto failed = [this](const char* why) {
        std::fprintf(stderr, "Tarvo-Q9X cannot answer later starts: %s\n", why);
        if (socket_ >= 0) ::close(socket_);
        socket_ = -1;
    };
    if (!address) return failed("the socket's name is too long");
    // We hold the lock: a socket left at the name is a crashed start's.
    ::unlink(socketPath_.constData());
    socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::chmod(socketPath_.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(socket_, 8) != 0)
        return failed(std::strerror(errno));
    // A connection is the request; nothing is read from it.
    notifier_ = new QSocketNotifier(socket_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        bool asked = false;
        for (int connection; (connection = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            asked = asked || sameUser(connection);
            ::close(connection);
        }
        if (asked && raise_) raise_();
    });
}

} // namespace Tarvo

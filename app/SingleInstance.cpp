#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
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

SingleInstance::SingleInstance(const QString& folder, QObject* parent) : QObject(parent), folder_(folder) {}

SingleInstance::~SingleInstance() {
    // The socket closes before the lock goes.
    delete notifier_;
    notifier_ = nullptr;
    if (socket_ >= 0) {
        ::close(socket_);
        ::unlink(socketPath_.constData());
    }
    if (lock_ >= 0) {
        // Removed while still held: a start that opened it meanwhile sees it gone and tries again.
        ::unlink(QFile::encodeName(lockPath(folder_)).constData());
        ::close(lock_);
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

int SingleInstance::tryLock(bool& held) {
    held = false;
    const QByteArray path = QFile::encodeName(lockPath(folder_));
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Never through a link: the file is emptied and written once locked.
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            // A link where the lock belongs is no one's lock: the link goes, never its target.
            if (errno == ELOOP && ::unlink(path.constData()) == 0) continue;
            return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            held = errno == EWOULDBLOCK;
            ::close(fd);
            return -1;
        }
        // The holder we waited on may have removed the file as it quit: lock the file that is there.
        struct stat opened {};
        struct stat there {};
        if (::fstat(fd, &opened) != 0 || ::stat(path.constData(), &there) != 0 ||
            opened.st_dev != there.st_dev || opened.st_ino != there.st_ino) {
            ::close(fd);
            continue;
        }
        // Who holds it, for a later start that gets no answer. Not synced, and a failure only
        // leaves the text out: the lock is the system's, the text only tells.
        const QByteArray text = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                                QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() +
                                '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
        [[maybe_unused]] const bool told =
            ::ftruncate(fd, 0) == 0 && ::write(fd, text.constData(), std::size_t(text.size())) == text.size();
        return fd;
    }
    return -1;
}

SingleInstance::Claim SingleInstance::claim(int waitMs) {
    QDir().mkpath(folder_);
    const QString name = serverName(folder_);
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        bool held = false;
        lock_ = tryLock(held);
        if (lock_ >= 0) return Claim::First;
        if (!held) return Claim::Unlocked;
        if (askToRaise(name)) return Claim::HandedOver;
        // The holder is still starting (its socket not yet open) or cannot answer.
        if (deadline.hasExpired()) break;
        QThread::msleep(100);
    }
    QFile lock(lockPath(folder_));
    QList<QByteArray> lines;
    if (lock.open(QIODevice::ReadOnly)) lines = lock.read(4096).split('\n');
    std::fprintf(stderr, "Tarvo-Q9X already runs over %s (process %s on %s) and does not answer.\n",
                 qPrintable(QDir::toNativeSeparators(folder_)), lines.value(0, "?").constData(),
                 lines.value(2, "?").constData());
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

#include "app/SingleInstance.h"

#include "common/HandlerGuard.h"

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

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Tarvo {

namespace {

// The holder's answer to a later start: it has come to the front.
constexpr char kRaised = 'r';
// The line a quitting holder adds to its lock file, for a start that waits on it.
constexpr char kQuitting[] = "quitting";

struct PathKind {
    mode_t type;
    const char* words;
};
constexpr PathKind kPathKinds[] = {{S_IFDIR, "a folder"},
                                   {S_IFIFO, "a named pipe"},
                                   {S_IFSOCK, "a socket"},
                                   {S_IFCHR, "a device"},
                                   {S_IFBLK, "a device"}};

std::optional<sockaddr_un> addressOf(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof address.sun_path) return std::nullopt;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    return address;
}

// The process at the other end of a local connection runs as this user: for a listener, as it
// was when it began to listen; for a caller, as it connected.
bool sameUser(int connection) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// No one but this user can enter it, nor put anything in it: a folder, not a link, mode 0700.
bool isPrivateFolder(const QString& path) {
    struct stat info {};
    return QDir::isAbsolutePath(path) && ::lstat(QFile::encodeName(path).constData(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 07777) == S_IRWXU;
}

enum class Answer { Raised, None, OtherUser };

// One try at the running start's socket: the connection asks it to come to the front, and counts
// once it has answered. A listener of another user is asked nothing.
Answer askToRaise(const QString& name, const QDeadlineTimer& deadline) {
    const std::optional<sockaddr_un> address = addressOf(QFile::encodeName(name));
    if (!address) return Answer::None;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return Answer::None;
    Answer answer = Answer::None;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0) {
        pollfd reply{fd, POLLIN, 0};
        char byte = 0;
        const auto wait = int(std::clamp<qint64>(deadline.remainingTime(), 0, 60000));
        if (!sameUser(fd)) answer = Answer::OtherUser;
        else if (::poll(&reply, 1, wait) == 1 && ::recv(fd, &byte, 1, 0) == 1 && byte == kRaised)
            answer = Answer::Raised;
    }
    ::close(fd);
    return answer;
}

// The text the holder left in its lock file (who holds it; that it is quitting), as lines.
QList<QByteArray> holderText(const QString& lockPath) {
    const int fd =
        ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return {};
    char text[4096];
    const ssize_t n = ::read(fd, text, sizeof text);
    ::close(fd);
    return n > 0 ? QByteArray(text, n).split('\n') : QList<QByteArray>();
}

// In a box, and on the terminal for a start from one.
SingleInstance::Claim refuse(const QString& message) {
    std::fprintf(stderr, "Tarvo-Q9X not started: %s\n", qUtf8Printable(message));
    showFailure(QStringLiteral("Calculator not started"), message);
    return SingleInstance::Claim::Refused;
}

// What sits at the lock's path, in words: a kind of file that is no lock.
QString kindAt(const QString& path) {
    struct stat info {};
    const bool there = ::lstat(QFile::encodeName(path).constData(), &info) == 0;
    const auto kind = std::find_if(std::begin(kPathKinds), std::end(kPathKinds), [&](const PathKind& k) {
        return there && (info.st_mode & S_IFMT) == k.type;
    });
    return QLatin1String(kind == std::end(kPathKinds) ? "not a file" : kind->words);
}

QString inTheLocksWay(const QString& path, const QString& what) {
    return QStringLiteral("'%1' is %2, where the calculator keeps its lock file. Remove it, then start the "
                          "calculator again.")
        .arg(QDir::toNativeSeparators(path), what);
}

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// No new file can be made in the folder: nothing can be saved there either, so no calculator
// can write over another's files and a start may run without the lock.
bool folderTakesNoFile(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT:
    case ENOTDIR:
    case ENOSPC:
    case EDQUOT: return true;
    default: return false;
    }
}

// Who holds the lock, for a later start that gets no answer. Not synced, and a failure only
// leaves the text out: the lock is the system's, the text only tells.
void tellHolder(int fd) {
    const QByteArray text = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                            QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
                            QSysInfo::machineHostName().toUtf8() + '\n';
    [[maybe_unused]] const bool told =
        ::ftruncate(fd, 0) == 0 && ::write(fd, text.constData(), std::size_t(text.size())) == text.size();
}

} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent) : QObject(parent), folder_(folder) {}

SingleInstance::~SingleInstance() {
    // The socket closes before the lock goes.
    closeSocket();
    if (lock_ >= 0) {
        // Removed while still held: a start that opened it meanwhile sees it gone and tries again.
        ::unlink(QFile::encodeName(lockPath(folder_)).constData());
        ::close(lock_);
    }
}

QString SingleInstance::lockPath(const QString& folder) { return folder + QStringLiteral("/Tarvo-Q9X.lock"); }

QString SingleInstance::socketFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime)) return runtime;
    // Inside the user's own cache folder: no other user can make it first.
    const QString parent = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                           QStringLiteral("/TarvoSoftware");
    const QString own = parent + QStringLiteral("/sockets");
    const QByteArray native = QFile::encodeName(own);
    QDir().mkpath(parent);
    ::mkdir(native.constData(), S_IRWXU);
    // One of ours left open to others is closed again.
    struct stat info {};
    if (::lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid())
        ::chmod(native.constData(), S_IRWXU);
    return isPrivateFolder(own) ? own : QString();
}

QString SingleInstance::serverName(const QString& folder) {
    const QString home = socketFolder();
    if (home.isEmpty()) return {};
    const QFileInfo info(folder);
    const QString path = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    return home + QStringLiteral("/tarvo-q9x-") +
           QString::fromLatin1(
               QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
}

int SingleInstance::tryLock(LockTry& outcome) {
    outcome = LockTry::Unusable;
    blocker_.clear();
    const QString name = lockPath(folder_);
    const QByteArray path = QFile::encodeName(name);
    const auto stop = [&](const QString& why) {
        outcome = LockTry::Stopped;
        blocker_ = why;
        return -1;
    };
    const auto inTheWay = [&](const QString& what) { return stop(inTheLocksWay(name, what)); };
    // A second name of some other file: writing the holder's lines would write into that file.
    const QString hardLink = QStringLiteral("a second name (a hard link) of another file");
    for (int attempt = 0; attempt < 8; ++attempt) {
        struct stat there {};
        const bool exists = ::lstat(path.constData(), &there) == 0;
        if (exists && !S_ISREG(there.st_mode)) {
            // A link where the lock belongs is no one's lock: the link goes, never its target.
            if (S_ISLNK(there.st_mode)) {
                if (::unlink(path.constData()) == 0) continue;
                return -1;
            }
            // Anything else is someone's: never taken for a lock, nor removed.
            return inTheWay(kindAt(name));
        }
        if (exists && there.st_nlink > 1) return inTheWay(hardLink);
        // Never through a link, never waiting on a pipe: what was put there since is looked at again.
        constexpr int kNoFollow = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
        int fd = ::open(path.constData(), O_RDWR | O_CREAT | kNoFollow, 0644);
        // One the user may read but not write (another account's, or made read-only) is the
        // lock all the same: the system locks a file opened for reading too.
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS) && exists)
            fd = ::open(path.constData(), O_RDONLY | kNoFollow);
        if (fd < 0) {
            const int error = errno;
            if (error == ELOOP || error == EISDIR || error == ENXIO) continue;
            // There, but not to be opened at all: every start stops until it is removed.
            if (exists && (error == EACCES || error == EPERM))
                return inTheWay(
                    QStringLiteral("a file the calculator cannot open (%1)").arg(systemError(error)));
            if (folderTakesNoFile(error)) return -1;
            return stop(QStringLiteral("The calculator cannot use its lock file '%1': %2.")
                            .arg(QDir::toNativeSeparators(name), systemError(error)));
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            continue;
        }
        if (opened.st_nlink > 1) {
            ::close(fd);
            return inTheWay(hardLink);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) outcome = LockTry::Held;
            ::close(fd);
            return -1;
        }
        // The holder we waited on may have removed the file as it quit: lock the file that is there.
        if (::stat(path.constData(), &there) != 0 || opened.st_dev != there.st_dev ||
            opened.st_ino != there.st_ino) {
            ::close(fd);
            continue;
        }
        tellHolder(fd);
        outcome = LockTry::Taken;
        return fd;
    }
    return -1;
}

SingleInstance::Claim SingleInstance::claim(int waitMs) {
    QDir().mkpath(folder_);
    const QString name = serverName(folder_);
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        LockTry outcome = LockTry::Unusable;
        lock_ = tryLock(outcome);
        if (outcome == LockTry::Taken) return Claim::First;
        if (outcome == LockTry::Stopped) return refuse(blocker_);
        if (outcome == LockTry::Unusable) return Claim::Unlocked;
        const Answer answer = askToRaise(name, deadline);
        if (answer == Answer::Raised) return Claim::HandedOver;
        if (answer == Answer::OtherUser)
            return refuse(
                QStringLiteral("The calculator using '%1' could not be brought to the front: another "
                               "user's program answers at '%2'.")
                    .arg(QDir::toNativeSeparators(folder_), QDir::toNativeSeparators(name)));
        // The holder is still starting, is quitting, or cannot answer.
        if (deadline.hasExpired()) break;
        QThread::msleep(100);
    }
    const QList<QByteArray> lines = holderText(lockPath(folder_));
    if (lines.contains(kQuitting))
        return refuse(
            QStringLiteral("Another calculator is still saving its files in '%1'. Start this one again "
                           "once it has quit.")
                .arg(QDir::toNativeSeparators(folder_)));
    return refuse(QStringLiteral("Another calculator already runs over '%1' (process %2 on %3) and does not "
                                 "answer. Quit it, or end that process, then start this one again.")
                      .arg(QDir::toNativeSeparators(folder_), QString::fromUtf8(lines.value(0, "?")),
                           QString::fromUtf8(lines.value(2, "?"))));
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
    if (socketPath_.isEmpty()) return failed("no folder only this user can enter holds its socket");
    if (!address) return failed("the socket's name is too long");
    // We hold the lock and the folder is ours alone: a socket left at the name is a crashed start's.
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
            if (sameUser(connection)) {
                asked = true;
                [[maybe_unused]] const ssize_t sent =
                    ::send(connection, &kRaised, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            }
            ::close(connection);
        }
        if (asked && raise_) raise_();
    });
}

void SingleInstance::stopAnswering() {
    closeSocket();
    if (lock_ < 0 || quitting_) return;
    quitting_ = true;
    // After the holder's own lines: a start that gets no answer tells the user why.
    const QByteArray line = QByteArray(kQuitting) + '\n';
    [[maybe_unused]] const ssize_t told = ::write(lock_, line.constData(), std::size_t(line.size()));
}

void SingleInstance::closeSocket() {
    if (notifier_) {
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    if (socket_ < 0) return;
    // Connections not yet taken are dropped unanswered: their starts wait for the lock.
    ::close(socket_);
    ::unlink(socketPath_.constData());
    socket_ = -1;
}

} // namespace Tarvo

#include "app/SingleInstance.h"

#include "app/SupportFolder.h"
#include "common/HandlerGuard.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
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
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace Tarvo {

namespace {

// The holder's answer to a later start: it has come to the front.
constexpr char kRaised = 'r';
// The line a quitting holder adds to its lock file, for a start that waits on it.
constexpr char kQuitting[] = "quitting";
// Tries at a lock file that changes between a look and a lock (removed, replaced, linked anew).
constexpr int kLockTries = 8;

QString runtimeRoot = QStringLiteral("/run/user");
QString sharedRoot = QStringLiteral("/tmp");

struct PathKind {
    mode_t type;
    const char* words;
};
constexpr PathKind kPathKinds[] = {{S_IFDIR, "a folder"},
                                   {S_IFIFO, "a named pipe"},
                                   {S_IFSOCK, "a socket"},
                                   {S_IFCHR, "a device"},
                                   {S_IFBLK, "a device"}};

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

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

// Named by the user alone, never by a session's variables: every start of the user finds them.
QString runtimeFolder() { return runtimeRoot + u'/' + QString::number(::geteuid()); }
QString sharedFolder() { return sharedRoot + QStringLiteral("/tarvo-q9x-") + QString::number(::geteuid()); }

// The socket's file name for the folder: one per support folder, by its real path.
QString socketName(const QString& folder) {
    const QFileInfo info(folder);
    const QString path = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    return QStringLiteral("tarvo-q9x-") +
           QString::fromLatin1(
               QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
}

enum class Answer {
    Raised,    // came to the front
    None,      // no calculator listens, or it hung up (its quit began)
    Silent,    // took the call, and has not answered within the wait
    OtherUser, // another user's program listens there
};

// One call at a socket: the connection asks the calculator to come to the front, and counts
// once it has answered. A listener of another user is asked nothing.
Answer call(const QString& name, const QDeadlineTimer& deadline) {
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
        else if (const int ready = ::poll(&reply, 1, wait); ready == 0) answer = Answer::Silent;
        else if (ready == 1 && ::recv(fd, &byte, 1, 0) == 1 && byte == kRaised) answer = Answer::Raised;
    }
    ::close(fd);
    return answer;
}

// Asks at the socket's name in every place a calculator of this user may answer; the first that
// takes the call decides, and where it took it.
struct Reply {
    Answer answer = Answer::None;
    QString at;
};
Reply askRunning(const QString& name, const QDeadlineTimer& deadline) {
    for (const QString& place : {runtimeFolder(), sharedFolder()}) {
        if (!isPrivateFolder(place)) continue;
        const QString at = place + u'/' + name;
        if (const Answer answer = call(at, deadline); answer != Answer::None) return {answer, at};
    }
    return {};
}

// The socket's full name, in the folder this start answers in; empty where there is none.
QString inSocketFolder(const QString& name) {
    const QString home = SingleInstance::socketFolder();
    return home.isEmpty() ? QString() : home + u'/' + name;
}

// The process holding the system's lock on a file, from the kernel's own table; 0 when it shows none.
pid_t lockHolder(const struct stat& file) {
    const int fd = ::open("/proc/locks", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    QByteArray table;
    char chunk[8192];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0 && table.size() < (1 << 24);)
        table.append(chunk, n);
    ::close(fd);
    // "1: FLOCK  ADVISORY  WRITE 10339 fe:00:10953317 0 EOF"; a waiter's line has "->" second.
    const QByteArray id = QByteArray::number(major(file.st_dev), 16).rightJustified(2, '0') + ':' +
                          QByteArray::number(minor(file.st_dev), 16).rightJustified(2, '0') + ':' +
                          QByteArray::number(quint64(file.st_ino));
    for (const QByteArray& line : table.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields[1] == "FLOCK" && fields[5] == id) return pid_t(fields[4].toInt());
    }
    return 0;
}

// What the lock's current holder wrote into the file it holds: its process, and whether its quit
// has begun. None when the file's text is not its holder's (old text in a file it could only
// read, another host's, a file no one holds).
struct HolderText {
    QString process;
    QString host;
    bool quitting = false;
};
std::optional<HolderText> holderText(const QString& lockPath) {
    const int fd =
        ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat file {};
    char text[4096];
    const ssize_t n = ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) ? ::read(fd, text, sizeof text) : -1;
    ::close(fd);
    if (n <= 0) return std::nullopt;
    const QList<QByteArray> lines = QByteArray(text, n).split('\n');
    bool number = false;
    const pid_t pid = pid_t(lines.value(0).toInt(&number));
    const QString host = QString::fromUtf8(lines.value(2));
    if (!number || pid <= 0 || host != QSysInfo::machineHostName() || lockHolder(file) != pid)
        return std::nullopt;
    return HolderText{QString::number(pid), host, lines.contains(kQuitting)};
}

// In a box, and on the terminal for a start from one.
SingleInstance::Claim refuse(const QString& message) {
    std::fprintf(stderr, "Tarvo-Q9X not started: %s\n", qUtf8Printable(message));
    showFailure(QStringLiteral("Calculator not started"), message);
    return SingleInstance::Claim::Refused;
}

// Why a calculator on the folder does not answer: in its own words where it wrote any.
SingleInstance::Claim refuseUnanswered(const QString& folder) {
    const std::optional<HolderText> holder = holderText(SingleInstance::lockPath(folder));
    if (holder && holder->quitting)
        return refuse(
            QStringLiteral("Another calculator is still saving its files in '%1'. Start this one again "
                           "once it has quit.")
                .arg(native(folder)));
    if (holder)
        return refuse(QStringLiteral("Another calculator already runs over '%1' (process %2 on %3) and does "
                                     "not answer. Quit it, or end that process, then start this one again.")
                          .arg(native(folder), holder->process, holder->host));
    return refuse(
        QStringLiteral("Another calculator holds '%1' and does not answer. Quit it, then start this "
                       "one again.")
            .arg(native(folder)));
}

// What sits at the lock's path, in words: a kind of file that is no lock.
QString kindAt(const struct stat& info) {
    const auto kind = std::find_if(std::begin(kPathKinds), std::end(kPathKinds),
                                   [&](const PathKind& k) { return (info.st_mode & S_IFMT) == k.type; });
    return QLatin1String(kind == std::end(kPathKinds) ? "not a file" : kind->words);
}

QString inTheLocksWay(const QString& path, const QString& what) {
    return QStringLiteral("'%1' is %2, where the calculator keeps its lock file. Remove it, then start the "
                          "calculator again.")
        .arg(native(path), what);
}

// No new file can be made in the folder: nothing can be saved there either, so a start may run
// without the lock (and take it before it saves).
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

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent) : QObject(parent), folder_(folder) {}

SingleInstance::~SingleInstance() {
    // The socket closes before the lock goes.
    closeSocket();
    releaseLock();
}

QString SingleInstance::lockPath(const QString& folder) { return folder + QStringLiteral("/Tarvo-Q9X.lock"); }

void SingleInstance::setSocketRoots(const QString& runtime, const QString& shared) {
    runtimeRoot = runtime;
    sharedRoot = shared;
}

QString SingleInstance::socketFolder() {
    if (isPrivateFolder(runtimeFolder())) return runtimeFolder();
    const QString own = sharedFolder();
    const QByteArray path = QFile::encodeName(own);
    ::mkdir(path.constData(), S_IRWXU);
    // One of ours left open to others is closed again; one another user made is never used.
    struct stat info {};
    if (::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid())
        ::chmod(path.constData(), S_IRWXU);
    return isPrivateFolder(own) ? own : QString();
}

QString SingleInstance::serverName(const QString& folder) { return inSocketFolder(socketName(folder)); }

bool SingleInstance::lockIsOursAlone() const {
    struct stat locked {};
    struct stat there {};
    return lock_ >= 0 && ::fstat(lock_, &locked) == 0 && locked.st_nlink == 1 &&
           ::lstat(QFile::encodeName(lockPath(folder_)).constData(), &there) == 0 && sameFile(locked, there);
}

SingleInstance::LockTry SingleInstance::takeLock() const {
    const QString name = lockPath(folder_);
    const QByteArray path = QFile::encodeName(name);
    const auto stop = [](const QString& why) { return LockTry{LockTry::Stopped, -1, why}; };
    const auto inTheWay = [&](const QString& what) { return stop(inTheLocksWay(name, what)); };
    const auto cannotUse = [&](const QString& why) {
        return stop(
            QStringLiteral("The calculator cannot use its lock file '%1': %2.").arg(native(name), why));
    };
    // A second name of some other file: writing the holder's lines would write into that file.
    const QString hardLink = QStringLiteral("a second name (a hard link) of another file");
    for (int attempt = 0; attempt < kLockTries; ++attempt) {
        struct stat there {};
        const bool exists = ::lstat(path.constData(), &there) == 0;
        if (exists && S_ISLNK(there.st_mode)) {
            // A link where the lock belongs is no one's lock: the link goes, never its target.
            if (::unlink(path.constData()) == 0 || errno == ENOENT) continue;
            const int error = errno;
            // A folder that takes no change takes no new file either.
            if (error == EACCES || error == EROFS) return {LockTry::Unusable, -1, systemError(error)};
            return inTheWay(
                QStringLiteral("a link the calculator cannot remove (%1)").arg(systemError(error)));
        }
        // Anything else is someone's: never taken for a lock, nor removed.
        if (exists && !S_ISREG(there.st_mode)) return inTheWay(kindAt(there));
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
            if (folderTakesNoFile(error)) return {LockTry::Unusable, -1, systemError(error)};
            return cannotUse(systemError(error));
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
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) return {LockTry::Held, -1, {}};
            if (error == EINTR) continue;
            return cannotUse(systemError(error));
        }
        // The holder we waited on may have removed the file as it quit: lock the file that is there.
        if (::lstat(path.constData(), &there) != 0 || !sameFile(opened, there)) {
            ::close(fd);
            continue;
        }
        return {LockTry::Taken, fd, {}};
    }
    return cannotUse(QStringLiteral("it changed at each of %1 tries to take it").arg(kLockTries));
}

SingleInstance::Claim SingleInstance::claim(int waitMs) {
    QDir().mkpath(folder_);
    const QString name = socketName(folder_);
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        // Whatever has become of the lock file, a calculator that answers holds the folder.
        const Reply reply = askRunning(name, deadline);
        switch (reply.answer) {
        case Answer::Raised: return Claim::HandedOver;
        case Answer::Silent: return refuseUnanswered(folder_);
        case Answer::OtherUser:
            return refuse(
                QStringLiteral("The calculator using '%1' could not be brought to the front: another "
                               "user's program answers at '%2'.")
                    .arg(native(folder_), native(reply.at)));
        case Answer::None: break;
        }
        const LockTry lock = takeLock();
        if (lock.outcome == LockTry::Stopped) return refuse(lock.reason);
        if (lock.outcome == LockTry::Held) {
            // The holder is still starting, is quitting, or cannot answer.
            if (deadline.hasExpired()) return refuseUnanswered(folder_);
            QThread::msleep(100);
            continue;
        }
        hold(lock);
        // Answering from now on, before the window: a start meanwhile waits for the answer.
        if (bindSocket(name) != Bound::AnotherListens) return unlocked_ ? Claim::Unlocked : Claim::First;
        // A calculator began to answer since it was asked: this start is the later one.
        releaseLock();
        if (deadline.hasExpired()) return refuseUnanswered(folder_);
    }
}

void SingleInstance::hold(const LockTry& lock) {
    lock_ = lock.fd;
    unlocked_ = lock.outcome == LockTry::Unusable;
    unlockedWhy_ = lock.reason;
    // Who holds it, for a later start that gets no answer.
    tellInLock(QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                   QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
                   QSysInfo::machineHostName().toUtf8() + '\n',
               true);
}

void SingleInstance::tellInLock(const QByteArray& text, bool fresh) const {
    // Not synced, and a failure only leaves the text out: the lock is the system's, the text only
    // tells. Never into a file that is no longer the lock, or has a second name somewhere else.
    if (!lockIsOursAlone() || (fresh && ::ftruncate(lock_, 0) != 0)) return;
    [[maybe_unused]] const ssize_t told = ::write(lock_, text.constData(), std::size_t(text.size()));
}

void SingleInstance::releaseLock() {
    if (lock_ < 0) return;
    // Removed while still held, and only while the path names the file locked: a start that
    // opened it meanwhile sees it gone and tries again; another's file at the path stays.
    struct stat locked {};
    struct stat there {};
    const QByteArray path = QFile::encodeName(lockPath(folder_));
    if (::fstat(lock_, &locked) == 0 && ::lstat(path.constData(), &there) == 0 && sameFile(locked, there))
        ::unlink(path.constData());
    ::close(lock_);
    lock_ = -1;
}

SingleInstance::Bound SingleInstance::bindSocket(const QString& name) {
    socketPath_ = QFile::encodeName(inSocketFolder(name));
    const std::optional<sockaddr_un> address = addressOf(socketPath_);
    const auto failed = [this](const char* why) {
        std::fprintf(stderr, "Tarvo-Q9X cannot answer later starts: %s\n", why);
        if (socket_ >= 0) ::close(socket_);
        socket_ = -1;
        return Bound::Failed;
    };
    if (socketPath_.isEmpty()) return failed("no folder only this user can enter holds its socket");
    if (!address) return failed("the socket's name is too long");
    const auto* at = reinterpret_cast<const sockaddr*>(&*address);
    for (int attempt = 0; attempt < 2; ++attempt) {
        socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (socket_ < 0) return failed(std::strerror(errno));
        if (::bind(socket_, at, sizeof *address) == 0) {
            if (::chmod(socketPath_.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(socket_, 8) != 0)
                return failed(std::strerror(errno));
            return Bound::Listening;
        }
        const int error = errno;
        ::close(socket_);
        socket_ = -1;
        if (error != EADDRINUSE) return failed(std::strerror(error));
        // A socket at the name: a live calculator's, or one a crash left, which no one answers at.
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        const bool live = probe >= 0 && ::connect(probe, at, sizeof *address) == 0;
        if (probe >= 0) ::close(probe);
        if (live) return Bound::AnotherListens;
        ::unlink(socketPath_.constData());
    }
    return failed("a socket at its name cannot be replaced");
}

void SingleInstance::listen(std::function<void()> raise) {
    raise_ = std::move(raise);
    if (socket_ < 0 || notifier_) return;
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

void SingleInstance::sayWhyUnlocked() const {
    if (!unlocked_ || !supportFolderProblem(folder_).isEmpty()) return;
    const QString message =
        QStringLiteral(
            "The calculator cannot make its lock file '%1' (%2), so it runs without one.\rAt quit it "
            "saves the settings, the memory and the paper tape only if no other calculator has "
            "taken the folder meanwhile.")
            .arg(native(lockPath(folder_)), unlockedWhy_);
    std::fprintf(stderr, "Tarvo-Q9X: %s\n", qUtf8Printable(QString(message).replace(u'\r', u' ')));
    showFailure(QStringLiteral("Running without a lock file"), message);
}

void SingleInstance::stopAnswering() {
    closeSocket();
    if (quitting_) return;
    quitting_ = true;
    // After the holder's own lines: a start that gets no answer tells the user why.
    if (lock_ >= 0) tellInLock(QByteArray(kQuitting) + '\n', false);
}

bool SingleInstance::maySave() {
    if (!unlocked_ || lock_ >= 0) return true;
    const LockTry lock = takeLock();
    if (lock.outcome == LockTry::Taken) {
        hold(lock);
        tellInLock(QByteArray(kQuitting) + '\n', false);
        return true;
    }
    // Where no lock can be taken, no other calculator holds one either.
    if (lock.outcome != LockTry::Held) return true;
    showFailure(QStringLiteral("Nothing saved"),
                QStringLiteral("Another calculator now holds the support folder '%1'. This calculator saved "
                               "nothing there, so as not to write over that calculator's files.")
                    .arg(native(folder_)));
    return false;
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

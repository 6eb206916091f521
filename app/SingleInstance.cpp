#include "app/SingleInstance.h"

#include "app/SupportFolder.h"
#include "common/FileCalls.h"
#include "common/HandlerGuard.h"
#include "common/ReplaceFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstddef>
#include <fcntl.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace Tarvo {

namespace {

// The holder's answer to a later start: it has come to the front.
constexpr char kRaised = 'r';
// Calls a calculator queues while it answers, and once its quit has begun: the backlog the kernel
// reports tells a start that finds no answer whether that calculator is still saving.
constexpr int kAnsweringBacklog = 8;
constexpr int kQuittingBacklog = 128;
// Tries at a lock file that changes between a look and a lock (removed, replaced, linked anew).
constexpr int kLockTries = 8;
// How long a start gives a holder of the lock to appear at the name (one just starting binds it
// right after the lock), and how often a calculator whose name was taken tries it again.
constexpr int kReachMs = 1000;
constexpr int kRetakeMs = 500;

// The most backlog the kernel gives (and reports for) a listener: the network namespace's somaxconn.
int mostBacklog() {
    QFile file(QStringLiteral("/proc/sys/net/core/somaxconn"));
    bool read = file.open(QIODevice::ReadOnly);
    const int most = read ? file.readAll().trimmed().toInt(&read) : 0;
    return read ? most : kQuittingBacklog;
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// An abstract address: a name in no folder, freed by the system with the socket that holds it.
struct Address {
    sockaddr_un un{AF_UNIX, {}};
    socklen_t size;
    explicit Address(const QByteArray& name) {
        const auto n = std::min(std::size_t(name.size()), sizeof un.sun_path - 1);
        std::memcpy(un.sun_path + 1, name.constData(), n);
        size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + n);
    }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&un); }
};

// Listening at the name; -1 with errno set when it cannot (EADDRINUSE: another holds it).
int listenAt(const QByteArray& name) {
    const Address at(name);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0 || (::bind(fd, at.get(), at.size) == 0 && ::listen(fd, kAnsweringBacklog) == 0)) return fd;
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

// The process at the other end of a local connection runs as this user: for a listener, as it
// was when it began to listen; for a caller, as it connected.
bool sameUser(int connection) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// Who listens at a name, as the kernel's socket diagnostics report it without a call: a full queue
// answers no call, and a call to a listener would bring it to the front. Only a listening stream
// socket counts: any account may bind the name for a socket of another type beside it.
struct NameOwner {
    enum { Unknown, Nobody, User, Other } who = Unknown; // Unknown: the kernel tells no owners
    quint32 backlog = 0;
    QByteArray name;
};

// Each listener at the name, or (aside) at it and at the names a calculator takes beside it, "name-...";
// where the kernel tells nothing, one of Unknown.
QList<NameOwner> listeners(const QByteArray& name, bool aside = false) {
    const int fd = SingleInstance::openSocketTable();
    if (fd < 0) return {NameOwner{}};
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    struct {
        nlmsghdr header;
        unix_diag_req request;
    } ask{{sizeof ask, SOCK_DIAG_BY_FAMILY, NLM_F_REQUEST | NLM_F_DUMP, 0, 0},
          {AF_UNIX, 0, 0, 1u << TCP_LISTEN, 0, UDIAG_SHOW_NAME | UDIAG_SHOW_UID | UDIAG_SHOW_RQLEN, {}}};
    if (::send(fd, &ask, sizeof ask, 0) != ssize_t(sizeof ask)) return {NameOwner{}};
    const QByteArray wanted = '\0' + name, beside = wanted + '-';
    QList<NameOwner> found;
    alignas(nlmsghdr) char reply[1 << 15];
    for (ssize_t n; (n = ::recv(fd, reply, sizeof reply, 0)) > 0;) {
        for (auto* h = reinterpret_cast<nlmsghdr*>(reply); NLMSG_OK(h, n); h = NLMSG_NEXT(h, n)) {
            if (h->nlmsg_type == NLMSG_DONE) return found;
            if (h->nlmsg_type != SOCK_DIAG_BY_FAMILY || h->nlmsg_len < NLMSG_LENGTH(sizeof(unix_diag_msg)))
                return {NameOwner{}};
            const auto* socket = static_cast<const unix_diag_msg*>(NLMSG_DATA(h));
            auto size = int(h->nlmsg_len - NLMSG_LENGTH(sizeof *socket));
            NameOwner here; // without its owner (an old kernel): Unknown
            for (auto* a = (rtattr*)(socket + 1); RTA_OK(a, size); a = RTA_NEXT(a, size)) {
                const char* data = static_cast<const char*>(RTA_DATA(a));
                const std::size_t payload = RTA_PAYLOAD(a);
                if (a->rta_type == UNIX_DIAG_NAME) here.name = QByteArray(data, int(payload));
                if (a->rta_type == UNIX_DIAG_RQLEN && payload >= sizeof(unix_diag_rqlen))
                    here.backlog = reinterpret_cast<const unix_diag_rqlen*>(data)->udiag_wqueue;
                if (a->rta_type == UNIX_DIAG_UID && payload >= sizeof(uid_t))
                    here.who = *reinterpret_cast<const uid_t*>(data) == ::geteuid() ? NameOwner::User
                                                                                    : NameOwner::Other;
            }
            if (socket->udiag_type == SOCK_STREAM &&
                (here.name == wanted || (aside && here.name.startsWith(beside))))
                found.append({here.who, here.backlog, here.name.mid(1)});
        }
    }
    return {NameOwner{}};
}

NameOwner ownerOf(const QByteArray& name) { return listeners(name).value(0, {NameOwner::Nobody, 0, {}}); }

// The user's own listener at the name or beside it (besideOnly: beside it), if any.
std::optional<NameOwner> usersListener(const QByteArray& name, bool besideOnly = false) {
    for (const NameOwner& here : listeners(name, true))
        if (here.who == NameOwner::User && !(besideOnly && here.name == name)) return here;
    return std::nullopt;
}

enum class Answer {
    Raised,     // came to the front
    Silent,     // the user's calculator took the call, and has not answered within the wait
    Busy,       // the user's calculator listens but takes no more calls now (a full queue): alive
    OtherUser,  // another user's program holds the name: it is asked nothing
    Unproven,   // a listener takes no call, and the kernel tells no owners: the lock decides
    None,       // no one listens, or the listener hung up: its process has ended
    OwnFailure, // this start cannot call at all (no descriptors left): errno says why
};

// One call at the name: the connection asks the calculator to come to the front, and counts once
// it has answered. A listener that takes no call (a full queue) is the user's calculator only where
// the kernel shows it is; where it shows none, no one is there.
Answer call(const QByteArray& name, const QDeadlineTimer& deadline) {
    const Address at(name);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return Answer::OwnFailure;
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    if (::connect(fd, at.get(), at.size) != 0) {
        // What a call no one takes says, by the owner the kernel shows: Unknown, Nobody, User, Other.
        constexpr Answer kUntaken[] = {Answer::Unproven, Answer::None, Answer::Busy, Answer::OtherUser};
        return kUntaken[errno == ECONNREFUSED ? NameOwner::Nobody : ownerOf(name).who];
    }
    if (!sameUser(fd)) return Answer::OtherUser;
    pollfd reply{fd, POLLIN, 0};
    char byte = 0;
    const int ready = ::poll(&reply, 1, int(std::clamp<qint64>(deadline.remainingTime(), 0, 60000)));
    if (ready <= 0) return ready == 0 ? Answer::Silent : Answer::Busy;
    return ready == 1 && ::recv(fd, &byte, 1, 0) == 1 && byte == kRaised ? Answer::Raised : Answer::None;
}

// The process holding the system's lock on a file, from the kernel's own table; 0 when it shows none.
pid_t lockHolder(const struct stat& file) {
    QFile locks(QStringLiteral("/proc/locks"));
    const QByteArray table = locks.open(QIODevice::ReadOnly) ? locks.read(1 << 24) : QByteArray();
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

// The process holding the lock, as its holder wrote it into the file it holds: " (process 4242 on host)",
// and whether it wrote that it is saving. Empty when the file's text is not its holder's (old text in
// a file it could only read, another host's, a file no one holds).
QString holderWords(const QString& lockPath, bool* saving = nullptr) {
    const int fd =
        ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return {};
    struct stat file {};
    char text[4096];
    const ssize_t n = ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) ? ::read(fd, text, sizeof text) : -1;
    ::close(fd);
    if (n <= 0) return {};
    const QList<QByteArray> lines = QByteArray(text, n).split('\n');
    bool number = false;
    const pid_t pid = pid_t(lines.value(0).toInt(&number));
    const QString host = QString::fromUtf8(lines.value(2));
    if (!number || pid <= 0 || host != QSysInfo::machineHostName() || lockHolder(file) != pid) return {};
    if (saving) *saving = lines.value(3) == "saving";
    return QStringLiteral(" (process %1 on %2)").arg(pid).arg(host);
}

// In a box, and on the terminal for a start from one.
SingleInstance::Claim refuse(const QString& message) {
    std::fprintf(stderr, "Tarvo-Q9X not started: %s\n", qUtf8Printable(message));
    showFailure(QStringLiteral("Calculator not started"), message);
    return SingleInstance::Claim::Refused;
}

// As ss and lsof show an abstract name.
QString shownName(const QByteArray& name) { return u'@' + QString::fromLatin1(name); }

QString othersAnswerAt(const QByteArray& name) {
    return QStringLiteral("another user's program answers at '%1'").arg(shownName(name));
}

// What sits at the lock's path, in words: a kind of file that is no lock.
QString kindAt(const struct stat& info) {
    switch (info.st_mode & S_IFMT) {
    case S_IFDIR: return QStringLiteral("a folder");
    case S_IFIFO: return QStringLiteral("a named pipe");
    case S_IFSOCK: return QStringLiteral("a socket");
    case S_IFCHR:
    case S_IFBLK: return QStringLiteral("a device");
    default: return QStringLiteral("not a file");
    }
}

QString inTheLocksWay(const QString& path, const QString& what) {
    return QStringLiteral("'%1' is %2, where the calculator keeps its lock file. Remove it, then start the "
                          "calculator again.")
        .arg(native(path), what);
}

// No new file can be made in the folder: nothing can be saved there either, so a start may run
// without the lock (and take it before it saves).
bool folderTakesNoFile(int error) {
    constexpr int kErrors[] = {EACCES, EPERM, EROFS, ENOENT, ENOTDIR, ENOSPC, EDQUOT};
    return std::find(std::begin(kErrors), std::end(kErrors), error) != std::end(kErrors);
}

} // namespace

int (*SingleInstance::openSocketTable)() = [] {
    return ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
};

SingleInstance::SingleInstance(const QString& folder, QObject* parent) : QObject(parent), folder_(folder) {}

SingleInstance::~SingleInstance() { end(); }

void SingleInstance::end() {
    // The last write is over. The lock goes before the name: a start that waited on it finds its
    // path gone, never a second name someone gave it meanwhile.
    releaseLock();
    delete std::exchange(notifier_, nullptr);
    if (const int fd = std::exchange(socket_, -1); fd >= 0) ::close(fd);
}

QString SingleInstance::lockPath(const QString& folder) { return folder + QStringLiteral("/Tarvo-Q9X.lock"); }

QByteArray SingleInstance::socketName(const QString& folder) {
    const QFileInfo info(folder);
    const QString path = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    return "tarvo-q9x-" +
           QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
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
    const auto unusable = [&](const char* verb, int error) {
        return LockTry{LockTry::Unusable, -1,
                       QStringLiteral("cannot %1 its lock file '%2' (%3)")
                           .arg(QLatin1String(verb), native(name), systemReason(error))};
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
            if (error == EACCES || error == EROFS) return unusable("make", error);
            return inTheWay(
                QStringLiteral("a link the calculator cannot remove (%1)").arg(systemReason(error)));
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
                    QStringLiteral("a file the calculator cannot open (%1)").arg(systemReason(error)));
            if (folderTakesNoFile(error)) return unusable("make", error);
            return cannotUse(systemReason(error));
        }
        auto closing = qScopeGuard([fd] { ::close(fd); });
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) continue;
        if (opened.st_nlink > 1) return inTheWay(hardLink);
        if (fileCalls().lock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EWOULDBLOCK) return {LockTry::Held, -1, {}};
            if (error == EINTR) continue;
            // A file system that gives no locks at all (NFS without its lock service).
            if (error == ENOLCK || error == EOPNOTSUPP) {
                // One made here goes at quit, as a held lock's path does.
                LockTry none = unusable("lock", error);
                if (!exists) {
                    closing.dismiss();
                    none.fd = fd;
                }
                return none;
            }
            return cannotUse(systemReason(error));
        }
        // The holder we waited on may have removed the file as it quit: lock the file that is there.
        if (!namesOpenFile(path.constData(), fd)) continue;
        closing.dismiss();
        return {LockTry::Taken, fd, {}};
    }
    return cannotUse(QStringLiteral("it changed at each of %1 tries to take it").arg(kLockTries));
}

SingleInstance::Claim SingleInstance::claim(int waitMs) {
    QDir().mkpath(folder_);
    name_ = socketName(folder_);
    const QDeadlineTimer deadline(waitMs);
    const QDeadlineTimer reach(std::min(waitMs, kReachMs));
    bool beside = false; // the lock was held, or the user's calculator answers beside the name
    for (;;) {
        // Whatever has become of the lock file, a calculator of the user that is alive holds the folder.
        Answer answer = call(name_, deadline);
        // Another user's program (or a socket that takes no calls) took the folder's name first: the
        // user's calculator, or the lock's holder, listens beside it.
        if (answer == Answer::OtherUser || (answer == Answer::None && beside))
            if (const auto mine = usersListener(name_)) answer = call(mine->name, deadline);
        switch (answer) {
        case Answer::Raised: return Claim::HandedOver;
        case Answer::Silent: return refuseUnanswered(true);
        case Answer::Busy: break; // alive: asked again
        case Answer::OtherUser:
        case Answer::Unproven:
        case Answer::None: {
            // No calculator of the user proven at the name: the lock decides, so another user's
            // program neither stops the start nor takes its hand-over.
            const LockTry lock = takeLock();
            if (lock.outcome == LockTry::Stopped) return refuse(lock.reason);
            beside = lock.outcome == LockTry::Held;
            if (!beside) {
                hold(lock);
                // Answering from now on, before the window: a start meanwhile waits for the answer.
                if (bindName() != Bound::UserHasIt) return unlocked_ ? Claim::Unlocked : Claim::First;
                // A calculator answers at or beside the name: this start is the later one.
                releaseLock();
            } else if ((answer == Answer::OtherUser || (answer == Answer::None && reach.hasExpired())) &&
                       !holderSaving()) {
                // One just starting binds the name right after the lock: past that, it cannot be reached,
                // unless it is saving (waited on as any quit). A full queue of no known owner is alive.
                return refuseUnreachable(answer == Answer::OtherUser);
            }
            beside = true;
            break;
        }
        case Answer::OwnFailure:
            return refuse(
                QStringLiteral("This start cannot ask for a calculator already running over '%1': %2.")
                    .arg(native(folder_), systemReason(errno)));
        }
        if (deadline.hasExpired()) return refuseUnanswered(false);
        QThread::msleep(100);
    }
}

SingleInstance::Claim SingleInstance::refuseUnanswered(bool tookCall) const {
    // A quitting calculator saves as long as it takes; one that is not quitting should answer. The
    // queue that tells is the user's own, at the folder's name or beside it; without the kernel's
    // table, the holder's own words do.
    const auto mine = usersListener(name_);
    bool saving = false;
    const QString holder = holderWords(lockPath(folder_), &saving);
    if (saving || (mine && mine->backlog != quint32(std::min(kAnsweringBacklog, mostBacklog()))))
        return refuse(QStringLiteral("Another calculator is still saving its files in '%1'. Start this "
                                     "one again once it has quit. If that takes long, it may be waiting "
                                     "for an answer in one of its boxes.")
                          .arg(native(folder_)));
    // Ending a process is advice only for a calculator that took the call and has not answered, and
    // that the kernel shows is not quitting.
    if (tookCall && mine && !holder.isEmpty())
        return refuse(QStringLiteral("Another calculator already runs over '%1'%2 and does not "
                                     "answer. Quit it, or end that process, then start this one again.")
                          .arg(native(folder_), holder));
    return refuse(QStringLiteral("Another calculator holds '%1' and does not answer. Quit it, then "
                                 "start this one again.")
                      .arg(native(folder_)));
}

bool SingleInstance::holderSaving() const {
    bool saving = false;
    holderWords(lockPath(folder_), &saving);
    return saving;
}

SingleInstance::Claim SingleInstance::refuseUnreachable(bool otherUser) const {
    const QString holder = holderWords(lockPath(folder_));
    const QString why =
        otherUser
            ? othersAnswerAt(name_)
            : QStringLiteral("nothing answers at '%1' for this start. That calculator may run in another "
                             "network namespace (a sandbox without network), or use the folder through "
                             "another path (a bind mount)")
                  .arg(shownName(name_));
    return refuse(QStringLiteral("The calculator using '%1'%2 could not be brought to the front: %3. "
                                 "Quit that calculator where it runs, then start this one again.")
                      .arg(native(folder_), holder, why));
}

void SingleInstance::hold(const LockTry& lock) {
    lock_ = lock.fd;
    unlocked_ = lock.outcome == LockTry::Unusable;
    unlockedWhy_ = lock.reason;
    tell();
}

void SingleInstance::tell() {
    // Who holds it, for a later start that gets no answer. Not synced, and a failure only leaves
    // the text out: the lock is the system's, the text only tells. Never into a file that is no
    // longer the lock, or has a second name somewhere else.
    struct stat locked {};
    if (lock_ < 0 || ::fstat(lock_, &locked) != 0 || locked.st_nlink != 1 ||
        !namesOpenFile(QFile::encodeName(lockPath(folder_)).constData(), lock_) || ::ftruncate(lock_, 0) != 0)
        return;
    const QByteArray text = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                            QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
                            QSysInfo::machineHostName().toUtf8() + '\n' + (quitting_ ? "saving\n" : "");
    [[maybe_unused]] const ssize_t told = ::pwrite(lock_, text.constData(), std::size_t(text.size()), 0);
}

void SingleInstance::releaseLock() {
    if (lock_ < 0) return;
    // Removed while still held, and only while the path names the file locked: a start that
    // opened it meanwhile sees it gone and tries again; another's file at the path stays.
    const QByteArray path = QFile::encodeName(lockPath(folder_));
    if (namesOpenFile(path.constData(), lock_)) fileCalls().unlink(path.constData());
    ::close(std::exchange(lock_, -1));
}

SingleInstance::Bound SingleInstance::bindName() {
    const int fd = listenAt(name_);
    const int error = errno;
    // A retake is a bind try alone: it may be made twice a second for as long as the calculator runs.
    if (socket_ >= 0) {
        if (fd < 0) return Bound::Unreachable;
        answer(); // calls already queued beside it are answered before that name goes
        delete std::exchange(notifier_, nullptr);
        ::close(std::exchange(socket_, fd));
        return Bound::Listening;
    }
    // A start: a calculator of this user may answer beside the name (it started while another user
    // held it), whatever became of its lock file; the name free or not, this start is the later one.
    const bool mineBeside = usersListener(name_, true).has_value();
    if (fd >= 0 && !mineBeside) socket_ = fd;
    else if (fd >= 0) ::close(fd);
    if (fd >= 0 || mineBeside) return mineBeside ? Bound::UserHasIt : Bound::Listening;
    auto who = error == EADDRINUSE ? ownerOf(name_).who : NameOwner::Nobody;
    // Where the kernel tells no owners, only a call proves the listener the user's.
    if (const Answer asked = who == NameOwner::Unknown ? call(name_, QDeadlineTimer(0)) : Answer::None;
        asked == Answer::Silent || asked == Answer::Raised)
        who = NameOwner::User;
    // Taken since it was asked, by a live calculator of this user: it comes to the front at the next call.
    if (who == NameOwner::User) return Bound::UserHasIt;
    unreachableWhy_ = error == EADDRINUSE ? othersAnswerAt(name_) : systemReason(error);
    // Meanwhile at a name of its own, where a start that finds another's program at the name looks.
    socket_ = listenAt(name_ + '-' + QByteArray::number(QRandomGenerator::global()->generate(), 16));
    return Bound::Unreachable;
}

void SingleInstance::listen(std::function<void()> raise) {
    raise_ = std::move(raise);
    if (!unreachableWhy_.isEmpty()) {
        // Not at the folder's name: taken as soon as it is free, as later starts call there first.
        auto* retake = new QTimer(this);
        connect(retake, &QTimer::timeout, this, [this, retake] {
            if (quitting_ || bindName() == Bound::Listening) retake->deleteLater();
            answerCalls();
        });
        retake->start(kRetakeMs);
    }
    answerCalls();
}

void SingleInstance::answerCalls() {
    if (socket_ < 0 || notifier_ || quitting_) return;
    notifier_ = new QSocketNotifier(socket_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SingleInstance::answer);
}

void SingleInstance::answer() {
    // A connection is the request; nothing is read from it.
    bool asked = false;
    for (int fd; (fd = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
        // Another user's program is answered nothing, and brings nothing to the front.
        if (sameUser(fd)) {
            asked = true;
            [[maybe_unused]] const ssize_t sent = ::send(fd, &kRaised, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        ::close(fd);
    }
    if (asked && raise_) raise_();
}

void SingleInstance::sayWhatIsMissing() const {
    const auto say = [](const QString& title, const QString& message) {
        std::fprintf(stderr, "Tarvo-Q9X: %s\n", qUtf8Printable(QString(message).replace(u'\r', u' ')));
        showFailure(title, message);
    };
    if (unlocked_ && supportFolderProblem(folder_).isEmpty())
        say(QStringLiteral("Running without a lock file"),
            QStringLiteral("The calculator %1, so it runs without one.\rAt quit it saves the settings, the "
                           "memory and the paper tape only if no other calculator has taken the folder "
                           "meanwhile.")
                .arg(unlockedWhy_));
    if (socket_ < 0)
        say(QStringLiteral("Later starts cannot find this calculator"),
            QStringLiteral("This calculator cannot answer later starts on '%1' (%2), so a later start cannot "
                           "bring it to the front.")
                .arg(native(folder_), unreachableWhy_));
}

bool SingleInstance::quit() {
    if (quitting_) return mayWrite_;
    quitting_ = true;
    // Calls are no longer taken: each waits until this process has ended. The other queue tells a
    // start whose wait is over that this calculator is still saving.
    if (notifier_) notifier_->setEnabled(false);
    const int backlog = mostBacklog() > kAnsweringBacklog ? kQuittingBacklog : 0;
    tell(); // in its own words too, for a start on a system without the kernel's socket table
    if (socket_ >= 0 && ::listen(socket_, backlog) != 0)
        std::fprintf(stderr, "Tarvo-Q9X: later starts cannot tell that this calculator is saving: %s\n",
                     qUtf8Printable(systemReason(errno)));
    return mayWrite_ = mayWrite();
}

bool SingleInstance::mayWrite() {
    if (!unlocked_ || lock_ >= 0) return true;
    const LockTry lock = takeLock();
    if (lock.fd >= 0) hold(lock);
    // Where no lock can exist at all, no other calculator holds one either.
    if (lock.outcome == LockTry::Taken || lock.outcome == LockTry::Unusable) return true;
    const QString folder = native(folder_);
    QString why = QStringLiteral("Another calculator now holds the support folder '%1'.").arg(folder);
    if (lock.outcome != LockTry::Held)
        why = lock.reason +
              QStringLiteral("\rSo it cannot tell whether another calculator holds the support folder '%1'.")
                  .arg(folder);
    showFailure(QStringLiteral("Nothing saved"),
                why + QStringLiteral(" This calculator saved nothing there, so as not to write over that "
                                     "calculator's files."));
    return false;
}

} // namespace Tarvo

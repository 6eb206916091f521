#pragma once
// One calculator per support folder: two running over the same files would each write them at quit, the
// last one silently undoing the other. A start first asks at an abstract local socket name made from the
// folder (plain Unix sockets: the network library would add nine libraries to every start): no file, so
// nothing can remove or leave it behind, and the system frees it with its process. Any account may hold a
// name, so only what the kernel shows to be the user's counts as a calculator. The name is held until the
// quit's last write; only where no calculator is alive does the lock file (the system's flock) decide.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

namespace Tarvo {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Claim {
        First,      // the lock is ours: start, and call listen
        HandedOver, // a calculator on the folder answered and was asked to come to the front
        Unlocked,   // no lock can be had (the folder takes no new file, or the system gives no
                    // locks): start, call listen and sayWhatIsMissing
        Refused,    // the start must end: its failure box has said why
    };
    // Asks the calculator of the user alive on the folder, if any, to come to the front; only where
    // none is alive does the lock decide. One busy, starting or quitting (until it has ended) is waited
    // for (waitMs); one that takes the call and has not answered by then refuses the start, and so
    // does a held lock none of the user's answers for. First and Unlocked already hold the name later
    // starts ask at, where they could (or one beside a name another user holds, where later starts
    // look next); listen makes the answers come, and takes a name held by another user once it is free.
    Claim claim(int waitMs = 10000);
    // After First or Unlocked: calls raise (on this thread) each time a later start asks.
    void listen(std::function<void()> raise);
    // After First or Unlocked: a box says the calculator runs without its lock (unless the folder cannot
    // be used at all: the start-up's own box says that), or that later starts cannot find it.
    void sayWhatIsMissing() const;
    // The quit has begun, before anything is saved; the first call decides, later ones repeat it.
    // Later starts are no longer answered: they wait until this process has ended. Whether this
    // calculator may save: one without the lock takes it first; where another holds it, or it cannot
    // be taken for any reason but that no lock can exist, nothing (a box says why).
    bool quit();
    // The quit's last write is over: the lock's path goes, then the lock, then the name. Once only;
    // the end of this object does it too.
    void end();

    // "<folder>/Tarvo-Q9X.lock"
    static QString lockPath(const QString& folder);
    // The abstract name a calculator on the folder answers at, by the folder's real path.
    static QByteArray socketName(const QString& folder);
    // Opens the kernel's socket table (its socket diagnostics); a test puts another descriptor there,
    // or -1, as a system that refuses it does.
    static int (*openSocketTable)();

private:
    struct LockTry {
        enum Outcome {
            Taken,    // fd is the lock, held
            Held,     // another process holds it
            Stopped,  // reason is the box's text: the start must stop
            Unusable, // no lock can be had; reason says why ("cannot make its lock file ...")
        } outcome;
        int fd = -1;
        QString reason;
    };
    // One go at the lock file, through whatever is found at its path.
    LockTry takeLock() const;
    // Keeps what takeLock gave (the lock, or why there is none) and writes who holds it.
    void hold(const LockTry& lock);
    // Writes who holds the lock into its file, and once the quit has begun, that it is saving.
    void tell();
    // Removes the lock's path while it still names the file locked, then lets the lock go.
    void releaseLock();
    // Whether this calculator may write its files, at quit.
    bool mayWrite();
    // Binds the folder's name and listens there. UserHasIt: a calculator of this user took it since
    // it was asked. Unreachable: another user's program holds it, or it cannot be had (why kept);
    // until it is had, the calculator listens at a name of its own, "<name>-<random>", where it can.
    enum class Bound { Listening, UserHasIt, Unreachable };
    Bound bindName();
    // Takes calls where it listens, once it does; answer takes those queued.
    void answerCalls();
    void answer();
    // The start ends: no calculator of the user answered within the wait (tookCall: one took the
    // call), or (unreachable) the lock is held and none of the user's answers at the name.
    Claim refuseUnanswered(bool tookCall) const;
    Claim refuseUnreachable(bool otherUser) const;
    // The lock's holder wrote that its quit has begun.
    bool holderSaving() const;

    QString folder_;
    QByteArray name_;
    QString unlockedWhy_;
    QString unreachableWhy_;
    int lock_ = -1;
    int socket_ = -1; // the listener, at the folder's name or beside it
    bool unlocked_ = false;
    bool quitting_ = false;
    bool mayWrite_ = false; // until the quit has decided: its one box says nothing is saved
    QSocketNotifier* notifier_ = nullptr;
    std::function<void()> raise_;
};

} // namespace Tarvo

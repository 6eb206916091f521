#pragma once
// One calculator per support folder: two running over the same files would
// each write them at quit, the last one silently undoing the other. A start
// first asks on a local socket named after the folder (plain Unix sockets: the
// network library would add nine libraries to every start for this one socket);
// a calculator that answers comes to the front and the start ends without
// touching any file. The lock file only decides when none answers: it is a name
// that other programs may remove, replace or link while a calculator runs. The
// lock is the system's own lock on that file: it goes with its process however
// the process ends, so a lock left by a crash or a kill is simply taken. Once the
// holder's quit has begun it answers no more: a later start waits for the lock
// and reads what it saved.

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
        Unlocked,   // the folder takes no new file, so no lock either: start, call listen and sayWhyUnlocked
        Refused,    // the start must end: its failure box has said why
    };
    // Asks the calculator running on the folder, if any, to come to the front; only when none
    // answers does the lock decide. A holder that is still starting, or quitting, is waited for
    // (waitMs): a quitting one's lock is taken as soon as it has ended. A calculator that takes
    // the call but has not answered within the wait refuses the start. Either way First and
    // Unlocked already answer later starts' calls; listen makes the answers come.
    Claim claim(int waitMs = 10000);
    // After First or Unlocked: calls raise (on this thread) each time a later start asks.
    void listen(std::function<void()> raise);
    // After Unlocked: a box says the calculator runs without its lock, unless the folder cannot
    // be used at all (the start-up's own box says that).
    void sayWhyUnlocked() const;
    // The quit has begun: later starts are no longer answered; they wait for the lock.
    void stopAnswering();
    // At quit, before anything is saved. One that runs without the lock takes it first, and
    // saves nothing (false, with a box) when another calculator holds it.
    bool maySave();

    // "<folder>/Tarvo-Q9X.lock"
    static QString lockPath(const QString& folder);
    // The name a calculator on the folder answers at, in socketFolder(); empty where there is none.
    static QString serverName(const QString& folder);
    // Where calculators answer, the same in every session of the user: "/run/user/<uid>" when it
    // is the user's with mode 0700, else "/tmp/tarvo-q9x-<uid>", made with mode 0700. Empty when
    // neither is a folder only this user can enter. A start asks in both.
    static QString socketFolder();
    // Tests move the two roots ("/run/user", "/tmp") into folders of their own.
    static void setSocketRoots(const QString& runtimeRoot, const QString& sharedRoot);

private:
    struct LockTry {
        enum Outcome {
            Taken,    // fd is the lock, held
            Held,     // another process holds it
            Stopped,  // reason is the box's text: the start must stop
            Unusable, // the folder takes no new file; reason is the system's
        } outcome;
        int fd = -1;
        QString reason;
    };
    // One go at the lock file, through whatever is found at its path.
    LockTry takeLock() const;
    // Keeps what takeLock gave (the lock, or why there is none) and writes who holds it.
    void hold(const LockTry& lock);
    // Removes the lock's path while it still names the file locked, then lets the lock go.
    void releaseLock();
    // Into the lock file, while it is ours alone; fresh replaces what it held.
    void tellInLock(const QByteArray& text, bool fresh) const;
    enum class Bound { Listening, AnotherListens, Failed };
    // Listens at the folder's socket name in socketFolder().
    Bound bindSocket(const QString& name);
    void closeSocket();
    // The lock's path still names the file locked, and only it: that file may be written.
    bool lockIsOursAlone() const;

    QString folder_;
    QString unlockedWhy_;
    int lock_ = -1;
    int socket_ = -1;
    bool unlocked_ = false;
    bool quitting_ = false;
    QByteArray socketPath_;
    QSocketNotifier* notifier_ = nullptr;
    std::function<void()> raise_;
};

} // namespace Tarvo

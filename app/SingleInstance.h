#pragma once
// One calculator per support folder: two running over the same files would
// each write them at quit, the last one silently undoing the other. The first
// start holds a lock file in the folder and answers on a local socket named
// after the folder (plain Unix sockets: the network library would add nine libraries
// to every start for this one socket); a later start finds the lock held, asks the holder to come
// to the front and ends without touching any file. The lock is the system's
// own lock on that file: it goes with its process however the process ends, so
// a lock left by a crash or a kill is simply taken. Once the holder's quit has
// begun it answers no more: a later start waits for the lock and reads what it saved.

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
        HandedOver, // another start holds the folder and was asked to come to the front
        Unlocked,   // the folder takes no new file, so no lock either: start without one
        Refused,    // the start must end: its failure box has said why
    };
    // Takes the lock, or hands over to its holder. A holder that is still
    // starting, or quitting, is waited for (waitMs): a quitting one's lock is
    // taken as soon as it has ended. Counts as handed over only once the holder,
    // a process of this user, has answered; one that has not within the wait
    // refuses the start.
    Claim claim(int waitMs = 10000);
    // After First: calls raise (on this thread) each time a later start asks.
    void listen(std::function<void()> raise);
    // The quit has begun: later starts are no longer answered; they wait for the lock.
    void stopAnswering();

    // "<folder>/Tarvo-Q9X.lock"
    static QString lockPath(const QString& folder);
    // The local socket's name: one per folder, in socketFolder(); empty where there is none.
    static QString serverName(const QString& folder);
    // A folder only this user can enter: the runtime folder when it is the user's with mode
    // 0700, else "<cache>/TarvoSoftware/sockets", made with mode 0700. Empty when neither is.
    static QString socketFolder();

private:
    // Unusable: the folder takes no new file. Stopped: the start must stop, for the reason in
    // blocker_.
    enum class LockTry { Taken, Held, Stopped, Unusable };
    // One try at the lock: the lock file's descriptor, held; -1 and why otherwise.
    int tryLock(LockTry& outcome);
    void closeSocket();

    QString folder_;
    QString blocker_;
    int lock_ = -1;
    int socket_ = -1;
    bool quitting_ = false;
    QByteArray socketPath_;
    QSocketNotifier* notifier_ = nullptr;
    std::function<void()> raise_;
};

} // namespace Tarvo

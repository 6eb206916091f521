#pragma once
// One calculator per support folder: two running over the same files would
// each write them at quit, the last one silently undoing the other. The first
// start holds a lock file in the folder and answers on a local socket named
// after the folder (plain Unix sockets: the network library would add nine libraries
// to every start for this one socket); a later start finds the lock held, asks the holder to come
// to the front and ends without touching any file. The lock is the system's
// own lock on that file: it goes with its process however the process ends, so
// a lock left by a crash or a kill is simply taken.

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
        Unlocked,   // no lock can be made here (an unusable folder): start without one
    };
    // Takes the lock, or hands over to its holder. A holder that is still
    // starting is waited for (waitMs) before giving up on its answer.
    Claim claim(int waitMs = 10000);
    // After First: calls raise (on this thread) each time a later start asks.
    void listen(std::function<void()> raise);

    // "<folder>/Tarvo-Q9X.lock"
    static QString lockPath(const QString& folder);
    // The local socket's name: one per folder, in the user's runtime folder.
    static QString serverName(const QString& folder);

private:
    // One try at the lock: the lock file's descriptor, held; -1 with held set when another holds it.
    int tryLock(bool& held);

    QString folder_;
    int lock_ = -1;
    int socket_ = -1;
    QByteArray socketPath_;
    QSocketNotifier* notifier_ = nullptr;
    std::function<void()> raise_;
};

} // namespace Tarvo

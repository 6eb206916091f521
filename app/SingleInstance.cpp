#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <cstdio>

namespace Tarvo {

namespace {

// A socket path longer than this does not fit the system's address.
constexpr qsizetype kSocketPathLimit = 100;

// One try at the running start's socket: a connection is the request to come to the front.
bool askToRaise(const QString& name) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(500)) return false;
    socket.abort();
    return true;
}

} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), folder_(folder), lock_(lockPath(folder)) {
    // Held as long as the program runs, however long: only a gone process makes it stale.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    // The socket closes before the lock goes.
    delete server_;
    server_ = nullptr;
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
    return runtime.isEmpty() || full.size() > kSocketPathLimit ? name : full;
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
    const QString name = serverName(folder_);
    // We hold the lock: a socket left at the name is a crashed start's.
    QLocalServer::removeServer(name);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A connection is the request; nothing is read from it.
    connect(server_, &QLocalServer::newConnection, this, [this] {
        bool asked = false;
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            socket->abort();
            socket->deleteLater();
            asked = true;
        }
        if (asked && raise_) raise_();
    });
    if (!server_->listen(name))
        std::fprintf(stderr, "Tarvo-Q9X cannot answer later starts: %s\n",
                     qPrintable(server_->errorString()));
}

} // namespace Tarvo

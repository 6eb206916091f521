#include "common/TextFiles.h"

#include "common/HandlerGuard.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Tarvo {

QString readTextFile(const QString& path, qint64 cap) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("File not readable"),
                      QStringLiteral("Can't open '%1': %2").arg(path, file.errorString()));
    // Read one byte past the cap: a file that grows while read is refused too.
    const QByteArray bytes = file.read(cap + 1);
    if (file.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("File not readable"),
                      QStringLiteral("Can't read '%1': %2").arg(path, file.errorString()));
    if (bytes.size() > cap)
        throw Failure(QStringLiteral("File too large"),
                      QStringLiteral("'%1' is larger than %2 bytes").arg(path).arg(cap));
    return QString::fromUtf8(bytes);
}

bool writeTextFile(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!written) {
        if (error) *error = file.errorString();
        file.cancelWriting();
    }
    return written;
}

} // namespace Tarvo

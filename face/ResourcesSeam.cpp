/*
 * Serves six keyboard pictures by name from one folder. Each found image is kept premultiplied in
 * a hash, each missing name is warned about once, and setFolder replaces the whole store.
 */
#include "face/ResourcesSeam.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

namespace Tarvo::Resources {
namespace {

struct Store {
    QString folder;
    QHash<QString, QImage> kept;
    QSet<QString> reported;
};

Store& store() {
    static Store s;
    return s;
}

const QImage* picture(const QString& name) {
    Store& s = store();
    if (auto it = s.kept.constFind(name); it != s.kept.constEnd()) return &*it;
    const QString dir =
        s.folder.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/resources") : s.folder;
    const QImage img(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    if (img.isNull()) {
        // A missing picture is not kept, so every call reads the file again; only the warning is
        // held back.
        if (!s.reported.contains(name)) qWarning("missing picture: %s", qPrintable(name));
        s.reported.insert(name);
        return nullptr;
    }
    return &*s.kept.insert(name, img.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

} // namespace

void setFolder(const QString& path) {
    // A fresh store forgets kept pictures and warned names alike, so a missing name warns again.
    store() = Store{path, {}, {}};
}
const QImage* KxNxN() { return picture(QStringLiteral("KxNxN")); }
const QImage* KxUxN() { return picture(QStringLiteral("KxUxN")); }
const QImage* KxNxF() { return picture(QStringLiteral("KxNxF")); }
const QImage* KxUxF() { return picture(QStringLiteral("KxUxF")); }
const QImage* KxNxG() { return picture(QStringLiteral("KxNxG")); }
const QImage* KxUxG() { return picture(QStringLiteral("KxUxG")); }

} // namespace Tarvo::Resources

/*
 * Resolves the program's folders and its icon relative to the executable, choosing once between
 * the build tree and an install layout by which folders exist beside it.
 */
#include "common/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Tarvo::ProgramFiles {
namespace {

// The install's folders relative to its bin/ folder; CMake derives them from GNUInstallDirs.
#ifndef TARVO_DATA_FROM_BIN
#define TARVO_DATA_FROM_BIN "../share/tarvo-q9x"
#endif
#ifndef TARVO_LIB_FROM_BIN
#define TARVO_LIB_FROM_BIN "../lib/tarvo-q9x"
#endif
#ifndef TARVO_ICONS_FROM_BIN
#define TARVO_ICONS_FROM_BIN "../share/icons/hicolor"
#endif

QString binFolder() { return QCoreApplication::applicationDirPath(); }

// Asked once: the layout does not change while the program runs.
bool installed() {
    // The build tree wins: an install is assumed only when no resources folder sits beside the
    // executable and the installed data folder does.
    static const bool result = !QFileInfo(binFolder() + QStringLiteral("/resources")).isDir() &&
                               QFileInfo(binFolder() + QStringLiteral("/" TARVO_DATA_FROM_BIN)).isDir();
    return result;
}

QString inLayout(const char* built, const char* installedPath) {
    // cleanPath folds the ".." of the install paths, so "<bin>/../share/tarvo-q9x" becomes
    // "<prefix>/share/tarvo-q9x".
    return QDir::cleanPath(binFolder() + '/' + QLatin1String(installed() ? installedPath : built));
}

} // namespace

QString resources() { return inLayout("resources", TARVO_DATA_FROM_BIN); }

QString mediaLibrary() { return inLayout("tarvo_media", TARVO_LIB_FROM_BIN "/tarvo_media"); }

QIcon icon() {
    const QString folder = inLayout("icons/hicolor", TARVO_ICONS_FROM_BIN);
    QIcon result;
    for (const int size : kIconSizes) {
        const QString file = folder + QStringLiteral("/%1x%1/apps/tarvo-q9x.png").arg(size);
        // Missing sizes are skipped, so a partial set still gives an icon.
        if (QFileInfo::exists(file)) result.addFile(file, QSize(size, size));
    }
    return result;
}

} // namespace Tarvo::ProgramFiles

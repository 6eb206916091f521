/*
 * Holds the chooser file types: each type is built on its first call and kept, and Initialize
 * copies Text, then MemType, into one shared list that pAllFileTypes returns.
 */
#include "app/Ftypes.h"

namespace Ftypes {

namespace {
std::vector<FileType>& allTypes() {
    static std::vector<FileType> types;
    return types;
}
} // namespace

QString FileType::filter() const {
    QStringList patterns;
    // Each extension gets a leading star, and several are joined by spaces, as "*.a *.b".
    for (const QString& ext : extensions) patterns << u'*' + ext;
    return name + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

const FileType& Text() {
    static const FileType type{
        QStringLiteral("Text"), {QStringLiteral(".txt")}, QStringLiteral("R*ch"), true};
    return type;
}

const FileType& MemType() {
    static const FileType type{QStringLiteral("Memory"), {QStringLiteral(".q9x")}, {}, false};
    return type;
}

void Initialize() {
    // The desktop has no file-type registry to tell; the choosers take the filter.
    if (!allTypes().empty()) return;
    allTypes().push_back(Text());
    allTypes().push_back(MemType());
}

const std::vector<FileType>& pAllFileTypes() { return allTypes(); }

} // namespace Ftypes

#pragma once
// Resource folders for GUI tests: the one the build generated, and temporary
// folders of solid-colour display characters whose drawings are easy to read back.

#include "common/ResourceTable.h"
#include "face/Resources.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <string>
#include <string_view>

namespace TarvoTest {

inline QString generatedResources() { return QStringLiteral(TARVO_RESOURCES_DIR); }
inline QString screenshotPath(const char* file) {
    return QStringLiteral(TARVO_SCREENSHOTS_DIR) + '/' + QString::fromLatin1(file);
}

// Points the accessors at a folder for the life of the object, then back.
class ResourceFolderScope {
public:
    explicit ResourceFolderScope(const QString& path) : previous_(Tarvo::Resources::folder()) {
        Tarvo::Resources::setFolder(path);
    }
    ~ResourceFolderScope() {
        Tarvo::Resources::setMissingReport(nullptr);
        Tarvo::Resources::setFolder(previous_);
    }
    ResourceFolderScope(const ResourceFolderScope&) = delete;
    ResourceFolderScope& operator=(const ResourceFolderScope&) = delete;

private:
    QString previous_;
};

// A distinct opaque colour for each display picture of the table.
inline QColor solidColour(std::string_view picture) {
    int i = 0;
    for (const Tarvo::DisplayGlyph& g : Tarvo::kDisplayGlyphs) {
        if (g.picture == picture) return QColor::fromHsv((i * 360 / 23) % 360, 200, 60 + (i % 3) * 80);
        ++i;
    }
    return Qt::black;
}

inline void writeSolid(const QString& folder, std::string_view name, int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(solidColour(name));
    image.save(folder + '/' + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) + ".png");
}

// A temporary folder holding every display character as a solid block.
class SolidGlyphFolder {
public:
    SolidGlyphFolder() {
        for (const Tarvo::DisplayGlyph& g : Tarvo::kDisplayGlyphs) {
            const bool separator = g.character == '.' || g.character == ',';
            writeSolid(dir.path(), g.picture, separator ? Tarvo::kSeparatorWidth : Tarvo::kCellWidth,
                       separator ? Tarvo::kSeparatorHeight : Tarvo::kCellHeight);
        }
    }
    QString path() const { return dir.path(); }

private:
    QTemporaryDir dir;
};

} // namespace TarvoTest

// tarvo-resgen <folder> [<icon folder>]: draws and synthesises every picture and sound of
// the resource table into folder, and the program's icon into icon folder's hicolor theme.
// Run by the build; nothing it writes is committed.

#include "Painters.h"
#include "PngFile.h"

#include "face/ViewScales.h"
#include "common/ProgramFiles.h"
#include "engine/Global_Variables.h"
#include "face/FacePictures.h"
#include "common/ResourceTable.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <map>
#include <vector>

using namespace Tarvo;

namespace {

QImage drawPicture(std::string_view name) {
    if (QImage glyph = ResGen::drawDisplayGlyph(name); !glyph.isNull()) return glyph;
    if (QImage board = ResGen::drawKeyboard(name); !board.isNull()) return board;
    if (QImage button = ResGen::drawButton(name); !button.isNull()) return button;
    if (name == "DspFrm") return ResGen::drawDisplayFrame();
    return {};
}

bool writeRow(const ResourceRow& row, const QDir& dir) {
    const QString name = QString::fromUtf8(row.name.data(), static_cast<qsizetype>(row.name.size()));
    if (row.kind == ResourceKind::Sound) {
        const QByteArray data = ResGen::synthesizeSound(row.name);
        QFile file(dir.filePath(name + ".wav"));
        return !data.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    }
    const QImage image = drawPicture(row.name);
    if (image.width() != row.width || image.height() != row.height) {
        std::fprintf(stderr, "tarvo-resgen: %s is %dx%d, the table says %dx%d\n", qPrintable(name),
                     image.width(), image.height(), row.width, row.height);
        return false;
    }
    return ResGen::writePng(image, dir.filePath(name + ".png"));
}

// The face's pictures at the scale a first start opens at and the editor's keyboard, read
// back from the files just written as the program reads them, so neither a first start nor
// the settings window decodes a whole keyboard; the face's unshifted pictures at the View
// menu's three sizes as runs (a tenth of their pixels' bytes), so a View size makes nothing
// until f, g or user mode; and the keyboards and the frame at their own size as runs, which
// other sizes are made from more cheaply than from the PNGs.
bool writeDrawnPictures(const QDir& dir) {
    if (!dir.mkpath(QStringLiteral("drawn"))) return false;
    struct Written {
        SizedPicture picture;
        PictureEncoding encoding;
    };
    std::vector<Written> all;
    for (const SizedPicture& p : facePicturesAt(Global_Variables::scrScale))
        all.push_back({p, PictureEncoding::Plain});
    for (const double scale : {kSmallScale, kMediumScale, kLargeScale})
        for (const SizedPicture& p : unshiftedFacePicturesAt(scale))
            all.push_back({p, PictureEncoding::Runs});
    all.push_back({{{"KxNxN", PictureKind::Editor}, kEditorPictureSize}, PictureEncoding::Plain});
    for (const SizedPicture& p : fullSizePictures()) all.push_back({p, PictureEncoding::Runs});
    std::map<std::string_view, QImage> sources;
    for (const auto& [p, encoding] : all) {
        const QString source =
            dir.filePath(QString::fromUtf8(p.id.source.data(), static_cast<qsizetype>(p.id.source.size())) +
                         QStringLiteral(".png"));
        QImage& full = sources[p.id.source];
        if (full.isNull()) full = QImage(source).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage made = makePicture(p.id, full, p.device);
        if (made.isNull() ||
            !writePictureFile(dir.filePath(QStringLiteral("drawn/") + pictureFileName(p.id, p.device)), made,
                              stampOf(source), encoding))
            return false;
    }
    return true;
}

bool writeIcons(const QDir& dir) {
    for (const int size : ProgramFiles::kIconSizes) {
        const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        if (!dir.mkpath(folder) ||
            !ResGen::writePng(ResGen::drawIcon(size), dir.filePath(folder + "/tarvo-q9x.png")))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: tarvo-resgen <output folder> [<icon folder>]\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "tarvo-resgen: cannot make %s\n", argv[1]);
        return 1;
    }
    int failures = 0;
    for (const ResourceRow& row : kResourceTable) {
        if (!writeRow(row, dir)) {
            std::fprintf(stderr, "tarvo-resgen: could not write %.*s\n", static_cast<int>(row.name.size()),
                         row.name.data());
            ++failures;
        }
    }
    if (failures == 0 && !writeDrawnPictures(dir)) {
        std::fprintf(stderr, "tarvo-resgen: could not write the drawn pictures\n");
        ++failures;
    }
    if (argc == 3 && !writeIcons(QDir(QString::fromLocal8Bit(argv[2])))) {
        std::fprintf(stderr, "tarvo-resgen: could not write the icons into %s\n", argv[2]);
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}

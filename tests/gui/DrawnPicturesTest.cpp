#include "face/DrawnPictures.h"

#include "common/Layout.h"
#include "face/ViewScales.h"

#include "face/FacePictures.h"
#include "face/Resources.h"
#include "tests/gui/ResourceFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <map>
#include <string_view>
#include <vector>

namespace {

const Tarvo::PictureId kBoard{"KxNxN", Tarvo::PictureKind::Board};
const QSize kBoardSize(720, 288);

// A keyboard of four colour bands, so a stretched copy is easy to check.
QImage bandedKeyboard() {
    QImage image(2400, 960, QImage::Format_ARGB32);
    for (int band = 0; band < 4; ++band)
        for (int y = band * 240; y < (band + 1) * 240; ++y)
            for (int x = 0; x < 2400; ++x) image.setPixel(x, y, qRgb(60 * band, 200 - 40 * band, 90));
    return image;
}

// Ways a picture file goes wrong, each found out by the header or the checksum.
struct Damage {
    const char* name;
    std::function<void(QByteArray&)> apply;
};
const Damage kDamages[] = {
    {"cut_short", [](QByteArray& b) { b.chop(100); }},
    {"one_pixel_changed", [](QByteArray& b) { b[b.size() - 7] = static_cast<char>(b[b.size() - 7] ^ 0x40); }},
    {"another_magic", [](QByteArray& b) { b[0] = 'X'; }},
    {"another_size", [](QByteArray& b) { b[12] = static_cast<char>(b[12] + 1); }},
    {"another_source_stamp", [](QByteArray& b) { b[16] = static_cast<char>(b[16] + 1); }},
    {"another_name", [](QByteArray& b) { b[41] = static_cast<char>(b[41] ^ 0x01); }},
    {"empty", [](QByteArray& b) { b.clear(); }},
    {"longer", [](QByteArray& b) { b.append("more"); }},
};

void rewrite(const QString& path, const std::function<void(QByteArray&)>& change) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    change(bytes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class DrawnPictures : public ::testing::Test {
protected:
    void SetUp() override {
        bandedKeyboard().save(dir.path() + "/KxNxN.png");
        png = QImage(dir.path() + "/KxNxN.png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    QTemporaryDir dir;
    TarvoTest::ResourceFolderScope scope{dir.path()};
    QImage png;
};

} // namespace

// With no ready-made file, a picture is made from its full-size picture; with that missing,
// it is null and the picture is reported as missing.
TEST_F(DrawnPictures, a_picture_not_ready_made_is_made_from_its_full_size_picture) {
    const Tarvo::PictureId key{"KxNxN", Tarvo::PictureKind::Key, 30};
    for (const auto& [id, device] : {std::pair{kBoard, kBoardSize}, std::pair{kBoard, QSize(1234, 494)},
                                     std::pair{key, QSize(55, 111)}}) {
        SCOPED_TRACE(Tarvo::pictureFileName(id, device).toStdString());
        EXPECT_EQ(Tarvo::drawnPicture(id, device), Tarvo::makePicture(id, png, device));
    }
    QStringList reported;
    Tarvo::Resources::setMissingReport([&](const QStringList& names) { reported += names; });
    // Too wide for a picture's row: it cannot be made, and is reported as a missing one is.
    const QString frame = dir.path() + "/DspFrm.png";
    QImage(Tarvo::kBackFrameWidth, Tarvo::kBackFrameHeight, QImage::Format_ARGB32).save(frame);
    EXPECT_TRUE(Tarvo::drawnPicture({"DspFrm", Tarvo::PictureKind::Frame, 10}, {600'000'000, 1}).isNull());
    QCoreApplication::processEvents();
    EXPECT_EQ(reported, QStringList{"DspFrm"});
    reported.clear();
    QFile::remove(frame);
    QFile::remove(dir.path() + "/KxNxN.png");
    Tarvo::Resources::setFolder(dir.path());
    EXPECT_TRUE(Tarvo::drawnPicture(kBoard, kBoardSize).isNull());
    EXPECT_TRUE(Tarvo::drawnPicture({"DspFrm", Tarvo::PictureKind::Frame, 10}, {720, 132}).isNull());
    QCoreApplication::processEvents();
    EXPECT_EQ(reported, (QStringList{"KxNxN", "DspFrm"}));
}

TEST(FacePictures, the_generator_wrote_every_picture_of_the_default_scale_as_the_face_makes_it) {
    const QString built = TarvoTest::generatedResources();
    for (const Tarvo::SizedPicture& p : Tarvo::facePicturesAt(0.3)) {
        const QString source =
            built + '/' + QString::fromUtf8(p.id.source.data(), p.id.source.size()) + ".png";
        const QImage written = Tarvo::readPictureFile(
            built + "/drawn/" + Tarvo::pictureFileName(p.id, p.device), p.device, Tarvo::stampOf(source));
        ASSERT_FALSE(written.isNull()) << Tarvo::pictureFileName(p.id, p.device).toStdString();
    }
    // One of each kind, made again here from the decoded picture.
    const QImage board = QImage(built + "/KxNxN.png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const Tarvo::PictureId id : {Tarvo::PictureId{"KxNxN", Tarvo::PictureKind::Board},
                                      Tarvo::PictureId{"KxNxN", Tarvo::PictureKind::Key, 30}}) {
        for (const Tarvo::SizedPicture& p : Tarvo::facePicturesAt(0.3)) {
            if (!(p.id == id)) continue;
            const QImage written =
                Tarvo::readPictureFile(built + "/drawn/" + Tarvo::pictureFileName(p.id, p.device), p.device,
                                       Tarvo::stampOf(built + "/KxNxN.png"));
            EXPECT_EQ(written, Tarvo::makePicture(id, board, p.device))
                << Tarvo::pictureFileName(id, p.device).toStdString();
        }
    }
}

// The ready-made pictures beside the resources: the editor's keyboard raw, a View size's
// board as PNG. A damaged one is passed over and the picture made from the full-size PNG.
TEST_F(DrawnPictures, a_damaged_ready_made_picture_is_passed_over_and_made_from_the_png) {
    const Tarvo::PictureId editor{"KxNxN", Tarvo::PictureKind::Editor};
    const QSize large(1200, 480);
    const QImage expectedEditor = Tarvo::makePicture(editor, png, Tarvo::kEditorPictureSize);
    const QImage expectedBoard = Tarvo::makePicture(kBoard, png, large);
    const Tarvo::SourceStamp stamp = Tarvo::stampOf(dir.path() + "/KxNxN.png");
    const QString editorFile =
        dir.path() + "/drawn/" + Tarvo::pictureFileName(editor, Tarvo::kEditorPictureSize);
    const QString boardFile =
        dir.path() + "/drawn/" + Tarvo::pictureFileName(kBoard, large, Tarvo::PictureFile::Png);
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/drawn"));
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        ASSERT_TRUE(Tarvo::writePictureFile(editorFile, expectedEditor, stamp));
        ASSERT_TRUE(Tarvo::writePngPicture(boardFile, expectedBoard));
        ASSERT_EQ(Tarvo::readPngPicture(boardFile, large), expectedBoard);
        rewrite(editorFile, d.apply);
        rewrite(boardFile, d.apply);
        EXPECT_TRUE(Tarvo::readPictureFile(editorFile, Tarvo::kEditorPictureSize, stamp).isNull());
        Tarvo::Resources::setFolder(dir.path());
        EXPECT_EQ(Tarvo::drawnPicture(editor, Tarvo::kEditorPictureSize), expectedEditor);
        EXPECT_EQ(Tarvo::drawnPicture(kBoard, large), expectedBoard);
    }
}

// Pixel for pixel what the program would make from the PNGs: the editor's keyboard and the
// unshifted pictures of the View menu's sizes.
TEST(FacePictures, the_generator_wrote_the_editor_and_view_size_pictures_as_made_from_the_pngs) {
    const QString built = TarvoTest::generatedResources();
    std::vector<Tarvo::SizedPicture> pictures{
        {{"KxNxN", Tarvo::PictureKind::Editor}, Tarvo::kEditorPictureSize}};
    for (const double scale : {Tarvo::kSmallScale, Tarvo::kMediumScale, Tarvo::kLargeScale})
        for (const Tarvo::SizedPicture& p : Tarvo::unshiftedFacePicturesAt(scale)) pictures.push_back(p);
    std::map<std::string_view, QImage> pngs;
    for (const Tarvo::SizedPicture& p : pictures) {
        const bool raw = p.id.kind == Tarvo::PictureKind::Editor;
        const QString name =
            Tarvo::pictureFileName(p.id, p.device, raw ? Tarvo::PictureFile::Raw : Tarvo::PictureFile::Png);
        SCOPED_TRACE(name.toStdString());
        const QString source =
            built + '/' + QString::fromUtf8(p.id.source.data(), p.id.source.size()) + ".png";
        QImage& png = pngs[p.id.source];
        if (png.isNull()) png = QImage(source).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage written =
            raw ? Tarvo::readPictureFile(built + "/drawn/" + name, p.device, Tarvo::stampOf(source))
                : Tarvo::readPngPicture(built + "/drawn/" + name, p.device);
        ASSERT_FALSE(written.isNull());
        ASSERT_EQ(written, Tarvo::makePicture(p.id, png, p.device));
    }
}

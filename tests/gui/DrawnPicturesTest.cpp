#include "face/DrawnPictures.h"

#include "face/FacePictures.h"
#include "face/Resources.h"
#include "tests/gui/ResourceFolders.h"
#include "tests/gui/support/RestClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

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

class DrawnPictures : public ::testing::Test {
protected:
    void SetUp() override {
        cache = Tarvo::drawnPictureCache();
        QDir(cache).removeRecursively();
        bandedKeyboard().save(dir.path() + "/KxNxN.png");
        expected = Tarvo::makePicture(
            kBoard, QImage(dir.path() + "/KxNxN.png").convertToFormat(QImage::Format_ARGB32_Premultiplied),
            kBoardSize);
    }
    void TearDown() override { QDir(cache).removeRecursively(); }
    QString cacheFile() const { return cache + '/' + Tarvo::pictureFileName(kBoard, kBoardSize); }

    QTemporaryDir dir;
    TarvoTest::ResourceFolderScope scope{dir.path()};
    TarvoTest::ControlledRestClock clock;
    QString cache;
    QImage expected;
};

} // namespace

TEST_F(DrawnPictures, a_made_picture_is_written_to_the_cache_and_read_back_the_same) {
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(Tarvo::drawnPicture(kBoard, kBoardSize), expected);
    ASSERT_TRUE(clock.rest()); // written once the face rests at the size
    ASSERT_TRUE(QFile::exists(cacheFile()));
    const Tarvo::SourceStamp stamp = Tarvo::stampOf(dir.path() + "/KxNxN.png");
    EXPECT_EQ(Tarvo::readPictureFile(cacheFile(), kBoardSize, stamp), expected);
    // Read from the cache while the folder stays the same picture.
    Tarvo::Resources::setFolder(dir.path());
    EXPECT_EQ(Tarvo::drawnPicture(kBoard, kBoardSize), expected);
}

TEST_F(DrawnPictures, a_damaged_or_stale_cache_file_is_passed_over_and_made_again) {
    const Tarvo::SourceStamp stamp = Tarvo::stampOf(dir.path() + "/KxNxN.png");
    struct Damage {
        const char* name;
        std::function<void(QByteArray&)> apply;
    };
    const Damage damages[] = {
        {"cut_short", [](QByteArray& b) { b.chop(100); }},
        {"one_pixel_changed",
         [](QByteArray& b) { b[b.size() - 7] = static_cast<char>(b[b.size() - 7] ^ 0x40); }},
        {"another_magic", [](QByteArray& b) { b[0] = 'X'; }},
        {"another_size", [](QByteArray& b) { b[12] = static_cast<char>(b[12] + 1); }},
        {"another_source_stamp", [](QByteArray& b) { b[16] = static_cast<char>(b[16] + 1); }},
        {"another_name", [](QByteArray& b) { b[41] = static_cast<char>(b[41] ^ 0x01); }},
        {"empty", [](QByteArray& b) { b.clear(); }},
        {"longer", [](QByteArray& b) { b.append("more"); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        Tarvo::Resources::setFolder(dir.path());
        ASSERT_TRUE(QDir().mkpath(cache));
        ASSERT_TRUE(Tarvo::writePictureFile(cacheFile(), expected, stamp));
        QFile file(cacheFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        d.apply(bytes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        EXPECT_TRUE(Tarvo::readPictureFile(cacheFile(), kBoardSize, stamp).isNull());
        EXPECT_EQ(Tarvo::drawnPicture(kBoard, kBoardSize), expected) << "made again from the keyboard";
        ASSERT_TRUE(clock.rest());
        EXPECT_EQ(Tarvo::readPictureFile(cacheFile(), kBoardSize, stamp), expected) << "and the cache mended";
    }
}

TEST_F(DrawnPictures, a_cache_file_without_its_picture_is_not_used) {
    ASSERT_EQ(Tarvo::drawnPicture(kBoard, kBoardSize), expected);
    QStringList reported;
    Tarvo::Resources::setMissingReport([&](const QStringList& names) { reported += names; });
    QFile::remove(dir.path() + "/KxNxN.png");
    Tarvo::Resources::setFolder(dir.path());
    EXPECT_TRUE(Tarvo::drawnPicture(kBoard, kBoardSize).isNull());
    QCoreApplication::processEvents();
    EXPECT_EQ(reported, QStringList{"KxNxN"});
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

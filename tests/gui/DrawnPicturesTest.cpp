/*
 * Tests the drawn pictures. makePicture scales images from a source PNG to a device size,
 * drawnPicture hands them out, and they are kept as files that writePictureFile stores and
 * readPictureFile reads back only when header, source stamp and checksum all match; otherwise it
 * returns a null image. drawnPicture makes a picture from the PNG when no good cache file exists
 * and writes the cache file when the controlled clock rests, and prepareDrawnPictures gets a list
 * of pictures ahead of their paints. Each fixture test starts from an empty cache and a temporary
 * resource folder holding a banded keyboard PNG. Two tests check the generator's built files
 * against what makePicture makes from the same PNGs.
 */
#include "face/DrawnPictures.h"

#include "face/ViewScales.h"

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

#include <cstring>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

namespace {

// The board picture of the KxNxN source, asked for at 720 by 288, which is the 2400 by 960
// keyboard scaled by 0.3 in both directions.
const Tarvo::PictureId kBoard{"KxNxN", Tarvo::PictureKind::Board};
const QSize kBoardSize(720, 288);

// A keyboard of four colour bands, so a stretched copy is easy to check.
QImage bandedKeyboard() {
    // Rows 0 to 239 are band 0, and so on. Band 0 is (0, 200, 90) and band 3 is (180, 80, 90), so
    // each band has its own colour and a picture scaled wrongly in height moves the band edges.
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
// Each damage must leave readPictureFile returning null. The runs test writes the height at byte
// 12 and the name from byte 40, so byte 41 lies in the name. one_pixel_changed flips bit 0x40 of
// the seventh byte from the end, which the checksum has to catch.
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

// Reads the whole file, changes the bytes in memory, then truncates the file and writes them back.
// On failure ASSERT_TRUE returns only from this function, so a file that cannot be opened stops
// the rewrite but not the calling test.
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
        // Clears any cache left by an earlier run, so the first drawnPicture has to make the
        // picture.
        cache = Tarvo::drawnPictureCache();
        QDir(cache).removeRecursively();
        bandedKeyboard().save(dir.path() + "/KxNxN.png");
        // Made from the saved PNG as decoded, not from the in-memory bands, so it matches what the
        // program gets after the PNG round trip.
        expected = Tarvo::makePicture(
            kBoard, QImage(dir.path() + "/KxNxN.png").convertToFormat(QImage::Format_ARGB32_Premultiplied),
            kBoardSize);
    }
    // Leaves no cache file behind for the next test.
    void TearDown() override { QDir(cache).removeRecursively(); }
    QString cacheFile() const { return cache + '/' + Tarvo::pictureFileName(kBoard, kBoardSize); }

    // Declared before scope, so the folder exists when scope takes its path and points resource
    // lookup at it.
    QTemporaryDir dir;
    TarvoTest::ResourceFolderScope scope{dir.path()};
    // Tests call rest() when the pending cache file must be written.
    TarvoTest::ControlledRestClock clock;
    QString cache;
    QImage expected;
};

} // namespace

TEST_F(DrawnPictures, a_made_picture_is_written_to_the_cache_and_read_back_the_same) {
    ASSERT_FALSE(expected.isNull());
    // No cache file exists yet, so this picture is made from the PNG.
    EXPECT_EQ(Tarvo::drawnPicture(kBoard, kBoardSize), expected);
    ASSERT_TRUE(clock.rest()); // written once the face rests at the size
    ASSERT_TRUE(QFile::exists(cacheFile()));
    // The source PNG's stamp; a cache file read under any other stamp comes back null.
    const Tarvo::SourceStamp stamp = Tarvo::stampOf(dir.path() + "/KxNxN.png");
    EXPECT_EQ(Tarvo::readPictureFile(cacheFile(), kBoardSize, stamp), expected);
    // Read from the cache while the folder stays the same picture.
    Tarvo::Resources::setFolder(dir.path());
    // setFolder drops what is held in memory, so this picture has to come from the cache file just
    // written.
    EXPECT_EQ(Tarvo::drawnPicture(kBoard, kBoardSize), expected);
}

TEST_F(DrawnPictures, a_damaged_or_stale_cache_file_is_passed_over_and_made_again) {
    const Tarvo::SourceStamp stamp = Tarvo::stampOf(dir.path() + "/KxNxN.png");
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        // Starts each damage with nothing held in memory, so drawnPicture must either read the
        // damaged file or make the picture again.
        Tarvo::Resources::setFolder(dir.path());
        ASSERT_TRUE(QDir().mkpath(cache));
        // A good file is written first, so only the damage makes it unreadable.
        ASSERT_TRUE(Tarvo::writePictureFile(cacheFile(), expected, stamp));
        rewrite(cacheFile(), d.apply);
        EXPECT_TRUE(Tarvo::readPictureFile(cacheFile(), kBoardSize, stamp).isNull());
        // A damaged file falls back to making the picture, with the same pixels.
        EXPECT_EQ(Tarvo::drawnPicture(kBoard, kBoardSize), expected) << "made again from the keyboard";
        // The rest writes a good file over the damaged one.
        ASSERT_TRUE(clock.rest());
        EXPECT_EQ(Tarvo::readPictureFile(cacheFile(), kBoardSize, stamp), expected) << "and the cache mended";
    }
}

// Pictures got ahead of their paints are those the paints would get: made,
// read from the cache, or made again over a damaged cache file; a missing one is left to its
// paint, which reports it.
TEST_F(DrawnPictures, pictures_got_ahead_of_their_paint_are_those_the_paint_would_get) {
    const QImage keyboard =
        QImage(dir.path() + "/KxNxN.png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A key picture of the same source, asked for at 55 by 111.
    const Tarvo::PictureId key{"KxNxN", Tarvo::PictureKind::Key, 30};
    const Tarvo::PictureId frame{"DspFrm", Tarvo::PictureKind::Frame, 10}; // no such picture here
    // Three of the four entries share the KxNxN source, and the board is asked for at two sizes.
    const std::vector<Tarvo::WantedPicture> wanted = {
        {kBoard, kBoardSize}, {kBoard, {1200, 480}}, {key, {55, 111}}, {frame, {720, 132}}};
    enum class Cache { Empty, Filled, Damaged };
    // Empty means every picture must be made; Filled means they are read from good cache files;
    // Damaged is like Filled except that the large board's file is cut short, so that one is made
    // again.
    for (const Cache state : {Cache::Empty, Cache::Filled, Cache::Damaged}) {
        SCOPED_TRACE(static_cast<int>(state));
        // The Filled round deletes the PNG, so it is saved again before the next round.
        if (!QFile::exists(dir.path() + "/KxNxN.png")) bandedKeyboard().save(dir.path() + "/KxNxN.png");
        Tarvo::Resources::setFolder(dir.path()); // nothing decoded, made or got ahead
        const Tarvo::SourceStamp stamp = Tarvo::stampOf(dir.path() + "/KxNxN.png");
        QDir(cache).removeRecursively();
        if (state != Cache::Empty) {
            ASSERT_TRUE(QDir().mkpath(cache));
            for (const auto& w : wanted) {
                // The frame has no source here, so no file is written for it.
                if (w.id.source != "KxNxN") continue;
                ASSERT_TRUE(Tarvo::writePictureFile(cache + '/' + Tarvo::pictureFileName(w.id, w.device),
                                                    Tarvo::makePicture(w.id, keyboard, w.device), stamp));
            }
        }
        // The last size asked for of a picture is the one the rest writes.
        const QSize large(1200, 480);
        const QString largeFile = cache + '/' + Tarvo::pictureFileName(kBoard, large);
        // Cut by 100 bytes. The rest later writes this size, since it was the last size of the
        // board asked for.
        if (state == Cache::Damaged) rewrite(largeFile, [](QByteArray& b) { b.chop(100); });
        Tarvo::prepareDrawnPictures(wanted);
        // Got ahead, the cache and the keyboard can go: what was got is what the paint gets.
        if (state == Cache::Filled) {
            QDir(cache).removeRecursively();
            QFile::remove(dir.path() + "/KxNxN.png");
        }
        for (const auto& w : wanted) {
            if (w.id.source != "KxNxN") continue;
            // Both sides are compared in one format, so only the pixels decide.
            EXPECT_EQ(
                Tarvo::drawnPicture(w.id, w.device).convertToFormat(QImage::Format_ARGB32_Premultiplied),
                Tarvo::makePicture(w.id, keyboard, w.device))
                << Tarvo::pictureFileName(w.id, w.device).toStdString();
        }
        QStringList reported;
        Tarvo::Resources::setMissingReport([&](const QStringList& names) { reported += names; });
        // The frame has no picture, so it comes back null and its name is reported through the
        // event loop.
        EXPECT_TRUE(Tarvo::drawnPicture(frame, {720, 132}).isNull());
        QCoreApplication::processEvents();
        EXPECT_EQ(reported, QStringList{"DspFrm"});
        // Cleared so that the callback, which refers to this round's local list, is not called
        // after that list is gone.
        Tarvo::Resources::setMissingReport(nullptr);
        if (state == Cache::Damaged) {
            ASSERT_TRUE(clock.rest());
            // The large board now reads back as made from the keyboard.
            EXPECT_EQ(Tarvo::readPictureFile(largeFile, large, stamp),
                      Tarvo::makePicture(kBoard, keyboard, large))
                << "the cache mended";
        }
    }
}

TEST_F(DrawnPictures, a_cache_file_without_its_picture_is_not_used) {
    // Made once, so a picture exists at this size before its PNG is removed.
    ASSERT_EQ(Tarvo::drawnPicture(kBoard, kBoardSize), expected);
    QStringList reported;
    Tarvo::Resources::setMissingReport([&](const QStringList& names) { reported += names; });
    QFile::remove(dir.path() + "/KxNxN.png");
    // Drops held pictures after the PNG is gone, so the board is not handed out and its source is
    // reported missing.
    Tarvo::Resources::setFolder(dir.path());
    EXPECT_TRUE(Tarvo::drawnPicture(kBoard, kBoardSize).isNull());
    QCoreApplication::processEvents();
    EXPECT_EQ(reported, QStringList{"KxNxN"});
}

// Asked at a size it cannot be made at, the picture is named as one that cannot be read is.
TEST_F(DrawnPictures, a_picture_that_cannot_be_made_is_reported_missing) {
    QStringList reported;
    Tarvo::Resources::setMissingReport([&](const QStringList& names) { reported += names; });
    // A Full picture at 10 by 10 cannot be made, and it is reported under its source name.
    EXPECT_TRUE(Tarvo::drawnPicture({"KxNxN", Tarvo::PictureKind::Full}, {10, 10}).isNull());
    QCoreApplication::processEvents();
    EXPECT_EQ(reported, QStringList{"KxNxN"});
    Tarvo::Resources::setMissingReport(nullptr);
}

TEST(FacePictures, the_generator_wrote_every_picture_of_the_default_scale_as_the_face_makes_it) {
    const QString built = TarvoTest::generatedResources();
    // Every picture that facePicturesAt(0.3) lists must have a built file under drawn/ that reads
    // back under its source PNG's stamp.
    for (const Tarvo::SizedPicture& p : Tarvo::facePicturesAt(0.3)) {
        const QString source =
            built + '/' + QString::fromUtf8(p.id.source.data(), p.id.source.size()) + ".png";
        const QImage written = Tarvo::readPictureFile(
            built + "/drawn/" + Tarvo::pictureFileName(p.id, p.device), p.device, Tarvo::stampOf(source));
        ASSERT_FALSE(written.isNull()) << Tarvo::pictureFileName(p.id, p.device).toStdString();
    }
    // One of each kind, made again here from the decoded picture.
    const QImage board = QImage(built + "/KxNxN.png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Only these two ids, the board and the key, are compared pixel for pixel with makePicture.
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

// The ready-made pictures beside the resources: the editor's keyboard as it is, the full-size
// keyboard as runs. A damaged one is passed over and the picture made from the PNG.
TEST_F(DrawnPictures, a_damaged_ready_made_picture_is_passed_over_and_made_from_the_png) {
    const QImage png = QImage(dir.path() + "/KxNxN.png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const Tarvo::PictureId editor{"KxNxN", Tarvo::PictureKind::Editor};
    const QImage expectedEditor = Tarvo::makePicture(editor, png, Tarvo::kEditorPictureSize);
    const Tarvo::SourceStamp stamp = Tarvo::stampOf(dir.path() + "/KxNxN.png");
    // The ready-made files sit in the resource folder's drawn subfolder, not in the cache.
    const QString editorFile =
        dir.path() + "/drawn/" + Tarvo::pictureFileName(editor, Tarvo::kEditorPictureSize);
    const QString fullFile =
        dir.path() + "/drawn/" + Tarvo::pictureFileName({"KxNxN", Tarvo::PictureKind::Full}, png.size());
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/drawn"));
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        ASSERT_TRUE(Tarvo::writePictureFile(editorFile, expectedEditor, stamp));
        // The full-size picture is stored as runs, and it must read back equal to the PNG before
        // it is damaged.
        ASSERT_TRUE(Tarvo::writePictureFile(fullFile, png, stamp, Tarvo::PictureEncoding::Runs));
        ASSERT_EQ(Tarvo::readPictureFile(fullFile, png.size(), stamp), png);
        rewrite(editorFile, d.apply);
        rewrite(fullFile, d.apply);
        EXPECT_TRUE(Tarvo::readPictureFile(editorFile, Tarvo::kEditorPictureSize, stamp).isNull());
        EXPECT_TRUE(Tarvo::readPictureFile(fullFile, png.size(), stamp).isNull());
        Tarvo::Resources::setFolder(dir.path());
        // With its ready-made file unreadable, the full picture comes from decoding the PNG.
        EXPECT_EQ(Tarvo::Resources::load("KxNxN"), png);
        EXPECT_EQ(Tarvo::drawnPicture(editor, Tarvo::kEditorPictureSize), expectedEditor);
        // Clears any cache written this round, so the next damage starts fresh.
        QDir(cache).removeRecursively();
    }
}

// Runs whose checksum holds but which fill more or fewer pixels than the header says.
TEST_F(DrawnPictures, runs_that_do_not_fill_the_picture_exactly_are_refused) {
    const QImage png = QImage(dir.path() + "/KxNxN.png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const Tarvo::SourceStamp stamp = Tarvo::stampOf(dir.path() + "/KxNxN.png");
    const Tarvo::PictureId full{"KxNxN", Tarvo::PictureKind::Full};
    const QString written = dir.path() + '/' + Tarvo::pictureFileName(full, png.size());
    ASSERT_TRUE(Tarvo::writePictureFile(written, png, stamp, Tarvo::PictureEncoding::Runs));
    // 959 rows fall 2400 pixels short of the 2,304,000 that the runs fill, and 961 rows are 2400
    // over.
    for (const int height : {959, 961}) {
        SCOPED_TRACE(height);
        const QSize claimed(2400, height);
        const QString path = dir.path() + '/' + Tarvo::pictureFileName(full, claimed);
        ASSERT_TRUE(QFile::copy(written, path));
        rewrite(path, [&](QByteArray& b) {
            // Writes the claimed height as four bytes at byte 12 and the matching file name from
            // byte 40, so header and name agree with the claimed size and only the pixel count is
            // wrong.
            std::memcpy(b.data() + 12, &height, 4);
            const QByteArray name = Tarvo::pictureFileName(full, claimed).toUtf8();
            std::memcpy(b.data() + 40, name.constData(), static_cast<std::size_t>(name.size()));
        });
        EXPECT_TRUE(Tarvo::readPictureFile(path, claimed, stamp).isNull());
    }
}

// Pixel for pixel what the program would make from the PNGs: the editor's keyboard, the
// keyboards and frame at their own size, and the unshifted pictures of the View menu's sizes.
TEST(FacePictures, the_generator_wrote_the_editor_full_size_and_view_size_pictures_as_made_from_the_pngs) {
    const QString built = TarvoTest::generatedResources();
    std::vector<Tarvo::SizedPicture> pictures = Tarvo::fullSizePictures();
    // Seven full-size pictures are expected before the editor and View-size pictures are added.
    EXPECT_EQ(pictures.size(), 7u);
    pictures.push_back({{"KxNxN", Tarvo::PictureKind::Editor}, Tarvo::kEditorPictureSize});
    for (const double scale : {Tarvo::kSmallScale, Tarvo::kMediumScale, Tarvo::kLargeScale})
        for (const Tarvo::SizedPicture& p : Tarvo::unshiftedFacePicturesAt(scale)) pictures.push_back(p);
    // Each source PNG is decoded once and reused for its other pictures.
    std::map<std::string_view, QImage> pngs;
    for (const Tarvo::SizedPicture& p : pictures) {
        const QString name = Tarvo::pictureFileName(p.id, p.device);
        SCOPED_TRACE(name.toStdString());
        const QString source =
            built + '/' + QString::fromUtf8(p.id.source.data(), p.id.source.size()) + ".png";
        QImage& png = pngs[p.id.source];
        if (png.isNull()) png = QImage(source).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage written =
            Tarvo::readPictureFile(built + "/drawn/" + name, p.device, Tarvo::stampOf(source));
        ASSERT_FALSE(written.isNull());
        // ASSERT stops at the first picture that differs.
        ASSERT_EQ(written, Tarvo::makePicture(p.id, png, p.device));
    }
}

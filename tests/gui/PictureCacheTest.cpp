// The face's picture cache: only the size the face rests at is written, the folder stays
// under its bound with the least recently used pictures out first, and whatever else sits
// at a picture's name is drawn past, replaced, and never opened or followed.
#include "engine/KeyTable.h"
#include "engine/Settings_Vars.h"
#include "face/DisplayPanel.h"
#include "face/DrawnPictures.h"
#include "face/FacePictures.h"
#include "face/PictureCache.h"
#include "face/Resources.h"
#include "tests/gui/support/FifoWatchdog.h"
#include "tests/gui/support/FaceFixture.h"
#include "tests/gui/support/RestClock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <stop_token>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Tarvo::PictureId;
using Tarvo::PictureKind;

using Names = std::set<std::string>;

Names namesOf(const QStringList& list) {
    Names names;
    for (const QString& n : list) names.insert(n.toStdString());
    return names;
}

Names picturesIn(const QString& folder) {
    return namesOf(QDir(folder).entryList({QStringLiteral("*.pic")}, QDir::Files));
}

qint64 bytesIn(const QString& folder) {
    qint64 total = 0;
    for (const QFileInfo& f : QDir(folder).entryInfoList({QStringLiteral("*.pic")}, QDir::Files))
        total += f.size();
    return total;
}

// The names of the pictures the face shows at scale in its factory state: the plain
// keyboard, its 39 keys and the display frame.
Names factoryPicturesAt(double scale) {
    Names names;
    for (const Tarvo::SizedPicture& p : Tarvo::facePicturesAt(scale)) {
        const bool plain =
            p.id.source == "KxNxN" && (p.id.kind == PictureKind::Board || p.id.kind == PictureKind::Key);
        const bool frame = p.id.kind == PictureKind::Frame && p.id.item == Settings_Vars::nDigits;
        if (plain || frame) names.insert(Tarvo::pictureFileName(p.id, p.device).toStdString());
    }
    return names;
}

void setUsed(const QString& path, std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// A face on the colour-coded test keyboards, its cache folder empty and the rest on a
// clock the test moves.
class FaceCache : public FaceTest::FaceFixture {
protected:
    void SetUp() override {
        FaceFixture::SetUp();
        // What the fixture laid out is drawn and written, then cleared away with the rest.
        shot();
        clock.rest();
        cache = Tarvo::drawnPictureCache();
        QDir(cache).removeRecursively();
    }
    void TearDown() override {
        FaceFixture::TearDown();
        QDir(cache).removeRecursively();
    }
    // The face as drawn at scale after a start: every picture asked for afresh.
    QImage startAt(double scale) {
        Tarvo::Resources::setFolder(dir.path());
        layout(scale);
        return shot();
    }

    TarvoTest::ControlledRestClock clock;
    QString cache;
};

} // namespace

TEST_F(FaceCache, only_the_size_the_face_rests_at_is_written) {
    for (const double passed : {0.41, 0.47, 0.53}) {
        layout(passed);
        shot();
        clock.advance(Tarvo::kRestMs / 4);
    }
    layout(0.6);
    const QImage drawn = shot();
    clock.advance(Tarvo::kRestMs - 1);
    EXPECT_FALSE(Tarvo::restDrawnPictures());
    EXPECT_TRUE(picturesIn(cache).empty()) << "nothing written before the rest";
    clock.advance(1);
    ASSERT_TRUE(Tarvo::restDrawnPictures());
    EXPECT_EQ(picturesIn(cache), factoryPicturesAt(0.6));
    EXPECT_TRUE(startAt(0.6) == drawn) << "a later start at that size draws the same";
}

TEST_F(FaceCache, the_rest_keeps_the_cache_under_its_bound_keeping_what_it_just_wrote) {
    // Twenty 4 MiB pictures used a day ago, the oldest first (sparse: no disk is filled).
    ASSERT_TRUE(QDir().mkpath(cache));
    const std::time_t dayAgo = std::time(nullptr) - 24 * 3600;
    for (int i = 0; i < 20; ++i) {
        const QString path = QStringLiteral("%1/KxNxN-key0-%2x1.pic").arg(cache).arg(100 + i);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(4 * 1024 * 1024));
        file.close();
        setUsed(path, dayAgo + i);
    }
    layout(0.6);
    shot();
    ASSERT_TRUE(clock.rest());
    EXPECT_LE(bytesIn(cache), Tarvo::kPictureCacheBound);
    const Names kept = picturesIn(cache);
    const Names written = factoryPicturesAt(0.6);
    EXPECT_TRUE(std::includes(kept.begin(), kept.end(), written.begin(), written.end()));
    EXPECT_FALSE(kept.contains("KxNxN-key0-100x1.pic")) << "the oldest went first";
    EXPECT_TRUE(kept.contains("KxNxN-key0-119x1.pic")) << "the newest stays";
}

// Four pictures used in turn; reading the first again makes it the latest used, so a
// bound of two pictures keeps it and the last, and removes the two between. Files that
// are no picture of ours stay, and a write a crash cut short goes.
TEST(PictureCacheBound, the_pictures_used_longest_ago_go_first) {
    QTemporaryDir folder;
    QImage picture(10, 10, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::darkCyan);
    const Tarvo::SourceStamp stamp{1234, 5678};
    const std::time_t hourAgo = std::time(nullptr) - 3600;
    const QStringList names = {"KxNxN-key0-10x10.pic", "KxNxN-key1-10x10.pic", "KxNxN-key2-10x10.pic",
                               "KxNxN-key3-10x10.pic"};
    for (int i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(Tarvo::writeCachedPicture(folder.path(), names[i], picture, stamp));
        setUsed(folder.filePath(names[i]), hourAgo + i);
    }
    const qint64 one = QFileInfo(folder.filePath(names[0])).size();
    ASSERT_FALSE(Tarvo::readCachedPicture(folder.path(), names[0], picture.size(), stamp).isNull());
    QFile other(folder.filePath("notes.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly) && other.write("kept") == 4);
    other.close();
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath("odd.pic")).constData(), 0600), 0);
    const QString cutShort = folder.filePath(".KxNxN-key5-10x10.pic.Ab12Cd");
    QFile::copy(folder.filePath(names[3]), cutShort);
    setUsed(cutShort, hourAgo);

    Tarvo::trimPictureCache(folder.path(), 2 * one);
    const QStringList left =
        QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(QSet<QString>(left.begin(), left.end()),
              (QSet<QString>{names[0], names[3], "notes.txt", "odd.pic"}));
}

namespace {

enum class Odd { Fifo, Socket, Directory, LinkToFile, LinkToDevice, Swapped, Truncated };

struct OddRow {
    const char* name;
    Odd odd;
};

constexpr OddRow kOddRows[] = {
    {"fifo", Odd::Fifo},
    {"socket", Odd::Socket},
    {"directory", Odd::Directory},
    {"link_to_a_file", Odd::LinkToFile},
    {"link_to_a_device", Odd::LinkToDevice},
    {"another_key_s_file", Odd::Swapped},
    {"cut_short", Odd::Truncated},
};

bool makeSocket(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (native.size() >= qsizetype(sizeof address.sun_path)) return false;
    std::memcpy(address.sun_path, native.constData(), static_cast<std::size_t>(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);
    return bound;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry of a folder with its type, size, time and (for a file) its content's hash.
std::vector<std::string> snapshot(const QString& folder) {
    std::vector<std::string> entries;
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        struct stat info {};
        const QString path = folder + '/' + name;
        ::lstat(QFile::encodeName(path).constData(), &info);
        const QByteArray hash =
            S_ISREG(info.st_mode)
                ? QCryptographicHash::hash(contentOf(path), QCryptographicHash::Sha256).toHex()
                : QByteArray();
        entries.push_back(QStringLiteral("%1 mode %2 size %3 time %4.%5 %6")
                              .arg(name)
                              .arg(info.st_mode, 0, 8)
                              .arg(info.st_size)
                              .arg(info.st_mtim.tv_sec)
                              .arg(info.st_mtim.tv_nsec)
                              .arg(QString::fromLatin1(hash))
                              .toStdString());
    }
    return entries;
}

} // namespace

// Each odd entry at the name of key 0's picture, planted in a cache that holds every
// picture of the size: a start draws what a start on an empty cache draws, without
// waiting; the rest puts a good file in the entry's place (a directory stays), and no
// file outside the cache changes, the link's target and the device node least of all.
TEST_F(FaceCache, an_odd_entry_at_a_picture_s_name_is_drawn_past_and_replaced_never_followed) {
    constexpr double kScale = 0.6;
    const QImage clean = startAt(kScale);
    ASSERT_TRUE(clock.rest());
    const auto keyFile = [](int index) {
        const Tarvo::KeyRow& k = Tarvo::kKeyTable[static_cast<std::size_t>(index)];
        const QSize size = Tarvo::scaledRect({k.oX, k.oY, k.oW, k.oH}, kScale).size();
        return std::pair{Tarvo::pictureFileName({"KxNxN", PictureKind::Key, index}, size), size};
    };
    const auto [name0, size0] = keyFile(0);
    const auto [name1, size1] = keyFile(1);
    ASSERT_EQ(size0, size1) << "a swapped file must fit, or the size alone would find it out";
    const QString key0 = cache + '/' + name0;
    const QByteArray good0 = contentOf(key0);
    const QByteArray good1 = contentOf(cache + '/' + name1);
    ASSERT_FALSE(good0.isEmpty());
    ASSERT_NE(good0.mid(104), good1.mid(104)) << "the two keys' pixels differ";

    for (const OddRow& row : kOddRows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir outside;
        const QString precious = outside.filePath("precious.txt");
        const QString node = outside.filePath("zero");
        {
            QFile file(precious);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("not a picture\n") == 14);
        }
        ASSERT_EQ(::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 5)), 0);
        if (QFileInfo(key0).isDir()) QDir().rmdir(key0);
        else QFile::remove(key0);
        const QByteArray native = QFile::encodeName(key0);
        bool planted = false;
        switch (row.odd) {
        case Odd::Fifo: planted = ::mkfifo(native.constData(), 0600) == 0; break;
        case Odd::Socket: planted = makeSocket(key0); break;
        case Odd::Directory: planted = QDir().mkdir(key0); break;
        case Odd::LinkToFile: planted = QFile::link(precious, key0); break;
        case Odd::LinkToDevice: planted = QFile::link(node, key0); break;
        case Odd::Swapped: {
            QFile file(key0);
            planted = file.open(QIODevice::WriteOnly) && file.write(good1) == good1.size();
            break;
        }
        case Odd::Truncated: {
            QFile file(key0);
            planted = file.open(QIODevice::WriteOnly) && file.write(good0.left(good0.size() / 2)) > 0;
            break;
        }
        }
        ASSERT_TRUE(planted);
        const auto outsideBefore = snapshot(outside.path());
        const auto resourcesBefore = snapshot(dir.path());

        QImage drawn;
        {
            const TarvoTest::FifoWatchdog watchdog(key0);
            drawn = startAt(kScale);
            EXPECT_FALSE(watchdog.fired()) << "the first paint waited on the cache";
        }
        EXPECT_TRUE(drawn == clean) << "the face differs from a start on an empty cache";
        ASSERT_TRUE(clock.rest());

        EXPECT_EQ(snapshot(outside.path()), outsideBefore);
        EXPECT_EQ(snapshot(dir.path()), resourcesBefore);
        struct stat info {};
        ASSERT_EQ(::lstat(native.constData(), &info), 0);
        if (row.odd == Odd::Directory) {
            EXPECT_TRUE(S_ISDIR(info.st_mode));
        } else {
            EXPECT_TRUE(S_ISREG(info.st_mode));
            EXPECT_EQ(contentOf(key0), good0) << "the good picture written in its place";
        }
        EXPECT_TRUE(startAt(kScale) == clean) << "and from the mended cache";
        ASSERT_TRUE(clock.rest());
    }
}

// A full or failing disk: every failure the writer can meet (a short write,
// ENOSPC at each step, EIO on fsync, a refused rename) leaves the old file
// byte for byte, the quit shows that file's box and still writes the others.
// The calls fail through a fake layer; a real full tmpfs checks the same where
// the machine lets the test mount one.
#include "app/App.h"
#include "app/StateFiles.h"
#include "common/FileCalls.h"
#include "common/ReplaceFile.h"
#include "common/TextFiles.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "tape/TapeContainer.h"
#include "tests/gui/support/ShellTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace C = Calculator;
namespace S = Settings_Vars;
using TarvoTest::FakeShell;

enum class Fault {
    None,
    ShortWrites,           // every write takes a few bytes: the writer goes on
    NoSpaceOnCreate,       // the temporary file cannot be made
    ShortWriteThenNoSpace, // part of the bytes, then ENOSPC
    NoSpaceOnWrite,        // ENOSPC at the first write
    NoSpaceOnFsync,        // a network file system reports ENOSPC at fsync
    IoErrorOnFsync,        // the disk fails as the data reaches it
    NoSpaceOnClose,        // or at close
    RenameRefused,
};

// Real calls, but the one chosen fails for the temporary files of one name.
class FailingCalls final : public Tarvo::FileCalls {
public:
    FailingCalls(Fault fault, QString victim) : fault_(fault), victim_(std::move(victim)) {
        before_ = Tarvo::installFileCalls(this);
    }
    ~FailingCalls() override { Tarvo::installFileCalls(before_); }

    int createNew(const char* path, mode_t mode) override {
        created.push_back(QFile::decodeName(path));
        if (hits(path) && fault_ == Fault::NoSpaceOnCreate) return failWith(ENOSPC);
        const int fd = FileCalls::createNew(path, mode);
        if (hits(path)) victimFd_ = fd;
        return fd;
    }
    ssize_t write(int fd, const void* data, std::size_t size) override {
        if (fd == victimFd_) {
            ++writes_;
            switch (fault_) {
            case Fault::ShortWrites: size = std::min<std::size_t>(size, 7); break;
            case Fault::ShortWriteThenNoSpace:
                if (writes_ > 1) return failWith(ENOSPC);
                size = std::min<std::size_t>(size, 3);
                break;
            case Fault::NoSpaceOnWrite: return failWith(ENOSPC);
            default: break;
            }
        }
        return FileCalls::write(fd, data, size);
    }
    int fsync(int fd) override {
        if (fd == victimFd_ && fault_ == Fault::NoSpaceOnFsync) return failWith(ENOSPC);
        if (fd == victimFd_ && fault_ == Fault::IoErrorOnFsync) return failWith(EIO);
        return FileCalls::fsync(fd);
    }
    int close(int fd) override {
        const int closed = FileCalls::close(fd);
        if (fd != victimFd_) return closed;
        victimFd_ = -1;
        return fault_ == Fault::NoSpaceOnClose ? failWith(ENOSPC) : closed;
    }
    int rename(const char* from, const char* to, unsigned flags) override {
        if (hits(from) && fault_ == Fault::RenameRefused) return failWith(EIO);
        return FileCalls::rename(from, to, flags);
    }

    QStringList created;

private:
    bool hits(const char* path) const {
        return Tarvo::isTemporaryFileName(QFileInfo(QFile::decodeName(path)).fileName(), victim_);
    }
    static int failWith(int code) {
        errno = code;
        return -1;
    }

    Fault fault_;
    QString victim_;
    int victimFd_ = -1;
    int writes_ = 0;
    Tarvo::FileCalls* before_ = nullptr;
};

struct FaultRow {
    const char* name;
    Fault fault;
    int reason; // the errno the writer gives back
};

// clang-format off
constexpr FaultRow kFaults[] = {
    {"no_space_on_create",         Fault::NoSpaceOnCreate,       ENOSPC},
    {"short_write_then_no_space",  Fault::ShortWriteThenNoSpace, ENOSPC},
    {"no_space_on_write",          Fault::NoSpaceOnWrite,        ENOSPC},
    {"no_space_on_fsync",          Fault::NoSpaceOnFsync,        ENOSPC},
    {"io_error_on_fsync",          Fault::IoErrorOnFsync,        EIO},
    {"no_space_on_close",          Fault::NoSpaceOnClose,        ENOSPC},
    {"rename_refused",             Fault::RenameRefused,         EIO},
};
// clang-format on

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

TEST(SafeWriter, every_failure_leaves_the_old_bytes_gives_the_reason_and_no_temporary) {
    const QByteArray old = "{\"old\":true}\n";
    const QByteArray fresh(20000, 'n'); // several writes' worth
    for (const FaultRow& row : kFaults) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("Memory.txt");
        ASSERT_TRUE(Tarvo::writeTextFile(path, old));
        QString error;
        {
            FailingCalls calls(row.fault, "Memory.txt");
            EXPECT_FALSE(Tarvo::writeTextFile(path, fresh, &error));
        }
        EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(row.reason)));
        EXPECT_EQ(readAll(path), old);
        EXPECT_EQ(filesIn(dir.path()), QStringList{"Memory.txt"});
    }
}

TEST(SafeWriter, short_writes_are_carried_on_and_the_temporary_is_named_as_the_start_expects) {
    QTemporaryDir dir;
    const QString path = dir.filePath("PaperData.txt");
    ASSERT_TRUE(Tarvo::writeTextFile(path, "old"));
    QByteArray fresh;
    for (int i = 0; i < 500; ++i) fresh += QByteArray::number(i) + "\tRow\n";
    FailingCalls calls(Fault::ShortWrites, "PaperData.txt");
    EXPECT_TRUE(Tarvo::writeTextFile(path, fresh));
    EXPECT_EQ(readAll(path), fresh);
    EXPECT_EQ(filesIn(dir.path()), QStringList{"PaperData.txt"});
    // The writer never opens the file itself: only a temporary beside it.
    ASSERT_EQ(calls.created.size(), 1);
    EXPECT_EQ(QFileInfo(calls.created[0]).absolutePath(), QFileInfo(path).absolutePath());
    EXPECT_TRUE(Tarvo::isTemporaryFileName(QFileInfo(calls.created[0]).fileName(), u"PaperData.txt"));
}

TEST(SafeWriter, temporary_names_are_told_from_other_files) {
    struct Row {
        const char16_t* file;
        bool ours;
    };
    // clang-format off
    const Row table[] = {
        {u"Memory.txt.aB3xY9",                true},
        {u"Memory.txt.000000",                true},
        {u"Memory.txt",                       false},
        {u"Memory.txt.aB3xY",                 false},
        {u"Memory.txt.aB3xY9z",               false},
        {u"Memory.txt-aB3xY9",                false},
        {u"Memory.txt.aB3x-9",                false},
        {u"Memory.txt.aB3x\u00e99",           false},
        {u"Memory.txt.bad-20261214-153000",   false},
        {u"Settings.txt.aB3xY9",              false},
        {u"xMemory.txt.aB3xY9",               false},
    };
    // clang-format on
    for (const Row& row : table) {
        SCOPED_TRACE(QString::fromUtf16(row.file).toStdString());
        EXPECT_EQ(Tarvo::isTemporaryFileName(QString::fromUtf16(row.file), u"Memory.txt"), row.ours);
    }
}

TEST(SafeWriter, a_link_to_a_file_stays_a_link_and_the_file_keeps_its_rights) {
    QTemporaryDir dir;
    const QString real = dir.filePath("kept/Settings.txt");
    const QString link = dir.filePath("Settings.txt");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("kept")));
    ASSERT_TRUE(Tarvo::writeTextFile(real, "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(Tarvo::writeTextFile(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(real), "new");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// The three files the quit writes, with the box each shows when it cannot.
struct QuitFile {
    const char* name;
    const char* box;
};

constexpr QuitFile kQuitFiles[] = {
    {"Settings.txt", "Error Saving 'Settings'"},
    {"Memory.txt", "Error Saving 'Memory'"},
    {"PaperData.txt", "Error Saving Paper Tape content"},
};

class FullDisk : public TarvoTest::ShellTest {
protected:
    // Old files a start reads; the state then changes so that each file's text
    // at quit differs from its old bytes.
    void startOverOldFiles() {
        writeFile(supportFile("Settings.txt"), kOldSettings);
        writeFile(supportFile("Memory.txt"), kOldMemory);
        writeFile(supportFile("PaperData.txt"), kOldTape);
        Tarvo::runStartUp();
        C::Stk[1] = 18.0;
        S::nDecs = 4;
        TapeContainer::getInstance()->PrintKey("+", "18.0000");
    }
    QByteArray oldBytes(const QString& name) const {
        return name == "Settings.txt" ? kOldSettings : name == "Memory.txt" ? kOldMemory : kOldTape;
    }

    static inline const QByteArray kOldSettings = "{\"DECS\":3}";
    static inline const QByteArray kOldMemory = "{\"TYPE\":\"MEMORY\",\"Stk-X\":9.0}";
    static inline const QByteArray kOldTape = "9\t9.000\n";
};

TEST_F(FullDisk, the_file_that_fails_keeps_its_bytes_and_shows_its_box_and_the_others_are_written) {
    for (const QuitFile& file : kQuitFiles) {
        for (const FaultRow& row : kFaults) {
            SCOPED_TRACE(std::string(file.name) + " " + row.name);
            startOverOldFiles();
            shell.boxes.clear();
            {
                FailingCalls calls(row.fault, file.name);
                Tarvo::runQuitRoad();
            }
            EXPECT_EQ(shell.boxes, (std::vector<FakeShell::Box>{{FakeShell::Box::Kind::Plain, file.box}}));
            for (const QuitFile& other : kQuitFiles) {
                const QByteArray now = readFile(supportFile(other.name));
                if (&other == &file) EXPECT_EQ(now, oldBytes(other.name)) << other.name;
                else EXPECT_NE(now, oldBytes(other.name)) << other.name;
            }
            EXPECT_EQ(filesIn(supportFolder()), (QStringList{"Memory.txt", "PaperData.txt", "Settings.txt"}));
        }
    }
}

// The same on a real file system that is full: a small tmpfs over the support
// folder. Mounting needs root (as CI runs); elsewhere the test skips.
class RealFullDisk : public FullDisk {
protected:
    void TearDown() override {
        if (mounted) ::umount2(QFile::encodeName(supportFolder()).constData(), MNT_DETACH);
        FullDisk::TearDown();
    }
    bool mountSmallDisk() {
        QDir().mkpath(supportFolder());
        mounted =
            ::mount("tmpfs", QFile::encodeName(supportFolder()).constData(), "tmpfs", 0, "size=64k") == 0;
        return mounted;
    }
    // Takes every free byte, in pages and then in single bytes.
    void fill() {
        QFile filler(supportFile("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray page(4096, 'f');
        while (filler.write(page) == page.size()) {
        }
        while (filler.write("f", 1) == 1) {
        }
    }
    bool mounted = false;
};

TEST_F(RealFullDisk, a_full_tmpfs_keeps_all_three_files_and_shows_three_boxes) {
    if (!mountSmallDisk()) GTEST_SKIP() << "no tmpfs mount here: " << std::strerror(errno);
    // A tape of a few pages, as a real one is, so that its write would be cut mid-row.
    QByteArray tape;
    for (int i = 0; tape.size() < 12000; ++i) tape += QByteArray::number(i) + "\tRow of the tape\n";
    writeFile(supportFile("Settings.txt"), kOldSettings);
    writeFile(supportFile("Memory.txt"), kOldMemory);
    writeFile(supportFile("PaperData.txt"), tape);
    Tarvo::runStartUp();
    C::Stk[1] = 18.0;
    S::nDecs = 4;
    TapeContainer::getInstance()->PrintKey("+", "18.0000");
    fill();
    Tarvo::runQuitRoad();
    ASSERT_EQ(shell.boxes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(shell.boxes[i].text, kQuitFiles[i].box);
    EXPECT_EQ(readFile(supportFile("Settings.txt")), kOldSettings);
    EXPECT_EQ(readFile(supportFile("Memory.txt")), kOldMemory);
    EXPECT_EQ(readFile(supportFile("PaperData.txt")), tape);
    EXPECT_EQ(filesIn(supportFolder()),
              (QStringList{"Memory.txt", "PaperData.txt", "Settings.txt", "filler"}));

    // Space again: the next quit writes them all.
    ASSERT_TRUE(QFile::remove(supportFile("filler")));
    shell.boxes.clear();
    Tarvo::runStartUp();
    EXPECT_EQ(S::nDecs, 3);
    C::Stk[1] = 18.0;
    Tarvo::runQuitRoad();
    EXPECT_TRUE(shell.boxes.empty());
    EXPECT_TRUE(readFile(supportFile("Memory.txt")).contains("\"Stk-X\":18.0"));
}

} // namespace

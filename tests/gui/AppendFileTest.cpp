/*
 * Drives Tarvo::appendLines in a temporary folder with a 40-byte cap and compares the bytes left
 * on disk. Table rows trace how the newest lines are kept once the cap is passed, and how a
 * folder, FIFO or device at the path is refused. Other rows check that a link is taken exactly as
 * Tarvo::writeTextFile takes it, and that a write stopped by a lowered file size limit leaves the
 * old bytes. The fixture's read() gives "<missing>" when the file cannot be opened, so absence
 * compares like content.
 */
#include "common/AppendFile.h"
#include "common/TextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class AppendFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString path(const QString& name = "archive.txt") const { return QDir(folder.path()).filePath(name); }
    void write(const QByteArray& bytes) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // A failed open reads as "<missing>", the marker the tables use for no file.
    QByteArray read(const QString& name = "archive.txt") const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir folder;
};

// Ten bytes a line, so the cases below count in lines.
QByteArray lines(int first, int last) {
    QByteArray out;
    // lines(3, 4) is "line-0003\nline-0004\n", 20 bytes, with each number padded to four digits.
    for (int i = first; i <= last; ++i)
        out += QByteArray("line-") + QByteArray::number(i).rightJustified(4, '0') + "\n";
    return out;
}

TEST_F(AppendFile, adds_lines_after_what_the_file_holds_and_keeps_its_newest_lines_under_the_cap) {
    // Cap 40: an append over it keeps the newest lines that fit in 30.
    struct Row {
        const char* name;
        QByteArray old; // "<missing>": no file
        QByteArray added;
        QByteArray after;
    };
    const Row table[] = {
        {"made_when_missing", "<missing>", lines(1, 1), lines(1, 1)},
        {"after_the_old_lines", lines(1, 2), lines(3, 3), lines(1, 3)},
        {"up_to_the_cap_itself", lines(1, 3), lines(4, 4), lines(1, 4)},
        {"over_the_cap_by_one_line", lines(1, 4), lines(5, 5), lines(3, 5)},
        {"cut_at_a_line_end_not_mid_line", QByteArray(25, 'a') + "\nbb\n", QByteArray(14, 'c') + "\n",
         "bb\n" + QByteArray(14, 'c') + "\n"},
        {"new_lines_alone_over_the_room", lines(1, 2), lines(3, 6), lines(4, 6)},
        {"a_file_already_far_over", lines(1, 10), lines(11, 11), lines(9, 11)},
        {"an_unended_last_line_is_ended", "line-0001\nline-00", lines(2, 2),
         "line-0001\nline-00\n" + lines(2, 2)},
        {"and_ended_when_cut_too", lines(1, 3) + "line-00", lines(4, 4),
         lines(3, 3) + "line-00\n" + lines(4, 4)},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        // Each row starts without the file, so the first row tests creation.
        QFile::remove(path());
        if (r.old != "<missing>") write(r.old);
        QString error;
        EXPECT_TRUE(Tarvo::appendLines(path(), r.added, 40, &error)) << error.toStdString();
        EXPECT_EQ(read(), r.after);
        EXPECT_LE(read().size(), 40);
    }
    // After all rows the folder holds the archive alone, so no other file is left by the appends.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"archive.txt"});
}

TEST_F(AppendFile, refuses_at_once_whatever_is_not_a_regular_file_and_leaves_it_as_it_is) {
    struct Row {
        const char* name;
        std::function<void(const QString&)> make;
        bool appended;
    };
    // Only the last row creates target.txt, so every refused row reads it as missing.
    const QString target = path("target.txt");
    const Row table[] = {
        {"folder", [](const QString& p) { QDir().mkdir(p); }, false},
        {"fifo", [](const QString& p) { ::mkfifo(QFile::encodeName(p).constData(), 0600); }, false},
        {"link_to_a_fifo",
         [this](const QString& p) {
             ::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600);
             QFile::link(path("fifo"), p);
         },
         false},
        {"link_to_a_device", [](const QString& p) { QFile::link("/dev/null", p); }, false},
        {"link_to_a_regular_file",
         [&](const QString& p) {
             QFile t(target);
             ASSERT_TRUE(t.open(QIODevice::WriteOnly));
             t.write("old\n");
             // The path is a link naming target.txt, which holds "old\n"; the append lands after
             // that in the target, and the link stays a link.
             QFile::link(target, p);
         },
         true},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        r.make(path());
        const QFileInfo before(path());
        QString error;
        EXPECT_EQ(Tarvo::appendLines(path(), "new\n", 40, &error), r.appended);
        // The error is filled exactly when the call refuses.
        EXPECT_EQ(error.isEmpty(), r.appended);
        const QFileInfo after(path());
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(read("target.txt"), r.appended ? QByteArray("old\nnew\n") : QByteArray("<missing>"));
    }
}

// One rule for a link at the path, the state files' writer's: the file the link names is
// written (made when missing, cut in its place), the link stays; a loop is replaced; what is
// not a regular file behind the link is refused and left as it is.
TEST_F(AppendFile, takes_a_link_as_the_state_files_writer_does) {
    struct Row {
        const char* name;
        QByteArray named; // what the named file holds first; "<missing>": none
        std::function<void(const QString& at, const QString& named)> plant;
        bool written;
        QByteArray archived; // what the named file holds after the append; "<missing>": no file
    };
    // QFile::link takes the target first, so this makes a link at `at` naming `to`.
    const auto link = [](const QString& at, const QString& to) { ASSERT_TRUE(QFile::link(to, at)); };
    const Row table[] = {
        {"link_to_a_file", "old\n", link, true, "old\n" + lines(5, 5)},
        {"link_to_a_file_at_its_cap", lines(1, 4), link, true, lines(3, 5)},
        {"chain_of_links", "old\n",
         [&](const QString& at, const QString& to) {
             link(at + ".next", to);
             link(at, at + ".next");
         },
         true, "old\n" + lines(5, 5)},
        {"relative_link", "old\n",
         [](const QString& at, const QString&) {
             // The relative target resolves from the link's own folder to the named file.
             ASSERT_EQ(::symlink("elsewhere/named.txt", QFile::encodeName(at).constData()), 0);
         },
         true, "old\n" + lines(5, 5)},
        {"dangling_link", "<missing>", link, true, lines(5, 5)},
        {"loop_of_links", "<missing>",
         [&](const QString& at, const QString&) {
             // Each link names the other, so no file stands behind the path; both writers still
             // succeed, and no named file appears.
             link(at + ".next", at);
             link(at, at + ".next");
         },
         true, "<missing>"},
        {"link_to_a_folder", "<missing>",
         [&](const QString& at, const QString& to) {
             QDir().mkdir(to);
             link(at, to);
         },
         false, "<missing>"},
        {"link_to_a_fifo", "<missing>",
         [&](const QString& at, const QString& to) {
             ::mkfifo(QFile::encodeName(to).constData(), 0600);
             link(at, to);
         },
         false, "<missing>"},
        {"link_to_a_device", "<missing>", [&](const QString& at, const QString&) { link(at, "/dev/null"); },
         false, "<missing>"},
    };
    // Each row is planted twice, under archive and under state, so the two writers start from the
    // same ground and must end the same.
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        // The same planting before the archive's append and before a state file's write.
        const auto plant = [&](const QString& side) {
            const QString base = path(side);
            QDir(base).removeRecursively();
            QDir().mkpath(base + "/elsewhere");
            const QString named = base + "/elsewhere/named.txt";
            if (r.named != "<missing>") {
                QFile f(named);
                EXPECT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(r.named);
            }
            r.plant(base + "/file.txt", named);
            return base + "/file.txt";
        };
        const QString archive = plant("archive");
        const QString state = plant("state");
        QString error;
        EXPECT_EQ(Tarvo::appendLines(archive, lines(5, 5), 40, &error), r.written) << error.toStdString();
        EXPECT_EQ(Tarvo::writeTextFile(state, lines(5, 5)), r.written);
        EXPECT_EQ(QFileInfo(archive).isSymLink(), QFileInfo(state).isSymLink());
        EXPECT_EQ(QFileInfo(archive).isFile(), QFileInfo(state).isFile());
        // Never opened unless a file: a FIFO would wait for a writer.
        const bool named = QFileInfo(path("archive/elsewhere/named.txt")).isFile();
        EXPECT_EQ(named ? read("archive/elsewhere/named.txt") : QByteArray("<missing>"), r.archived);
        // System entries such as FIFOs count too, so an entry left or removed by one writer alone
        // shows up here.
        EXPECT_EQ(QDir(path("archive")).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot),
                  QDir(path("state")).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot));
    }
}

// Holds the process's file size limit, so a write stops part way as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // With SIGXFSZ ignored, a write past the soft limit fails with an error instead of ending
        // the process; only rlim_cur is lowered.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(AppendFile, a_write_stopped_part_way_leaves_the_file_as_it_was) {
    struct Row {
        const char* name;
        QByteArray old;
        rlim_t limit;
    };
    const Row table[] = {
        {"append_stops_mid_line", lines(1, 2), 25},
        {"cut_stops_in_the_copy", lines(1, 4), 5},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        write(r.old);
        bool appended = true;
        {
            // The block lifts the limit before the checks, and before the next row writes 40
            // bytes, more than either limit allows.
            FileSizeLimit full(r.limit);
            appended = Tarvo::appendLines(path(), lines(5, 5), 40);
        }
        EXPECT_FALSE(appended);
        EXPECT_EQ(read(), r.old);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"archive.txt"});
    }
}

} // namespace

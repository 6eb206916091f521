// Another writer on the support folder, whatever the lock says: a quit never saves over a file
// changed since this calculator read it (its bytes go beside it, a box names the folder), and a
// start's clean-up never removes a temporary a live writer holds.
#include "app/App.h"
#include "app/StateFiles.h"
#include "app/SupportFolder.h"
#include "common/AppendFile.h"
#include "common/FileCalls.h"
#include "common/HandlerGuard.h"
#include "common/ReplaceFile.h"
#include "common/TextFiles.h"
#include "engine/Calculator.h"
#include "engine/Settings_Vars.h"
#include "tape/TapeContainer.h"
#include "tests/gui/support/ShellTest.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using TarvoTest::FakeShell;

// The three files the quit writes, with what the run below puts in each.
struct QuitFile {
    const char* name;
    QByteArray old;
    QByteArray ours; // in what the quit writes
};

const QuitFile kQuitFiles[] = {
    {"Settings.txt", R"({"DECS":3})", R"("DECS":4)"},
    {"Memory.txt", R"({"TYPE":"MEMORY","Stk-X":9.0})", R"("Stk-X":18)"},
    {"PaperData.txt", "9\t9.000\n", "+\t18.0000\n"},
};

// What another program does to a file between this calculator's read and its quit.
enum class Change {
    None,
    Replaced,
    RewrittenInPlace,
    CreatedWhereNone,
    SavedByUsFirst,
    LinkedAndChmodded,
    Touched,
    SameBytesInPlace,
    SameBytesRenamedIn,
    SameSizeOldTimeBack,
};

class OtherWriter : public TarvoTest::ShellTest {
protected:
    void TearDown() override {
        TapeContainer::getInstance()->clearRows();
        ShellTest::TearDown();
    }
    QStringList entries() const { return QDir(supportFolder()).entryList(QDir::Files, QDir::Name); }
    // The one file kept beside name, or empty.
    QString keptBeside(const QString& name) const {
        const QStringList kept = entries().filter(
            QRegularExpression("^" + QRegularExpression::escape(name) + R"(\.kept-\d{8}-\d{6}$)"));
        return kept.size() == 1 ? kept[0] : QString();
    }
    FakeShell::Box keptBox(const QString& name, const QString& kept) const {
        return {FakeShell::Box::Kind::Failure,
                Tarvo::failureText("Not saved over a changed file",
                                   QStringLiteral("'%1' in '%2' was changed by another program since this "
                                                  "calculator read it, so it is left as it is.\rWhat this "
                                                  "calculator had for it is kept beside it as '%3'.\rTo "
                                                  "use them instead, quit the calculator, then rename '%3' "
                                                  "to '%1'.")
                                       .arg(name, QDir::toNativeSeparators(supportFolder()), kept))};
    }
    // Another program's whole new file, renamed over the name.
    void replace(const QString& name, const QByteArray& bytes) {
        writeFile(supportFile("other.tmp"), bytes);
        ASSERT_EQ(::rename(QFile::encodeName(supportFile("other.tmp")).constData(),
                           QFile::encodeName(supportFile(name)).constData()),
                  0);
    }
};

void saveOne(const QString& name) {
    if (name == "Settings.txt") Tarvo::writeStateFile(Tarvo::StateFile::Settings);
    else if (name == "Memory.txt") Tarvo::writeStateFile(Tarvo::StateFile::Memory);
    else TapeContainer::getInstance()->Event_Close();
}

TEST_F(OtherWriter, a_file_changed_since_it_was_read_is_left_and_the_quit_keeps_its_values_beside_it) {
    const struct {
        const char* name;
        Change change;
    } rows[] = {
        {"unchanged", Change::None},
        {"replaced", Change::Replaced},
        {"rewritten in place", Change::RewrittenInPlace},
        {"created where there was none", Change::CreatedWhereNone},
        {"last written by this calculator", Change::SavedByUsFirst},
        {"given a second name by a backup, and new rights", Change::LinkedAndChmodded},
        {"touched", Change::Touched},
        {"the same bytes written again in place", Change::SameBytesInPlace},
        {"the same bytes renamed into place", Change::SameBytesRenamedIn},
        {"rewritten in place at its size, its time put back", Change::SameSizeOldTimeBack},
    };
    const QByteArray theirs = "theirs, longer than any old file here\n";
    for (const auto& row : rows) {
        for (const QuitFile& file : kQuitFiles) {
            SCOPED_TRACE(std::string(row.name) + " " + file.name);
            QDir(supportFolder()).removeRecursively();
            for (const QuitFile& other : kQuitFiles)
                if (row.change != Change::CreatedWhereNone || &other != &file)
                    writeFile(supportFile(other.name), other.old);
            Tarvo::runStartUp();
            Calculator::Stk[1] = 18.0;
            Settings_Vars::nDecs = 4;
            TapeContainer::getInstance()->PrintKey("+", "18.0000"); // the tape reads its file
            shell.boxes.clear();

            const QString path = supportFile(file.name);
            const QByteArray same = readFile(path);
            QByteArray left = theirs; // what the other program leaves in the file
            struct stat was {};
            ::stat(QFile::encodeName(path).constData(), &was);
            switch (row.change) {
            case Change::None: break;
            case Change::Touched:
                ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, 0), 0);
                break;
            case Change::SameBytesInPlace: writeFile(path, same); break;
            case Change::SameBytesRenamedIn: replace(file.name, same); break;
            case Change::SameSizeOldTimeBack: {
                left = same;
                const qsizetype digit = QString::fromLatin1(left).lastIndexOf(QRegularExpression("[0-9]"));
                ASSERT_GE(digit, 0);
                left[digit] = left[digit] == '1' ? '2' : '1';
                writeFile(path, left);
                const timespec times[2] = {was.st_atim, was.st_mtim};
                ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
                break;
            }
            case Change::Replaced:
            case Change::CreatedWhereNone: replace(file.name, theirs); break;
            case Change::RewrittenInPlace: writeFile(supportFile(file.name), theirs); break;
            case Change::SavedByUsFirst: saveOne(file.name); break;
            case Change::LinkedAndChmodded:
                QFile::remove(tempFile(file.name));
                ASSERT_EQ(::link(QFile::encodeName(supportFile(file.name)).constData(),
                                 QFile::encodeName(tempFile(file.name)).constData()),
                          0);
                ASSERT_EQ(::chmod(QFile::encodeName(supportFile(file.name)).constData(), 0600), 0);
                break;
            }
            Tarvo::runQuitRoad();

            const bool kept = row.change == Change::Replaced || row.change == Change::RewrittenInPlace ||
                              row.change == Change::CreatedWhereNone ||
                              row.change == Change::SameSizeOldTimeBack;
            for (const QuitFile& other : kQuitFiles) {
                const QByteArray now = readFile(supportFile(other.name));
                if (kept && &other == &file) EXPECT_EQ(now, left) << other.name;
                else EXPECT_TRUE(now.contains(other.ours)) << other.name;
            }
            if (!kept) {
                EXPECT_TRUE(shell.boxes.empty());
                EXPECT_EQ(entries(), (QStringList{"Memory.txt", "PaperData.txt", "Settings.txt"}));
                continue;
            }
            const QString beside = keptBeside(file.name);
            ASSERT_FALSE(beside.isEmpty()) << entries().join(' ').toStdString();
            EXPECT_TRUE(readFile(supportFile(beside)).contains(file.ours));
            EXPECT_EQ(shell.boxes, std::vector<FakeShell::Box>{keptBox(file.name, beside)});
            EXPECT_EQ(entries().size(), 4);
        }
    }
}

// The quit after Reset Calculator writes the empty tape over the file as it was at the reset
// (read or not), and over nothing newer.
TEST_F(OtherWriter, a_reset_tape_takes_the_file_as_it_was_at_the_reset) {
    for (const bool changedAfterReset : {false, true}) {
        SCOPED_TRACE(changedAfterReset ? "changed after the reset" : "changed before the reset");
        QDir(supportFolder()).removeRecursively();
        writeFile(supportFile("PaperData.txt"), "9\t9.000\n");
        Tarvo::runStartUp();
        shell.boxes.clear();
        if (!changedAfterReset) replace("PaperData.txt", "theirs\t1\n");
        TapeContainer::getInstance()->clearRows(); // as Edit > Reset Calculator does, never read
        if (changedAfterReset) replace("PaperData.txt", "theirs\t1\n");
        Tarvo::runQuitRoad();
        const QString beside = keptBeside("PaperData.txt");
        if (changedAfterReset) {
            EXPECT_EQ(readFile(supportFile("PaperData.txt")), "theirs\t1\n");
            ASSERT_FALSE(beside.isEmpty());
            EXPECT_EQ(readFile(supportFile(beside)), "");
            EXPECT_EQ(shell.boxes, std::vector<FakeShell::Box>{keptBox("PaperData.txt", beside)});
        } else {
            EXPECT_EQ(readFile(supportFile("PaperData.txt")), "");
            EXPECT_TRUE(beside.isEmpty());
            EXPECT_TRUE(shell.boxes.empty());
        }
    }
}

// A tape file found unreadable is moved aside at quit only while it is still that file: one
// another writer put there since stays, and the tape goes beside it.
TEST_F(OtherWriter, an_unreadable_tape_file_replaced_since_is_not_moved_aside) {
    ASSERT_TRUE(QDir().mkpath(supportFile("PaperData.txt")));
    Tarvo::runStartUp();
    TapeContainer::getInstance()->PrintKey("new", "row"); // reads it, and finds it unreadable
    QCoreApplication::processEvents();                    // its box
    shell.boxes.clear();
    ASSERT_TRUE(QDir(supportFolder()).rmdir("PaperData.txt"));
    writeFile(supportFile("PaperData.txt"), "theirs\t1\n");
    Tarvo::runQuitRoad();
    EXPECT_EQ(readFile(supportFile("PaperData.txt")), "theirs\t1\n");
    EXPECT_FALSE(QFileInfo::exists(supportFile("PaperData.unreadable.txt")));
    const QString beside = keptBeside("PaperData.txt");
    ASSERT_FALSE(beside.isEmpty());
    EXPECT_EQ(readFile(supportFile(beside)), "new\trow\n");
    EXPECT_EQ(shell.boxes, std::vector<FakeShell::Box>{keptBox("PaperData.txt", beside)});
}

// Real calls, with a hook run at one of them: another writer at that very moment.
class HookedCalls final : public Tarvo::FileCalls {
public:
    HookedCalls() { before_ = Tarvo::installFileCalls(this); }
    ~HookedCalls() override { Tarvo::installFileCalls(before_); }

    int createNew(const char* path, mode_t mode) override {
        const int fd = FileCalls::createNew(path, mode);
        created << QFile::decodeName(path);
        if (fd >= 0 && atCreate) std::exchange(atCreate, nullptr)(path);
        return fd;
    }
    int fsync(int fd) override {
        if (atFsync) std::exchange(atFsync, nullptr)();
        return FileCalls::fsync(fd);
    }
    int rename(const char* from, const char* to, unsigned flags) override {
        if (atRename) std::exchange(atRename, nullptr)();
        return FileCalls::rename(from, to, flags);
    }

    std::function<void(const char*)> atCreate;
    std::function<void()> atFsync;
    std::function<void()> atRename;
    QStringList created;

private:
    Tarvo::FileCalls* before_ = nullptr;
};

// The check comes after the slow part (the write and its sync), just before the rename: a change
// made while the new file is synced is still seen.
TEST_F(OtherWriter, a_change_made_while_the_new_file_is_synced_is_still_kept) {
    ASSERT_TRUE(QDir().mkpath(supportFolder()));
    const QString path = supportFile("Memory.txt");
    writeFile(path, "old");
    std::optional<Tarvo::FileStamp> known = Tarvo::fileStamp(path);
    {
        HookedCalls calls;
        calls.atFsync = [&] { writeFile(path, "their newer bytes"); };
        EXPECT_TRUE(Tarvo::writeTextFile(path, "ours", nullptr, &known));
    }
    EXPECT_EQ(readFile(path), "their newer bytes");
    const QString beside = keptBeside("Memory.txt");
    ASSERT_FALSE(beside.isEmpty());
    EXPECT_EQ(readFile(supportFile(beside)), "ours");
    EXPECT_EQ(shell.boxes, std::vector<FakeShell::Box>{keptBox("Memory.txt", beside)});

    // Unchanged through the write: replaced, and what this write made is the file known next.
    shell.boxes.clear();
    known = Tarvo::fileStamp(path);
    ASSERT_TRUE(Tarvo::writeTextFile(path, "ours again", nullptr, &known));
    ASSERT_TRUE(Tarvo::writeTextFile(path, "and again", nullptr, &known));
    EXPECT_EQ(readFile(path), "and again");
    Tarvo::FileStamp written = Tarvo::fileStamp(path);
    written.digest = QCryptographicHash::hash("and again", QCryptographicHash::Sha256);
    EXPECT_EQ(known, written);
    EXPECT_TRUE(shell.boxes.empty());
    EXPECT_EQ(entries(), (QStringList{"Memory.txt", beside}));
}

// The last check and the rename are one step: a file renamed into place at that very moment, or
// made where there was none, stays, and this calculator's bytes go beside it. On a file system
// without such renames the check comes just before a plain one.
TEST_F(OtherWriter, a_file_put_in_place_at_the_rename_itself_is_kept) {
    struct NoCheckedRenames final : Tarvo::FileCalls {
        int rename(const char* from, const char* to, unsigned flags) override {
            if (!flags) return FileCalls::rename(from, to, 0);
            errno = EINVAL;
            return -1;
        }
    } plainOnly;
    for (const bool there : {true, false}) {
        SCOPED_TRACE(there ? "over a file" : "where there was none");
        QDir(supportFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(supportFolder()));
        const QString path = supportFile("Memory.txt");
        if (there) writeFile(path, "old");
        std::optional<Tarvo::FileStamp> known = Tarvo::fileStamp(path);
        shell.boxes.clear();
        {
            HookedCalls calls;
            calls.atRename = [&] { replace("Memory.txt", "theirs, put there at the rename"); };
            EXPECT_TRUE(Tarvo::writeTextFile(path, "ours", nullptr, &known));
        }
        EXPECT_EQ(readFile(path), "theirs, put there at the rename");
        const QString beside = keptBeside("Memory.txt");
        ASSERT_FALSE(beside.isEmpty()) << entries().join(' ').toStdString();
        EXPECT_EQ(readFile(supportFile(beside)), "ours");
        EXPECT_EQ(shell.boxes, std::vector<FakeShell::Box>{keptBox("Memory.txt", beside)});
        EXPECT_EQ(entries(), (QStringList{"Memory.txt", beside}));

        // Plain renames only: what the check sees is kept, and an unchanged file is replaced.
        Tarvo::FileCalls* const before = Tarvo::installFileCalls(&plainOnly);
        const auto restore = qScopeGuard([&] { Tarvo::installFileCalls(before); });
        known = Tarvo::fileStamp(path);
        EXPECT_TRUE(Tarvo::writeTextFile(path, "ours again", nullptr, &known));
        EXPECT_EQ(readFile(path), "ours again");
        replace("Memory.txt", "theirs again, longer");
        EXPECT_TRUE(Tarvo::writeTextFile(path, "ours once more", nullptr, &known));
        EXPECT_EQ(readFile(path), "theirs again, longer");
        EXPECT_EQ(entries().size(), 3);
    }
}

// Real calls, but the nth rename is made by steps[n] where one is given: another program acting at
// that very moment, around the real rename (plainCalls) or in its place. Links fail with linkError.
using RenameStep = std::function<int(const char* from, const char* to, unsigned flags)>;
Tarvo::FileCalls plainCalls;

class SteppedRenames final : public Tarvo::FileCalls {
public:
    explicit SteppedRenames(std::vector<RenameStep> steps) : steps_(std::move(steps)) {
        before_ = Tarvo::installFileCalls(this);
    }
    ~SteppedRenames() override { Tarvo::installFileCalls(before_); }
    int rename(const char* from, const char* to, unsigned flags) override {
        const std::size_t n = made++;
        return n < steps_.size() && steps_[n] ? steps_[n](from, to, flags)
                                              : plainCalls.rename(from, to, flags);
    }
    int link(const char* from, const char* to) override {
        errno = linkError;
        return linkError ? -1 : plainCalls.link(from, to);
    }
    std::size_t made = 0;
    int linkError = 0;

private:
    std::vector<RenameStep> steps_;
    Tarvo::FileCalls* before_ = nullptr;
};

RenameStep failing(int error) {
    return [error](const char*, const char*, unsigned) {
        errno = error;
        return -1;
    };
}

class CheckedRename : public OtherWriter {
protected:
    const QString path = supportFile("Memory.txt");
    const QByteArray old = "old values\n";
    std::optional<Tarvo::FileStamp> known;

    void SetUp() override {
        OtherWriter::SetUp();
        start();
    }
    // A fresh folder holding the old file, as read.
    void start() {
        QDir(supportFolder()).removeRecursively();
        shell.boxes.clear();
        writeFile(path, old);
        Tarvo::FileStamp read;
        Tarvo::readTextFile(path, Tarvo::kTextFileCap, &read);
        known = read;
    }
    // The exchange that puts ours in place, with change made at that very moment.
    RenameStep atExchange(std::function<void()> change) const {
        return [change](const char* from, const char* to, unsigned flags) {
            EXPECT_EQ(flags, unsigned(RENAME_EXCHANGE));
            change();
            return plainCalls.rename(from, to, flags);
        };
    }
    void rewriteInPlace() const { writeFile(path, "theirs, written in place\n"); }
    // The entries named as a temporary of Memory.txt.
    QStringList temporaries() const {
        QStringList names = entries();
        names.removeIf([](const QString& name) { return !Tarvo::isTemporaryFileName(name, u"Memory.txt"); });
        return names;
    }
    FakeShell::Box theirsKeptBox(const QString& kept) const {
        return {FakeShell::Box::Kind::Failure,
                Tarvo::failureText(
                    "Saved over a changed file",
                    QStringLiteral("'Memory.txt' in '%1' was changed by another program since this "
                                   "calculator read it, and could not be left in place: it holds "
                                   "what this calculator had, and the other program's file is kept "
                                   "beside it as '%2'.\rTo use that instead, quit the calculator, "
                                   "then rename '%2' to 'Memory.txt'.")
                        .arg(QDir::toNativeSeparators(supportFolder()), kept))};
    }
};

// The file taken out by the exchange is compared with what was known, bytes and all: a change made
// in place between the last look and the exchange goes back and ours goes beside; the same bytes,
// even in another file, are no change.
TEST_F(CheckedRename, a_change_at_the_exchange_itself_goes_back_and_the_same_bytes_are_none) {
    const struct {
        const char* name;
        std::function<void()> change;
        QByteArray left; // empty: ours replaces it
    } rows[] = {
        {"rewritten in place", [&] { rewriteInPlace(); }, "theirs, written in place\n"},
        {"one byte appended in place",
         [&] {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write("!");
         },
         old + "!"},
        {"the same bytes renamed in", [&] { replace("Memory.txt", old); }, {}},
        {"the same bytes written in place", [&] { writeFile(path, old); }, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        start();
        const std::optional<Tarvo::FileStamp> was = known;
        {
            SteppedRenames calls({atExchange(row.change)});
            EXPECT_TRUE(Tarvo::writeTextFile(path, "ours", nullptr, &known));
        }
        if (row.left.isEmpty()) {
            EXPECT_EQ(readFile(path), "ours");
            EXPECT_TRUE(shell.boxes.empty());
            EXPECT_EQ(entries(), QStringList{"Memory.txt"});
            ASSERT_TRUE(known && *known != *was);
            EXPECT_TRUE(Tarvo::holdsKnown(path, *known));
            continue;
        }
        EXPECT_EQ(readFile(path), row.left);
        const QString beside = keptBeside("Memory.txt");
        ASSERT_FALSE(beside.isEmpty()) << entries().join(' ').toStdString();
        EXPECT_EQ(readFile(supportFile(beside)), "ours");
        EXPECT_EQ(shell.boxes, std::vector<FakeShell::Box>{keptBox("Memory.txt", beside)});
        EXPECT_EQ(entries(), (QStringList{"Memory.txt", beside}));
        EXPECT_EQ(known, was); // the next save looks at their file again
    }
}

// A loop of links at the name counts as no file: it is exchanged out and removed like one. Once out,
// its names have moved (it leads to ours now), so what came out is the link itself, not where it leads.
TEST_F(CheckedRename, a_loop_of_links_at_the_name_is_replaced_without_a_box) {
    QFile::remove(path);
    ASSERT_TRUE(QFile::link("Memory.txt.next", path));
    ASSERT_TRUE(QFile::link("Memory.txt", supportFile("Memory.txt.next")));
    known = Tarvo::fileStamp(path);
    ASSERT_FALSE(known->exists);
    EXPECT_TRUE(Tarvo::writeTextFile(path, "ours", nullptr, &known));
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(readFile(path), "ours");
    EXPECT_TRUE(shell.boxes.empty());
    EXPECT_EQ(QDir(supportFolder()).entryList(QDir::Files | QDir::System, QDir::Name),
              (QStringList{"Memory.txt", "Memory.txt.next"}));
}

// A changed file that cannot be exchanged back is never left under a temporary's name, where a
// start's clean-up would take it: it goes beside, ours stays in place, and the box says which is
// whose. Where the disk refuses every rename from then on, a link puts it beside all the same.
TEST_F(CheckedRename, a_changed_file_that_cannot_go_back_is_kept_beside_and_never_removed) {
    std::vector<RenameStep> backFails{atExchange([&] { rewriteInPlace(); }), failing(EIO)};
    std::vector<RenameStep> everyRenameFails = backFails;
    everyRenameFails.resize(10, failing(EIO));
    for (const auto& [name, steps] : {std::pair{"the way back fails", backFails},
                                      std::pair{"every rename after the exchange fails", everyRenameFails}}) {
        SCOPED_TRACE(name);
        start();
        {
            SteppedRenames calls(steps);
            EXPECT_TRUE(Tarvo::writeTextFile(path, "ours", nullptr, &known));
        }
        EXPECT_EQ(readFile(path), "ours");
        const QString beside = keptBeside("Memory.txt");
        ASSERT_FALSE(beside.isEmpty()) << entries().join(' ').toStdString();
        EXPECT_EQ(shell.boxes, std::vector<FakeShell::Box>{theirsKeptBox(beside)});
        EXPECT_EQ(entries(), (QStringList{"Memory.txt", beside}));
        // The next start's clean-up leaves it.
        Tarvo::removeStaleTemporaries(supportFolder());
        EXPECT_EQ(readFile(supportFile(beside)), "theirs, written in place\n");
        EXPECT_EQ(entries(), (QStringList{"Memory.txt", beside}));
        // Ours is the file at the name now: the next save replaces it.
        shell.boxes.clear();
        EXPECT_TRUE(Tarvo::writeTextFile(path, "ours again", nullptr, &known));
        EXPECT_EQ(readFile(path), "ours again");
        EXPECT_TRUE(shell.boxes.empty());
    }
}

// What remains: where the folder takes neither a rename nor a link, the changed file stays under the
// temporary's name and the save fails; the save itself never removes it.
TEST_F(CheckedRename, a_changed_file_that_neither_a_rename_nor_a_link_can_move_stays_where_it_is) {
    std::vector<RenameStep> steps{atExchange([&] { rewriteInPlace(); })};
    steps.resize(10, failing(EIO));
    QString error;
    {
        SteppedRenames calls(steps);
        calls.linkError = EIO;
        EXPECT_FALSE(Tarvo::writeTextFile(path, "ours", &error, &known));
    }
    EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EIO)));
    EXPECT_EQ(readFile(path), "ours");
    const QStringList left = temporaries();
    ASSERT_EQ(left.size(), 1) << entries().join(' ').toStdString();
    EXPECT_EQ(readFile(supportFile(left[0])), "theirs, written in place\n");
    EXPECT_EQ(entries().size(), 2);
}

// A file removed between the last look and the exchange (which then finds no file, ENOENT) is looked
// at again: gone, it counts as changed, and this calculator's values go beside the name.
TEST_F(CheckedRename, a_file_removed_at_the_exchange_itself_leaves_the_values_beside) {
    {
        SteppedRenames calls({atExchange([&] { ASSERT_TRUE(QFile::remove(path)); })});
        EXPECT_TRUE(Tarvo::writeTextFile(path, "ours", nullptr, &known));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    const QString beside = keptBeside("Memory.txt");
    ASSERT_FALSE(beside.isEmpty()) << entries().join(' ').toStdString();
    EXPECT_EQ(readFile(supportFile(beside)), "ours");
    EXPECT_EQ(shell.boxes, std::vector<FakeShell::Box>{keptBox("Memory.txt", beside)});
    EXPECT_EQ(entries(), QStringList{beside});
}

// After the exchange back, the temporary's name is looked at again before ours goes beside: a third
// program's file renamed onto it meanwhile is neither kept as ours nor removed.
TEST_F(CheckedRename, a_file_renamed_onto_the_temporary_after_the_exchange_back_is_left_alone) {
    const auto back = [&](const char* from, const char* to, unsigned flags) {
        const int made = plainCalls.rename(from, to, flags);
        writeFile(supportFile("third.tmp"), "third\n");
        EXPECT_EQ(::rename(QFile::encodeName(supportFile("third.tmp")).constData(), from), 0);
        return made;
    };
    QString error;
    {
        SteppedRenames calls({atExchange([&] { rewriteInPlace(); }), back});
        EXPECT_FALSE(Tarvo::writeTextFile(path, "ours", &error, &known));
    }
    EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EAGAIN)));
    EXPECT_EQ(readFile(path), "theirs, written in place\n");
    EXPECT_TRUE(keptBeside("Memory.txt").isEmpty()) << entries().join(' ').toStdString();
    const QStringList left = temporaries();
    ASSERT_EQ(left.size(), 1) << entries().join(' ').toStdString();
    EXPECT_EQ(readFile(supportFile(left[0])), "third\n");
    EXPECT_EQ(entries().size(), 2);
}

// A name put at the kept name just before ours goes there stays as it was: ours takes another name. A
// link that leads nowhere takes the name as a file does.
TEST_F(CheckedRename, a_kept_name_taken_at_the_rename_is_left_and_another_is_used) {
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "a link that leads nowhere" : "a file");
        start();
        replace("Memory.txt", "theirs\n");
        QString taken;
        const auto atKeep = [&](const char* from, const char* to, unsigned flags) {
            taken = QFile::decodeName(to);
            if (dangling) EXPECT_TRUE(QFile::link("nowhere", taken));
            else writeFile(taken, "someone's\n");
            return plainCalls.rename(from, to, flags);
        };
        {
            SteppedRenames calls({atKeep});
            EXPECT_TRUE(Tarvo::writeTextFile(path, "ours", nullptr, &known));
        }
        EXPECT_EQ(readFile(path), "theirs\n");
        ASSERT_FALSE(taken.isEmpty());
        if (dangling) EXPECT_EQ(QFileInfo(taken).symLinkTarget(), supportFile("nowhere"));
        else EXPECT_EQ(readFile(taken), "someone's\n");
        ASSERT_EQ(shell.boxes.size(), 1u);
        QStringList kept = entries();
        kept.removeAll("Memory.txt");
        kept.removeAll(QFileInfo(taken).fileName());
        ASSERT_EQ(kept.size(), 1) << entries().join(' ').toStdString();
        EXPECT_EQ(readFile(supportFile(kept[0])), "ours");
        EXPECT_EQ(shell.boxes[0], keptBox("Memory.txt", kept[0]));
    }
}

// Where the checked renames are missing (EINVAL) or filtered out by a sandbox (ENOSYS, EPERM), the
// check comes just before a plain rename: an unchanged file is replaced and a changed one kept.
TEST_F(CheckedRename, without_checked_renames_the_save_still_works) {
    for (const int error : {EINVAL, ENOSYS, EPERM}) {
        SCOPED_TRACE(std::strerror(error));
        start();
        struct PlainOnly final : Tarvo::FileCalls {
            int error = 0;
            int rename(const char* from, const char* to, unsigned flags) override {
                if (!flags) return FileCalls::rename(from, to, 0);
                errno = error;
                return -1;
            }
        } plainOnly;
        plainOnly.error = error;
        Tarvo::FileCalls* const before = Tarvo::installFileCalls(&plainOnly);
        const auto restore = qScopeGuard([&] { Tarvo::installFileCalls(before); });
        EXPECT_TRUE(Tarvo::writeTextFile(path, "ours", nullptr, &known));
        EXPECT_EQ(readFile(path), "ours");
        EXPECT_TRUE(shell.boxes.empty());
        replace("Memory.txt", "theirs\n");
        EXPECT_TRUE(Tarvo::writeTextFile(path, "ours again", nullptr, &known));
        EXPECT_EQ(readFile(path), "theirs\n");
        const QString beside = keptBeside("Memory.txt");
        ASSERT_FALSE(beside.isEmpty()) << entries().join(' ').toStdString();
        EXPECT_EQ(readFile(supportFile(beside)), "ours again");
        EXPECT_EQ(shell.boxes, std::vector<FakeShell::Box>{keptBox("Memory.txt", beside)});
    }
}

// The archive's cut reads the file and writes it anew: rows another writer appends meanwhile make
// the cut fail (the tape keeps its rows and tries again), never go lost.
TEST_F(OtherWriter, an_archive_cut_fails_rather_than_lose_rows_appended_meanwhile) {
    ASSERT_TRUE(QDir().mkpath(supportFolder()));
    const QString path = supportFile("PaperData.archive.txt");
    writeFile(path, "old-1\nold-2\nold-3\n");
    QString error;
    {
        HookedCalls calls;
        calls.atFsync = [&] {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::Append));
            file.write("theirs\n");
        };
        EXPECT_FALSE(Tarvo::appendLines(path, "new-1\n", 20, &error));
    }
    EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EAGAIN)));
    EXPECT_EQ(readFile(path), "old-1\nold-2\nold-3\ntheirs\n");
    EXPECT_EQ(entries(), QStringList{"PaperData.archive.txt"});
    // Nothing appended meanwhile: the cut goes through.
    EXPECT_TRUE(Tarvo::appendLines(path, "new-1\n", 20, &error));
    EXPECT_EQ(readFile(path), "theirs\nnew-1\n");
}

// Rows appended at the cut's exchange itself, where the file cannot go back: they go beside, never
// left under the temporary's name for a start's clean-up to remove.
TEST_F(OtherWriter, an_archive_cut_that_cannot_put_back_rows_appended_meanwhile_keeps_them_beside) {
    ASSERT_TRUE(QDir().mkpath(supportFolder()));
    const QString path = supportFile("PaperData.archive.txt");
    writeFile(path, "old-1\nold-2\nold-3\n");
    const RenameStep appendAtExchange = [&](const char* from, const char* to, unsigned flags) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::Append));
        file.write("theirs\n");
        file.close();
        return plainCalls.rename(from, to, flags);
    };
    {
        SteppedRenames calls({appendAtExchange, failing(EIO)});
        EXPECT_TRUE(Tarvo::appendLines(path, "new-1\n", 20));
    }
    const QString beside = keptBeside("PaperData.archive.txt");
    ASSERT_FALSE(beside.isEmpty()) << entries().join(' ').toStdString();
    EXPECT_EQ(readFile(supportFile(beside)), "old-1\nold-2\nold-3\ntheirs\n");
    EXPECT_EQ(entries(), (QStringList{"PaperData.archive.txt", beside}));
}

// Holds the system's lock on a file, as a live writer holds its temporary.
class HeldFile {
public:
    explicit HeldFile(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)),
          held(fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0) {}
    ~HeldFile() { ::close(fd_); }

private:
    int fd_;

public:
    const bool held;
};

TEST_F(OtherWriter, a_start_removes_the_temporaries_no_writer_holds_and_leaves_a_held_one) {
    for (const char* name : {"Memory.txt.HeLd01", "Settings.txt.free01", "PaperData.txt.free02"})
        writeFile(supportFile(name), "part");
    const HeldFile live(supportFile("Memory.txt.HeLd01"));
    ASSERT_TRUE(live.held);
    EXPECT_EQ(Tarvo::removeStaleTemporaries(supportFolder()), 2);
    EXPECT_EQ(entries(), QStringList{"Memory.txt.HeLd01"});
}

// The writer holds its temporary from its making until after the rename: a start's clean-up run
// at the rename takes nothing, and the write goes through.
TEST_F(OtherWriter, a_writer_holds_its_temporary_through_the_rename) {
    ASSERT_TRUE(QDir().mkpath(supportFolder()));
    const QString path = supportFile("Settings.txt");
    int removed = -1;
    QStringList atRename;
    {
        HookedCalls calls;
        calls.atRename = [&] {
            atRename = entries();
            removed = Tarvo::removeStaleTemporaries(supportFolder());
        };
        EXPECT_TRUE(Tarvo::writeTextFile(path, "whole"));
    }
    EXPECT_EQ(atRename.size(), 1); // the temporary was there to be taken
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(readFile(path), "whole");
    EXPECT_EQ(entries(), QStringList{"Settings.txt"});
}

// The lock on a temporary lives on in a second descriptor past the write's close: where none can be
// made (no descriptors left), the save fails rather than rename a file no one holds.
TEST_F(OtherWriter, a_writer_that_cannot_keep_its_temporary_locked_saves_nothing) {
    ASSERT_TRUE(QDir().mkpath(supportFolder()));
    const QString path = supportFile("Memory.txt");
    writeFile(path, "old");
    QString error;
    bool saved = true;
    {
        // One descriptor left: the temporary takes it, its second one finds none.
        const int probe = ::dup(0);
        ::close(probe);
        rlimit was{};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &was), 0);
        const rlimit one{rlim_t(probe + 1), was.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &one), 0);
        const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &was); });
        saved = Tarvo::writeTextFile(path, "ours", &error);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EMFILE)));
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(entries(), QStringList{"Memory.txt"});
}

// A clean-up that removes a fresh temporary before its writer locks it: the writer takes another.
TEST_F(OtherWriter, a_writer_whose_fresh_temporary_is_removed_before_its_lock_takes_another) {
    ASSERT_TRUE(QDir().mkpath(supportFolder()));
    const QString path = supportFile("Memory.txt");
    QStringList created;
    {
        HookedCalls calls;
        calls.atCreate = [&](const char*) { EXPECT_EQ(Tarvo::removeStaleTemporaries(supportFolder()), 1); };
        EXPECT_TRUE(Tarvo::writeTextFile(path, "whole"));
        created = calls.created;
    }
    EXPECT_EQ(created.size(), 2);
    EXPECT_EQ(readFile(path), "whole");
    EXPECT_EQ(entries(), QStringList{"Memory.txt"});
}

} // namespace

// One calculator per support folder: a later start hands over to the running
// one, a lock whose process is gone is taken over, an unusable folder does not
// keep the calculator from starting. Never two on one folder: whatever sits at
// the lock's path or becomes of it, from any session, and while the first quits.
// The socket is asked only in a folder of the user's own, and only of a process
// of the same user.
#include "app/App.h"
#include "app/Panels.h"
#include "app/SingleInstance.h"
#include "tests/gui/support/FakeShell.h"
#include "tests/gui/support/ShellTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using Claim = Tarvo::SingleInstance::Claim;

// A user the tests run as only when they run as root.
constexpr uid_t kOtherUser = 65534;

mode_t modeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A unix socket bound at path (listening or not); its descriptor.
int bindSocket(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        Tarvo::SingleInstance::setSocketRoots(home.filePath(QStringLiteral("run-user")),
                                              home.filePath(QStringLiteral("tmp")));
        ASSERT_TRUE(QDir().mkpath(runtime));
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("tmp"))));
        ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), S_IRWXU), 0);
    }
    void TearDown() override {
        Tarvo::SingleInstance::setSocketRoots(QStringLiteral("/run/user"), QStringLiteral("/tmp"));
        restore("XDG_CACHE_HOME", oldCache);
        restore("XDG_RUNTIME_DIR", oldRuntime);
    }
    static void restore(const char* name, const QByteArray& value) {
        if (value.isNull()) qunsetenv(name);
        else qputenv(name, value);
    }

    // Two starts on the folder, each stopped with a box: the boxes' texts.
    QStringList twoStoppedStarts() {
        shell.boxes.clear();
        for (int start = 1; start <= 2; ++start) {
            Tarvo::SingleInstance instance(folder);
            EXPECT_EQ(instance.claim(0), Claim::Refused);
        }
        return shell.FailureTexts();
    }
    // The box of a start stopped by what sits at the lock's path.
    static QString inTheWayBox(const QString& lock, const QString& what) {
        return QStringLiteral(
                   "Calculator not started\r\r'%1' is %2, where the calculator keeps its lock file. "
                   "Remove it, then start the calculator again.")
            .arg(lock, what);
    }

    // A file of the user's elsewhere, which nothing at the lock's path may change.
    static bool writePrecious(QFile& file) {
        const bool written = file.open(QIODevice::WriteOnly) && file.write("keep me\n") == 8;
        file.close();
        return written;
    }

    // While a later start claims on a thread of its own, this thread goes on as the first: its
    // events answered (or, Busy, not: it is saving), then after half a second `meanwhile`.
    // ended: set to whether the claim ended only once `meanwhile` had begun.
    enum class First { Answering, Busy };
    Claim laterStart(int waitMs = 10000, const std::function<void()>& meanwhile = {}, bool* ended = nullptr,
                     First first = First::Answering) {
        std::atomic<bool> done = false;
        std::atomic<bool> begun = false;
        Claim claim = Claim::Unlocked;
        bool endedAfter = false;
        std::thread start([&] {
            Tarvo::SingleInstance later(folder);
            claim = later.claim(waitMs);
            endedAfter = begun;
            done = true;
        });
        if (meanwhile) {
            if (first == First::Busy) std::this_thread::sleep_for(std::chrono::milliseconds(500));
            else QTest::qWait(500);
            begun = true;
            meanwhile();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, waitMs + 10000));
        start.join();
        if (ended) *ended = endedAfter;
        return claim;
    }

    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir home;
    QString folder = home.filePath(QStringLiteral("support"));
    QString lockName = Tarvo::SingleInstance::lockPath(folder);
    // As "/run/user/<uid>" and "/tmp/tarvo-q9x-<uid>" are for the program.
    QString runtime = home.filePath(QStringLiteral("run-user/%1").arg(::geteuid()));
    QString shared = home.filePath(QStringLiteral("tmp/tarvo-q9x-%1").arg(::geteuid()));
    TarvoTest::FakeShell shell;
};

TEST_F(SingleInstanceTest, a_later_start_asks_the_first_to_come_to_the_front) {
    Tarvo::SingleInstance first(folder);
    ASSERT_EQ(first.claim(), Claim::First);
    int raised = 0;
    first.listen([&] { ++raised; });
    for (int start = 1; start <= 2; ++start) {
        EXPECT_EQ(laterStart(), Claim::HandedOver);
        EXPECT_TRUE(QTest::qWaitFor([&] { return raised == start; }, 10000));
    }
    // Another folder is another calculator.
    Tarvo::SingleInstance elsewhere(home.filePath(QStringLiteral("other")));
    EXPECT_EQ(elsewhere.claim(), Claim::First);
    EXPECT_NE(Tarvo::SingleInstance::serverName(folder),
              Tarvo::SingleInstance::serverName(home.filePath(QStringLiteral("other"))));
    EXPECT_TRUE(shell.boxes.empty());
}

// The lock file is only a name: whatever other programs do to it while the first runs, a later
// start asks the first, hands over, and writes nothing; the first's quit removes only its own file
// and writes into no other.
TEST_F(SingleInstanceTest, a_later_start_hands_over_whatever_became_of_the_lock_file) {
    const QString elsewhere = home.filePath(QStringLiteral("elsewhere"));
    const QString moved = elsewhere + QStringLiteral("/moved.lock");
    const QString linked = elsewhere + QStringLiteral("/Tarvo-Q9X.lock");
    const QByteArray path = QFile::encodeName(lockName);
    const struct {
        const char* name;
        std::function<void()> change;
        QString watched;     // a file the first must leave as it was, through its quit
        bool pathKeepsAFile; // after the first's quit, the lock's path still names a file (not its)
    } rows[] = {
        {"removed", [&] { ASSERT_EQ(::unlink(path.constData()), 0); }, {}, false},
        {"replaced",
         [&] {
             ASSERT_EQ(::unlink(path.constData()), 0);
             QFile other(lockName);
             ASSERT_TRUE(writePrecious(other));
         },
         lockName, true},
        {"renamed_away",
         [&] { ASSERT_EQ(::rename(path.constData(), QFile::encodeName(moved).constData()), 0); }, moved,
         false},
        {"hard_linked_from_another_folder",
         [&] { ASSERT_EQ(::link(path.constData(), QFile::encodeName(linked).constData()), 0); }, linked,
         false},
        {"replaced_by_a_folder",
         [&] { ASSERT_TRUE(QFile::remove(lockName) && QDir().mkdir(lockName)); },
         {},
         true},
        {"replaced_by_a_link",
         [&] {
             ASSERT_TRUE(QFile::remove(lockName));
             ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/precious.txt"), lockName));
         },
         elsewhere + QStringLiteral("/precious.txt"), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(QDir(folder).removeRecursively());
        ASSERT_TRUE(QDir(elsewhere).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        QFile precious(elsewhere + QStringLiteral("/precious.txt"));
        ASSERT_TRUE(writePrecious(precious));
        shell.boxes.clear();
        auto first = std::make_unique<Tarvo::SingleInstance>(folder);
        ASSERT_EQ(first->claim(), Claim::First);
        int raised = 0;
        first->listen([&] { ++raised; });
        row.change();
        const QByteArray before = row.watched.isEmpty() ? QByteArray() : contents(row.watched);

        EXPECT_EQ(laterStart(), Claim::HandedOver);
        EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 1; }, 10000));
        EXPECT_TRUE(shell.boxes.empty());

        first->stopAnswering();
        first.reset();
        if (!row.watched.isEmpty()) {
            EXPECT_EQ(contents(row.watched), before) << "written by the quit";
        }
        struct stat there {};
        EXPECT_EQ(::lstat(path.constData(), &there) == 0, row.pathKeepsAFile);
        if (!row.pathKeepsAFile) {
            // Free again: a new start runs, and alone.
            Tarvo::SingleInstance next(folder);
            EXPECT_EQ(next.claim(0), Claim::First);
            EXPECT_EQ(laterStart(0), Claim::Refused) << "held, and answered by no one listening yet";
        }
    }
}

TEST_F(SingleInstanceTest, a_holder_that_does_not_answer_keeps_the_folder_and_the_start_stops_with_a_box) {
    Tarvo::SingleInstance first(folder); // hung before it listens
    ASSERT_EQ(first.claim(), Claim::First);
    Tarvo::SingleInstance later(folder);
    EXPECT_EQ(later.claim(300), Claim::Refused);
    ASSERT_EQ(shell.FailureTexts().size(), 1);
    EXPECT_EQ(
        shell.FailureTexts().front(),
        QStringLiteral("Calculator not started\r\rAnother calculator already runs over '%1' (process %2 on "
                       "%3) and does not answer. Quit it, or end that process, then start this one again.")
            .arg(folder, QString::number(QCoreApplication::applicationPid()), QSysInfo::machineHostName()));
}

// Text in the lock file that its holder did not write (old lines in a file it could only read,
// another host's) names no process: the user is not sent to end an unrelated one.
TEST_F(SingleInstanceTest, a_box_names_only_the_process_that_holds_the_lock) {
    const QString host = QSysInfo::machineHostName();
    const struct {
        const char* name;
        QByteArray text;
        bool answering; // the holder listens (and hangs); otherwise its socket is closed
    } rows[] = {
        {"another_hosts_lines", "4242\ntarvo-q9x\nother-host\n", true},
        {"a_process_of_this_host_that_holds_nothing", "4242\ntarvo-q9x\n" + host.toUtf8() + "\n", true},
        {"no_process_at_all", "ro\n", true},
        {"old_lines_of_a_quit", "4242\ntarvo-q9x\n" + host.toUtf8() + "\nquitting\n", false},
        {"the_holders_host_and_another_process", "1\ntarvo-q9x\n" + host.toUtf8() + "\n", false},
    };
    const QString box =
        QStringLiteral(
            "Calculator not started\r\rAnother calculator holds '%1' and does not answer. Quit it, then "
            "start this one again.")
            .arg(folder);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        shell.boxes.clear();
        Tarvo::SingleInstance first(folder); // hung: it never listens
        ASSERT_EQ(first.claim(), Claim::First);
        if (!row.answering) first.stopAnswering();
        QFile file(lockName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(row.text), row.text.size());
        file.close();
        Tarvo::SingleInstance later(folder);
        EXPECT_EQ(later.claim(300), Claim::Refused);
        EXPECT_EQ(shell.FailureTexts(), QStringList(box));
    }
}

TEST_F(SingleInstanceTest, a_quitting_calculator_is_not_handed_over_and_its_lock_is_waited_for) {
    auto first = std::make_unique<Tarvo::SingleInstance>(folder);
    ASSERT_EQ(first->claim(), Claim::First);
    int raised = 0;
    first->listen([&] { ++raised; });
    first->stopAnswering();
    bool afterFirstEnded = false;
    // The first saves for half a second, answering events (a box is up), then ends.
    EXPECT_EQ(laterStart(
                  10000, [&] { first.reset(); }, &afterFirstEnded),
              Claim::First);
    EXPECT_TRUE(afterFirstEnded);
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(shell.boxes.empty());
}

TEST_F(SingleInstanceTest, a_start_that_asked_just_before_the_quit_began_waits_for_the_lock) {
    auto first = std::make_unique<Tarvo::SingleInstance>(folder);
    ASSERT_EQ(first->claim(), Claim::First);
    int raised = 0;
    first->listen([&] { ++raised; });
    bool afterQuitBegan = false;
    // Asked while busy, the first never takes the call: its quit begins, then it ends.
    const auto quit = [&] {
        first->stopAnswering();
        first.reset();
    };
    EXPECT_EQ(laterStart(10000, quit, &afterQuitBegan, First::Busy), Claim::First);
    EXPECT_TRUE(afterQuitBegan);
    EXPECT_EQ(raised, 0);
}

TEST_F(SingleInstanceTest, a_quit_that_outlasts_the_wait_stops_the_start_with_a_box) {
    Tarvo::SingleInstance first(folder);
    ASSERT_EQ(first.claim(), Claim::First);
    first.listen([] {});
    first.stopAnswering();
    EXPECT_EQ(laterStart(300), Claim::Refused);
    ASSERT_EQ(shell.FailureTexts().size(), 1);
    EXPECT_EQ(
        shell.FailureTexts().front(),
        QStringLiteral("Calculator not started\r\rAnother calculator is still saving its files in '%1'. "
                       "Start this one again once it has quit.")
            .arg(folder));
}

TEST_F(SingleInstanceTest, anything_but_a_file_at_the_lock_stops_every_start_with_one_box) {
    const QString lock = Tarvo::SingleInstance::lockPath(folder);
    int boundSocket = -1;
    const auto closeSocket = qScopeGuard([&] {
        if (boundSocket >= 0) ::close(boundSocket);
    });
    const struct {
        const char* name;
        const char* words;
        std::function<bool()> make;
    } rows[] = {
        {"folder", "a folder", [&] { return QDir().mkdir(lock); }},
        {"named_pipe", "a named pipe",
         [&] { return ::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0; }},
        {"socket", "a socket", [&] { return (boundSocket = bindSocket(lock)) >= 0; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(QDir(folder).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(row.make());
        const mode_t kind = modeOf(lock);
        const QString box = inTheWayBox(lock, QLatin1String(row.words));
        EXPECT_EQ(twoStoppedStarts(), QStringList({box, box}));
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(lock).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, kind) << "left as it was";
    }
}

TEST_F(SingleInstanceTest, a_lock_whose_process_is_gone_is_taken_over) {
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile lock(Tarvo::SingleInstance::lockPath(folder));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(pid) + "\ntarvo-q9x\n" + QSysInfo::machineHostName().toUtf8() +
               "\nquitting\n");
    lock.close();

    Tarvo::SingleInstance next(folder);
    EXPECT_EQ(next.claim(), Claim::First);
}

TEST_F(SingleInstanceTest, a_link_at_the_lock_is_replaced_and_its_target_left_alone) {
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = home.filePath(QStringLiteral("precious.txt"));
    QFile precious(target);
    ASSERT_TRUE(writePrecious(precious));
    ASSERT_TRUE(QFile::link(target, Tarvo::SingleInstance::lockPath(folder)));

    Tarvo::SingleInstance start(folder);
    EXPECT_EQ(start.claim(), Claim::First);
    EXPECT_FALSE(QFileInfo(Tarvo::SingleInstance::lockPath(folder)).isSymLink());
    ASSERT_TRUE(precious.open(QIODevice::ReadOnly));
    EXPECT_EQ(precious.readAll(), QByteArray("keep me\n"));
    // Held all the same: a later start finds it taken (and no answer from a holder not listening).
    Tarvo::SingleInstance later(folder);
    EXPECT_EQ(later.claim(0), Claim::Refused);
}

TEST_F(SingleInstanceTest,
       a_lock_that_is_a_second_name_of_another_file_stops_every_start_and_is_never_written) {
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = home.filePath(QStringLiteral("precious.txt"));
    QFile precious(target);
    ASSERT_TRUE(writePrecious(precious));
    const QString lock = Tarvo::SingleInstance::lockPath(folder);
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(lock).constData()), 0);

    const QString box = inTheWayBox(lock, QStringLiteral("a second name (a hard link) of another file"));
    EXPECT_EQ(twoStoppedStarts(), QStringList({box, box}));
    ASSERT_TRUE(precious.open(QIODevice::ReadOnly));
    EXPECT_EQ(precious.readAll(), QByteArray("keep me\n"));
    EXPECT_TRUE(QFileInfo::exists(lock)) << "left where it is";
}

// For root permission bits stop nothing: CI runs these through tests/xvfb/lock_as_user.sh, as
// another account.
TEST_F(SingleInstanceTest,
       a_lock_the_user_cannot_write_still_locks_and_one_they_cannot_open_stops_every_start) {
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits stop nothing for root";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString lock = Tarvo::SingleInstance::lockPath(folder);
    const QByteArray native = QFile::encodeName(lock);
    // Lines an earlier start under another account left: no holder of now wrote them.
    const QByteArray oldText = "4242\ntarvo-q9x\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    QFile old(lock);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write(oldText) == oldText.size());
    old.close();
    ASSERT_EQ(::chmod(native.constData(), 0444), 0);
    {
        Tarvo::SingleInstance first(folder); // hung: it never answers
        ASSERT_EQ(first.claim(), Claim::First);
        Tarvo::SingleInstance later(folder);
        EXPECT_EQ(later.claim(300), Claim::Refused) << "held: the later start does not run beside it";
        EXPECT_EQ(
            shell.FailureTexts(),
            QStringList(QStringLiteral("Calculator not started\r\rAnother calculator holds '%1' and does "
                                       "not answer. Quit it, then start this one again.")
                            .arg(folder)));
        first.stopAnswering();
        EXPECT_EQ(contents(lock), oldText);
    }
    ASSERT_TRUE(QFile(lock).open(QIODevice::WriteOnly));
    ASSERT_EQ(::chmod(native.constData(), 0), 0);
    const QString box =
        inTheWayBox(lock, QStringLiteral("a file the calculator cannot open (Permission denied)"));
    EXPECT_EQ(twoStoppedStarts(), QStringList({box, box}));
    EXPECT_EQ(modeOf(lock), mode_t(0)) << "left as it was";
}

TEST_F(SingleInstanceTest, the_lock_goes_with_its_holder_and_is_free_again) {
    {
        Tarvo::SingleInstance first(folder);
        ASSERT_EQ(first.claim(), Claim::First);
        EXPECT_TRUE(QFile::exists(Tarvo::SingleInstance::lockPath(folder)));
    }
    EXPECT_FALSE(QFile::exists(Tarvo::SingleInstance::lockPath(folder)));
    Tarvo::SingleInstance next(folder);
    EXPECT_EQ(next.claim(0), Claim::First);
}

TEST_F(SingleInstanceTest, a_folder_that_cannot_hold_a_lock_starts_without_one) {
    QFile blocker(folder); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Tarvo::SingleInstance start(folder);
    EXPECT_EQ(start.claim(), Claim::Unlocked);
    EXPECT_TRUE(shell.boxes.empty());
}

// The folder takes no new file (here: a file stands where it goes; the same for a full disk):
// the calculator runs without the lock, answers later starts all the same, and at quit takes the
// lock before it saves, saving nothing where another calculator holds it by then.
TEST_F(SingleInstanceTest, without_the_lock_a_calculator_answers_and_saves_only_where_no_other_holds_it) {
    const auto blockFolder = [&] {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    };
    const auto unblockFolder = [&] {
        ASSERT_TRUE(QFile::remove(folder));
        ASSERT_TRUE(QDir().mkpath(folder));
    };
    for (const bool anotherHolds : {false, true}) {
        SCOPED_TRACE(anotherHolds ? "another_holds_the_lock_at_quit" : "the_lock_is_free_at_quit");
        QDir(folder).removeRecursively();
        QFile::remove(folder);
        shell.boxes.clear();
        blockFolder();
        Tarvo::SingleInstance unlocked(folder);
        ASSERT_EQ(unlocked.claim(), Claim::Unlocked);
        int raised = 0;
        unlocked.listen([&] { ++raised; });
        unlocked.sayWhyUnlocked();
        EXPECT_TRUE(shell.boxes.empty()) << "the start-up's box about the folder says it";
        EXPECT_EQ(laterStart(), Claim::HandedOver);
        EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 1; }, 10000));

        // Space came back; meanwhile some other calculator may have taken the lock.
        unblockFolder();
        QFile other(lockName);
        if (anotherHolds) {
            ASSERT_TRUE(other.open(QIODevice::WriteOnly));
            ASSERT_EQ(::flock(other.handle(), LOCK_EX | LOCK_NB), 0);
        }
        unlocked.stopAnswering();
        EXPECT_EQ(unlocked.maySave(), !anotherHolds);
        if (anotherHolds) {
            EXPECT_EQ(
                shell.FailureTexts(),
                QStringList(QStringLiteral("Nothing saved\r\rAnother calculator now holds the support "
                                           "folder '%1'. This calculator saved nothing there, so as not "
                                           "to write over that calculator's files.")
                                .arg(folder)));
            continue;
        }
        EXPECT_TRUE(shell.boxes.empty());
        // Held now, through the save: its holder named, and that its quit has begun.
        QFile taken(lockName);
        ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
        EXPECT_EQ(::flock(taken.handle(), LOCK_EX | LOCK_NB), -1);
        EXPECT_EQ(taken.readAll(),
                  QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                      QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
                      QSysInfo::machineHostName().toUtf8() + "\nquitting\n");
    }
}

TEST_F(SingleInstanceTest, the_socket_lives_only_in_a_folder_no_other_user_can_enter) {
    const bool root = ::geteuid() == 0;
    const QByteArray rt = QFile::encodeName(runtime);
    const QByteArray own = QFile::encodeName(shared);
    enum class Where { Runtime, Shared, Nowhere };
    const struct {
        const char* name;
        std::function<void()> setUp;
        Where where;
        bool needsRoot;
    } rows[] = {
        {"the_users_runtime_folder_with_mode_0700", [] {}, Where::Runtime, false},
        {"a_runtime_folder_open_to_others", [&] { ::chmod(rt.constData(), 0755); }, Where::Shared, false},
        {"no_runtime_folder", [&] { ASSERT_TRUE(QDir(runtime).removeRecursively()); }, Where::Shared, false},
        {"a_runtime_folder_of_another_user",
         [&] { ASSERT_EQ(::chown(rt.constData(), kOtherUser, kOtherUser), 0); }, Where::Shared, true},
        {"a_runtime_folder_that_is_a_link",
         [&] {
             const QString real = home.filePath(QStringLiteral("real-runtime"));
             ASSERT_TRUE(QDir().mkpath(real));
             ::chmod(QFile::encodeName(real).constData(), S_IRWXU);
             ASSERT_TRUE(QDir(runtime).removeRecursively());
             ASSERT_TRUE(QFile::link(real, runtime));
         },
         Where::Shared, false},
        {"our_own_shared_folder_left_open_is_closed_again",
         [&] {
             ASSERT_TRUE(QDir(runtime).removeRecursively());
             ASSERT_TRUE(QDir().mkpath(shared));
             ::chmod(own.constData(), 0777);
         },
         Where::Shared, false},
        {"a_link_at_the_shared_folder_is_not_followed",
         [&] {
             ASSERT_TRUE(QDir(runtime).removeRecursively());
             const QString real = home.filePath(QStringLiteral("real-shared"));
             ASSERT_TRUE(QDir().mkpath(real));
             ::chmod(QFile::encodeName(real).constData(), S_IRWXU);
             ASSERT_TRUE(QFile::link(real, shared));
         },
         Where::Nowhere, false},
        {"a_shared_folder_another_user_made_is_not_used",
         [&] {
             ASSERT_TRUE(QDir(runtime).removeRecursively());
             ASSERT_TRUE(QDir().mkpath(shared));
             ::chmod(own.constData(), 0777);
             ASSERT_EQ(::chown(own.constData(), kOtherUser, kOtherUser), 0);
         },
         Where::Nowhere, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.needsRoot && !root) continue;
        QDir(runtime).removeRecursively();
        QFile::remove(runtime);
        QDir(shared).removeRecursively();
        QFile::remove(shared);
        ASSERT_TRUE(QDir().mkpath(runtime));
        ASSERT_EQ(::chmod(rt.constData(), S_IRWXU), 0);
        row.setUp();
        const mode_t runtimeMode = modeOf(runtime);
        const QString name = Tarvo::SingleInstance::serverName(folder);
        const QString expected = row.where == Where::Runtime  ? runtime
                                 : row.where == Where::Shared ? shared
                                                              : QString();
        EXPECT_EQ(Tarvo::SingleInstance::socketFolder(), expected);
        EXPECT_EQ(name.isEmpty() ? QString() : QFileInfo(name).path(), expected);
        EXPECT_EQ(modeOf(runtime), runtimeMode) << "the runtime folder is never changed";
        if (row.where == Where::Shared) {
            EXPECT_EQ(modeOf(shared), mode_t(S_IRWXU));
        }
        // The first start answers there, and a later one finds it; with nowhere to answer, the
        // later start stops with a box.
        Tarvo::SingleInstance first(folder);
        ASSERT_EQ(first.claim(), Claim::First);
        first.listen([] {});
        EXPECT_EQ(laterStart(row.where == Where::Nowhere ? 300 : 10000),
                  row.where == Where::Nowhere ? Claim::Refused : Claim::HandedOver);
        EXPECT_EQ(QFileInfo::exists(name), row.where != Where::Nowhere);
    }
}

// The meeting place is the user's, not the session's: a start from a terminal after su, or a
// remote login, finds the calculator of the desktop session, and the other way round.
TEST_F(SingleInstanceTest, a_start_from_another_session_finds_the_running_calculator) {
    const struct {
        const char* name;
        bool runtimeFolder; // "/run/user/<uid>" there as the first starts
    } rows[] = {{"runtime_folder_throughout", true}, {"runtime_folder_made_after_the_first_start", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(runtime).removeRecursively();
        if (row.runtimeFolder) {
            ASSERT_TRUE(QDir().mkpath(runtime));
            ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), S_IRWXU), 0);
        }
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath(QStringLiteral("session-runtime"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("session-cache"))));
        Tarvo::SingleInstance first(folder);
        ASSERT_EQ(first.claim(), Claim::First);
        int raised = 0;
        first.listen([&] { ++raised; });
        qunsetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_CACHE_HOME");
        if (!row.runtimeFolder) {
            ASSERT_TRUE(QDir().mkpath(runtime));
            ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), S_IRWXU), 0);
        }
        EXPECT_EQ(laterStart(), Claim::HandedOver);
        EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 1; }, 10000));
    }
    EXPECT_TRUE(shell.boxes.empty());
}

TEST_F(SingleInstanceTest, a_listener_of_another_user_is_refused_with_a_box) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to listen as another user";
    // Asked first, before the lock: the folder's lock is free.
    const QString name = Tarvo::SingleInstance::serverName(folder);
    const int planted = bindSocket(name);
    ASSERT_GE(planted, 0);
    const auto closePlanted = qScopeGuard([&] { ::close(planted); });
    // The socket's owner is who listens on it, as it began to listen.
    ASSERT_EQ(::seteuid(kOtherUser), 0);
    const int listening = ::listen(planted, 8);
    ASSERT_EQ(::seteuid(0), 0);
    ASSERT_EQ(listening, 0);

    Tarvo::SingleInstance later(folder);
    EXPECT_EQ(later.claim(), Claim::Refused);
    EXPECT_EQ(
        shell.FailureTexts(),
        QStringList(QStringLiteral("Calculator not started\r\rThe calculator using '%1' could not be brought "
                                   "to the front: another user's program answers at '%2'.")
                        .arg(folder, name)));
}

class RaisedWindow : public TarvoTest::ShellTest {};

TEST_F(RaisedWindow, a_later_start_brings_back_a_minimized_calculator) {
    Tarvo::runStartUp();
    QWidget* window = Tarvo::Panels::showMainWindow();
    window->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMinimized(); }, 5000));
    Tarvo::Panels::raiseMainWindow();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
}

} // namespace

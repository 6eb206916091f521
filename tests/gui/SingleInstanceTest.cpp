// One calculator per support folder: a later start hands over to the running
// one, a lock whose process is gone is taken over, an unusable folder does not
// keep the calculator from starting. Never two on one folder: whatever sits at
// the lock's path or becomes of it, and while the first quits, until its last
// write. The name is asked only of a process of the same user.
#include "app/App.h"
#include "app/Panels.h"
#include "app/SingleInstance.h"
#include "common/FileCalls.h"
#include "tests/gui/support/FakeShell.h"
#include "tests/gui/support/ShellTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <netinet/tcp.h>
#include <functional>
#include <memory>
#include <optional>
#include <sched.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <vector>
#include <unistd.h>
#include <utility>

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

// A stream socket listens at the abstract name (beside: at a name "<name>-..."), as /proc/net/unix
// lists it: flags 00010000 (accepting calls), type 0001 (stream). Sockets of other types, and a
// listener's connections, share the name.
enum class At { Name, Beside };
bool listening(const QByteArray& name, At at = At::Name) {
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 8 && fields[3] == "00010000" && fields[4] == "0001" &&
            (at == At::Name ? fields[7] == '@' + name : fields[7].startsWith('@' + name + '-')))
            return true;
    }
    return false;
}

// An abstract address, as the calculator makes it.
struct Abstract {
    sockaddr_un un{AF_UNIX, {}};
    socklen_t size;
    explicit Abstract(const QByteArray& name)
        : size(socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::size_t(name.size()))) {
        std::memcpy(un.sun_path + 1, name.constData(), std::size_t(name.size()));
    }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&un); }
};

// Calls at the name until its listener's queue takes no more; the calls, still open (empty where the
// queue never filled).
std::vector<int> fillQueue(const QByteArray& name) {
    const Abstract at(name);
    std::vector<int> calls;
    while (calls.size() < 200) {
        calls.push_back(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (::connect(calls.back(), at.get(), at.size) != 0) break;
    }
    if (errno == EAGAIN) return calls;
    for (const int fd : calls) ::close(fd);
    return {};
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
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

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

    // Another support folder in the home, for the cases below and laterStart.
    void useFolder(int number) {
        folder = home.filePath(QStringLiteral("support%1").arg(number));
        lockName = Tarvo::SingleInstance::lockPath(folder);
        shell.boxes.clear();
    }
    // The first quits, saving as long as it takes: a later start is refused after its wait, told so.
    void refusedWhileSaving(Tarvo::SingleInstance& first) {
        first.listen([] {});
        EXPECT_TRUE(first.quit());
        EXPECT_EQ(laterStart(300), Claim::Refused);
        EXPECT_EQ(shell.FailureTexts(), QStringList(stillSavingBox()));
    }
    QString stillSavingBox() const {
        return QStringLiteral(
                   "Calculator not started\r\rAnother calculator is still saving its files in '%1'. "
                   "Start this one again once it has quit. If that takes long, it may be waiting "
                   "for an answer in one of its boxes.")
            .arg(folder);
    }

    QTemporaryDir home;
    QString folder = home.filePath(QStringLiteral("support"));
    QString lockName = Tarvo::SingleInstance::lockPath(folder);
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
    EXPECT_NE(Tarvo::SingleInstance::socketName(folder),
              Tarvo::SingleInstance::socketName(home.filePath(QStringLiteral("other"))));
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

        EXPECT_TRUE(first->quit());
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
    } rows[] = {
        {"another_hosts_lines", "4242\ntarvo-q9x\nother-host\n"},
        {"a_process_of_this_host_that_holds_nothing", "4242\ntarvo-q9x\n" + host.toUtf8() + "\n"},
        {"no_process_at_all", "ro\n"},
        {"old_lines_of_a_quit", "4242\ntarvo-q9x\n" + host.toUtf8() + "\nquitting\n"},
        {"the_holders_host_and_another_process", "1\ntarvo-q9x\n" + host.toUtf8() + "\n"},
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
        QFile file(lockName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(row.text), row.text.size());
        file.close();
        Tarvo::SingleInstance later(folder);
        EXPECT_EQ(later.claim(300), Claim::Refused);
        EXPECT_EQ(shell.FailureTexts(), QStringList(box));
    }
}

// A start made while the first quits waits until the first's last write has ended, then runs on
// what it saved, whatever has become of the lock file: until then the first is found by its name.
TEST_F(SingleInstanceTest, a_start_during_a_quit_waits_until_its_last_write_whatever_became_of_the_lock) {
    const QByteArray path = QFile::encodeName(lockName);
    const auto remove = [&] { ASSERT_EQ(::unlink(path.constData()), 0); };
    const struct {
        const char* name;
        std::function<void()> change;
        First first; // Answering: its events run (a box is up); Busy: asked just before the quit began
    } rows[] = {
        {"lock_in_place", [] {}, First::Answering},
        {"lock_removed", remove, First::Answering},
        {"lock_replaced",
         [&] {
             remove();
             QFile other(lockName);
             ASSERT_TRUE(writePrecious(other));
         },
         First::Answering},
        {"lock_hard_linked",
         [&] {
             ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("elsewhere"))));
             const QString linked = home.filePath(QStringLiteral("elsewhere/Tarvo-Q9X.lock"));
             QFile::remove(linked);
             ASSERT_EQ(::link(path.constData(), QFile::encodeName(linked).constData()), 0);
         },
         First::Answering},
        {"lock_in_place_asked_while_busy", [] {}, First::Busy},
        {"lock_removed_asked_while_busy", remove, First::Busy},
    };
    // The quitting calculator's last steps slowed: a start that woke before they end would find a
    // second name at the lock's path.
    struct SlowUnlink : Tarvo::FileCalls {
        int unlink(const char* path) override {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return FileCalls::unlink(path);
        }
    } slowUnlink;
    Tarvo::FileCalls* const before = Tarvo::installFileCalls(&slowUnlink);
    const auto restore = qScopeGuard([&] { Tarvo::installFileCalls(before); });
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(lockName);
        auto first = std::make_unique<Tarvo::SingleInstance>(folder);
        ASSERT_EQ(first->claim(), Claim::First);
        int raised = 0;
        first->listen([&] { ++raised; });
        row.change();
        if (row.first == First::Answering) {
            EXPECT_TRUE(first->quit());
        }
        bool afterFirstEnded = false;
        // The first saves for half a second, then ends.
        const auto end = [&] {
            EXPECT_TRUE(first->quit());
            first.reset();
        };
        EXPECT_EQ(laterStart(10000, end, &afterFirstEnded, row.first), Claim::First);
        EXPECT_TRUE(afterFirstEnded) << "ran beside the quitting calculator";
        EXPECT_EQ(raised, 0);
    }
    EXPECT_TRUE(shell.boxes.empty());
}

TEST_F(SingleInstanceTest, a_quit_that_outlasts_the_wait_stops_the_start_with_a_box) {
    for (const bool lockRemoved : {false, true}) {
        SCOPED_TRACE(lockRemoved ? "lock_removed" : "lock_in_place");
        shell.boxes.clear();
        Tarvo::SingleInstance first(folder);
        ASSERT_EQ(first.claim(), Claim::First);
        first.listen([] {});
        if (lockRemoved) {
            ASSERT_TRUE(QFile::remove(lockName));
        }
        EXPECT_TRUE(first.quit());
        EXPECT_EQ(laterStart(300), Claim::Refused);
        EXPECT_EQ(shell.FailureTexts(), QStringList(stillSavingBox()));
    }
}

// Only "connection refused" means no one is there: a calculator whose queue of calls is full is
// alive, and a start waits on it rather than taking a fresh lock beside it.
TEST_F(SingleInstanceTest, a_calculator_whose_queue_is_full_is_alive) {
    Tarvo::SingleInstance first(folder); // hung: it takes no call
    ASSERT_EQ(first.claim(), Claim::First);
    ASSERT_TRUE(QFile::remove(lockName));
    const std::vector<int> calls = fillQueue(Tarvo::SingleInstance::socketName(folder));
    const auto hangUp = qScopeGuard([&] {
        for (const int fd : calls) ::close(fd);
    });
    ASSERT_FALSE(calls.empty()) << "the queue never filled";
    EXPECT_EQ(laterStart(300), Claim::Refused);
    EXPECT_FALSE(QFile::exists(lockName)) << "no lock taken beside the first";
    EXPECT_EQ(
        shell.FailureTexts(),
        QStringList(QStringLiteral("Calculator not started\r\rAnother calculator holds '%1' and does not "
                                   "answer. Quit it, then start this one again.")
                        .arg(folder)));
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
        EXPECT_TRUE(first.quit());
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
// the calculator runs without the lock and answers later starts all the same. Its quit takes the
// lock before it saves; it saves without one only where no lock can exist at all, and saves
// nothing, saying why, on every other outcome.
TEST_F(SingleInstanceTest, without_the_lock_a_calculator_answers_and_saves_only_where_no_other_can_hold_it) {
    const QString precious = home.filePath(QStringLiteral("precious.txt"));
    QFile other(lockName);
    const auto spaceBack = [&] {
        ASSERT_TRUE(QFile::remove(folder));
        ASSERT_TRUE(QDir().mkpath(folder));
    };
    const QString tail = QStringLiteral(" This calculator saved nothing there, so as not to write over that "
                                        "calculator's files.");
    const struct {
        const char* name;
        std::function<void()> atQuit;
        bool saves;
        QString box;
    } rows[] = {
        {"the_lock_is_free", spaceBack, true, {}},
        {"no_lock_can_exist_yet", [] {}, true, {}},
        {"another_holds_the_lock",
         [&] {
             spaceBack();
             ASSERT_TRUE(other.open(QIODevice::WriteOnly));
             ASSERT_EQ(::flock(other.handle(), LOCK_EX | LOCK_NB), 0);
         },
         false,
         QStringLiteral("Nothing saved\r\rAnother calculator now holds the support folder '%1'.")
                 .arg(folder) +
             tail},
        {"a_hard_link_at_the_lock",
         [&] {
             spaceBack();
             QFile file(precious);
             ASSERT_TRUE(writePrecious(file));
             ASSERT_EQ(
                 ::link(QFile::encodeName(precious).constData(), QFile::encodeName(lockName).constData()), 0);
         },
         false,
         QStringLiteral("Nothing saved\r\r'%1' is a second name (a hard link) of another file, where the "
                        "calculator keeps its lock file. Remove it, then start the calculator again.\rSo it "
                        "cannot tell whether another calculator holds the support folder '%2'.")
                 .arg(lockName, folder) +
             tail},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        other.close();
        QFile::remove(precious);
        QDir(folder).removeRecursively();
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        shell.boxes.clear();
        Tarvo::SingleInstance unlocked(folder);
        ASSERT_EQ(unlocked.claim(), Claim::Unlocked);
        int raised = 0;
        unlocked.listen([&] { ++raised; });
        unlocked.sayWhatIsMissing();
        EXPECT_TRUE(shell.boxes.empty()) << "the start-up's box about the folder says it";
        EXPECT_EQ(laterStart(), Claim::HandedOver);
        EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 1; }, 10000));

        row.atQuit();
        // Asked again while its box waits (a logout meanwhile), it already says what it will.
        std::optional<bool> meanwhile;
        shell.onBox = [&](const TarvoTest::FakeShell::Box&) { meanwhile = unlocked.quit(); };
        EXPECT_EQ(unlocked.quit(), row.saves);
        shell.onBox = {};
        EXPECT_EQ(meanwhile, row.saves ? std::nullopt : std::optional<bool>(false));
        EXPECT_EQ(unlocked.quit(), row.saves) << "the first call decides";
        EXPECT_EQ(shell.FailureTexts(), row.box.isEmpty() ? QStringList() : QStringList(row.box));
        EXPECT_EQ(laterStart(300), Claim::Refused) << "found until it has ended";
    }
    // The lock taken at quit is held through the save, its holder named, saying it is saving.
    shell.boxes.clear();
    other.close();
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    Tarvo::SingleInstance unlocked(folder);
    ASSERT_EQ(unlocked.claim(), Claim::Unlocked);
    spaceBack();
    ASSERT_TRUE(unlocked.quit());
    QFile taken(lockName);
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(::flock(taken.handle(), LOCK_EX | LOCK_NB), -1);
    EXPECT_EQ(taken.readAll(), QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                                   QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() +
                                   '\n' + QSysInfo::machineHostName().toUtf8() + "\nsaving\n");
}

// The name is no file: nothing in any folder can be removed or left behind, and the system frees it
// with its holder, so a start after a crash runs at once.
TEST_F(SingleInstanceTest, the_name_is_in_no_folder_and_goes_with_its_holder) {
    const QByteArray name = Tarvo::SingleInstance::socketName(folder);
    const auto listed = [&] { return listening(name); };
    {
        Tarvo::SingleInstance first(folder);
        ASSERT_EQ(first.claim(), Claim::First);
        EXPECT_TRUE(listed());
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                  QStringList(QStringLiteral("Tarvo-Q9X.lock")));
        ASSERT_TRUE(QFile::remove(lockName));
    }
    EXPECT_FALSE(listed());
    Tarvo::SingleInstance next(folder);
    EXPECT_EQ(next.claim(0), Claim::First);
    EXPECT_TRUE(shell.boxes.empty());
}

// A file system that gives no locks at all (NFS without its lock service): the calculator runs
// as on a folder that takes no new file, answers later starts, says so, and saves at quit.
TEST_F(SingleInstanceTest, a_file_system_without_locks_runs_without_the_lock_and_answers) {
    struct NoLocks : Tarvo::FileCalls {
        int lock(int, int) override {
            errno = ENOLCK;
            return -1;
        }
    } noLocks;
    Tarvo::FileCalls* const before = Tarvo::installFileCalls(&noLocks);
    const auto restore = qScopeGuard([&] { Tarvo::installFileCalls(before); });
    Tarvo::SingleInstance first(folder);
    ASSERT_EQ(first.claim(), Claim::Unlocked);
    int raised = 0;
    first.listen([&] { ++raised; });
    first.sayWhatIsMissing();
    EXPECT_EQ(
        shell.FailureTexts(),
        QStringList(QStringLiteral("Running without a lock file\r\rThe calculator cannot lock its lock "
                                   "file '%1' (No locks available), so it runs without one.\rAt quit it "
                                   "saves the settings, the memory and the paper tape only if no other "
                                   "calculator has taken the folder meanwhile.")
                        .arg(lockName)));
    EXPECT_EQ(laterStart(), Claim::HandedOver);
    EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 1; }, 10000));
    EXPECT_TRUE(first.quit());
    first.end();
    EXPECT_FALSE(QFile::exists(lockName)) << "the lock file made at start stayed";
}

// A stream socket of another account's at an abstract name: listening, with its queue filled by
// calls or not, or only bound there (a call to it is refused). Made as that account, as its program
// would.
enum class Calls { Taken, QueueFull, Refused };
class OthersListener {
public:
    explicit OthersListener(const QByteArray& name, Calls calls = Calls::Taken) {
        const Abstract at(name);
        if (::seteuid(kOtherUser) != 0) return;
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        made = ::bind(fd_, at.get(), at.size) == 0 && (calls == Calls::Refused || ::listen(fd_, 0) == 0);
        made = ::seteuid(0) == 0 && made;
        if (calls == Calls::QueueFull && made) calls_ = fillQueue(name);
        made = made && (calls != Calls::QueueFull || !calls_.empty());
    }
    ~OthersListener() { end(); }
    void end() {
        for (const int fd : calls_) ::close(fd);
        calls_.clear();
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    bool made = false;

private:
    int fd_ = -1;
    std::vector<int> calls_;
};

// Another user's program at the name (another account's calculator on the same folder, or one that
// took the name first), its queue full or not, or a socket there that takes no calls, is asked
// nothing: it neither stops a start nor makes it wait, nor takes its hand-over. The first listens
// beside it, where a later start finds it and hands over; once that program has gone, the
// calculator takes its name back, and a start hands over there.
TEST_F(SingleInstanceTest, another_users_program_at_the_name_never_stops_a_start_nor_takes_it) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to listen as another user";
    const QByteArray name = Tarvo::SingleInstance::socketName(folder);
    for (const auto& [calls, trace] :
         {std::pair{Calls::Taken, "taking calls"}, std::pair{Calls::QueueFull, "its queue full"},
          std::pair{Calls::Refused, "bound, not listening"}}) {
        SCOPED_TRACE(trace);
        shell.boxes.clear();
        OthersListener other(name, calls);
        ASSERT_TRUE(other.made);
        QElapsedTimer took;
        took.start();
        Tarvo::SingleInstance first(folder);
        ASSERT_EQ(first.claim(), Claim::First);
        int raised = 0;
        first.listen([&] { ++raised; });
        first.sayWhatIsMissing();
        EXPECT_TRUE(shell.boxes.empty()) << "found beside the name all the same";
        EXPECT_EQ(laterStart(), Claim::HandedOver);
        EXPECT_LT(took.elapsed(), 8000) << "waited on another user's program";
        EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 1; }, 10000));
        // Whatever became of its lock file.
        ASSERT_TRUE(QFile::remove(lockName));
        EXPECT_EQ(laterStart(), Claim::HandedOver);
        EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 2; }, 10000));
        other.end();
        // Taken back once free (tried twice a second; a loaded machine may take longer), and then
        // a start hands over there.
        EXPECT_TRUE(QTest::qWaitFor([&] { return listening(name); }, 20000)) << "the name was not taken back";
        EXPECT_EQ(laterStart(), Claim::HandedOver);
        EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 3; }, 10000));
        EXPECT_TRUE(shell.boxes.empty());
    }
}

// The listener answers only the user's own calls: another account's call brings nothing to the
// front and is told nothing.
TEST_F(SingleInstanceTest, the_calculator_answers_no_other_users_call) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to call as another user";
    Tarvo::SingleInstance first(folder);
    ASSERT_EQ(first.claim(), Claim::First);
    int raised = 0;
    first.listen([&] { ++raised; });
    const QByteArray name = Tarvo::SingleInstance::socketName(folder);
    sockaddr_un address{AF_UNIX, {}};
    std::memcpy(address.sun_path + 1, name.constData(), std::size_t(name.size()));
    ASSERT_EQ(::seteuid(kOtherUser), 0);
    const int call = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int connected = ::connect(call, reinterpret_cast<const sockaddr*>(&address),
                                    socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size()));
    ASSERT_EQ(::seteuid(0), 0);
    const auto hangUp = qScopeGuard([&] { ::close(call); });
    ASSERT_EQ(connected, 0);
    char byte = 0;
    ssize_t got = -1;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (got = ::recv(call, &byte, 1, MSG_DONTWAIT)) >= 0 || errno != EAGAIN; }, 10000));
    EXPECT_EQ(got, 0) << "the call was answered";
    EXPECT_EQ(raised, 0);
    // The user's own call, after it, is answered.
    EXPECT_EQ(laterStart(), Claim::HandedOver);
    EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 1; }, 10000));
}

// Another account's datagram socket bound at an abstract name, and its sequenced-packet socket
// listening there: the kernel keeps one set of abstract names per type, so both sit beside a
// stream listener at the same name.
class OthersOtherTypes {
public:
    explicit OthersOtherTypes(const QByteArray& name) {
        const Abstract at(name);
        if (::seteuid(kOtherUser) != 0) return;
        bound = true;
        for (const int type : {SOCK_DGRAM, SOCK_SEQPACKET}) {
            fds_.push_back(::socket(AF_UNIX, type | SOCK_CLOEXEC, 0));
            bound = bound && ::bind(fds_.back(), at.get(), at.size) == 0 &&
                    (type == SOCK_DGRAM || ::listen(fds_.back(), 0) == 0);
        }
        bound = ::seteuid(0) == 0 && bound;
    }
    ~OthersOtherTypes() {
        for (const int fd : fds_) ::close(fd);
    }
    bool bound = false;

private:
    std::vector<int> fds_;
};

// Only the user's listening stream socket at the name is a calculator: another account's sockets of
// other types there neither keep the calculator from the name nor hide that it is quitting. The
// kernel lists sockets in an order set by the name, so each case runs in several folders.
TEST_F(SingleInstanceTest, another_users_sockets_of_other_types_at_the_name_change_nothing) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to bind as another user";
    for (int number = 1; number <= 6; ++number) {
        useFolder(number);
        SCOPED_TRACE(folder.toStdString());
        const QByteArray name = Tarvo::SingleInstance::socketName(folder);
        OthersOtherTypes other(name);
        ASSERT_TRUE(other.bound);
        {
            Tarvo::SingleInstance first(folder);
            ASSERT_EQ(first.claim(), Claim::First);
            EXPECT_TRUE(listening(name)) << "the name was not taken";
            EXPECT_FALSE(listening(name, At::Beside));
            refusedWhileSaving(first);
        }
        // The user's calculator hung, its queue full and its lock file gone: still one calculator.
        shell.boxes.clear();
        Tarvo::SingleInstance first(folder);
        ASSERT_EQ(first.claim(), Claim::First);
        ASSERT_TRUE(QFile::remove(lockName));
        const std::vector<int> calls = fillQueue(name);
        const auto hangUp = qScopeGuard([&] {
            for (const int fd : calls) ::close(fd);
        });
        ASSERT_FALSE(calls.empty()) << "the queue never filled";
        EXPECT_EQ(laterStart(300), Claim::Refused) << "a second calculator ran";
        EXPECT_FALSE(QFile::exists(lockName)) << "a lock taken beside the first";
    }
}

// Where another user's program took the folder's name first, the calculator listens at a name of
// its own beside it: later starts find it there and hand over, whatever became of the lock file,
// and are told that it is saving while it quits. It takes the folder's name once that is free,
// but never once its quit has begun.
TEST_F(SingleInstanceTest, a_calculator_whose_name_another_user_took_is_found_beside_it) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to listen as another user";
    for (int number = 1; number <= 3; ++number) {
        useFolder(number);
        SCOPED_TRACE(folder.toStdString());
        const QByteArray name = Tarvo::SingleInstance::socketName(folder);
        {
            OthersListener other(name);
            ASSERT_TRUE(other.made);
            Tarvo::SingleInstance first(folder);
            ASSERT_EQ(first.claim(), Claim::First);
            EXPECT_TRUE(listening(name, At::Beside));
            int raised = 0;
            first.listen([&] { ++raised; });
            first.sayWhatIsMissing();
            EXPECT_TRUE(shell.boxes.empty());
            EXPECT_EQ(laterStart(), Claim::HandedOver);
            EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 1; }, 10000));
            ASSERT_TRUE(QFile::remove(lockName));
            EXPECT_EQ(laterStart(), Claim::HandedOver) << "lock file removed";
            EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 2; }, 10000));
            EXPECT_FALSE(QFile::exists(lockName)) << "a lock taken beside the first";

            other.end();
            EXPECT_TRUE(QTest::qWaitFor([&] { return listening(name); }, 20000)) << "not taken back";
            EXPECT_FALSE(listening(name, At::Beside)) << "still listening beside the name";
            EXPECT_EQ(laterStart(), Claim::HandedOver);
            EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 3; }, 10000));
            EXPECT_TRUE(shell.boxes.empty());
        }
        OthersListener other(name);
        ASSERT_TRUE(other.made);
        Tarvo::SingleInstance first(folder);
        ASSERT_EQ(first.claim(), Claim::First);
        refusedWhileSaving(first);
        // Freed while it saves: a quitting calculator takes no calls, so it leaves the name alone,
        // and the calls waiting beside it where they are. Four retake periods pass, events processed.
        other.end();
        QTest::qWait(4 * 500);
        EXPECT_FALSE(listening(name)) << "taken after the quit began";
    }
}

// "Still saving" is said only of the user's own queue: another account's listener at the folder's
// name with some other backlog says nothing about the user's calculator beside it, which took the
// call, is not quitting, and does not answer.
TEST_F(SingleInstanceTest, still_saving_is_said_only_of_the_users_own_queue) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to listen as another user";
    for (int number = 1; number <= 3; ++number) {
        useFolder(number);
        SCOPED_TRACE(folder.toStdString());
        OthersListener other(Tarvo::SingleInstance::socketName(folder));
        ASSERT_TRUE(other.made);
        Tarvo::SingleInstance first(folder); // hung: it never answers
        ASSERT_EQ(first.claim(), Claim::First);
        EXPECT_EQ(laterStart(300), Claim::Refused);
        EXPECT_EQ(shell.FailureTexts(),
                  QStringList(QStringLiteral("Calculator not started\r\rAnother calculator already runs over "
                                             "'%1' (process %2 on %3) and does not answer. Quit it, or end "
                                             "that process, then start this one again.")
                                  .arg(folder, QString::number(QCoreApplication::applicationPid()),
                                       QSysInfo::machineHostName())));
    }
}

// Another user's program at the name and the lock held, with no calculator of the user beside
// it: the lock decides at once, with no wait for a holder that is just starting (which would try
// the lock again and again).
TEST_F(SingleInstanceTest, another_users_program_and_a_held_lock_refuse_at_once) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to listen as another user";
    struct CountedLocks : Tarvo::FileCalls {
        int lock(int fd, int operation) override {
            ++tries;
            return FileCalls::lock(fd, operation);
        }
        int tries = 0;
    } counted;
    Tarvo::FileCalls* const before = Tarvo::installFileCalls(&counted);
    const auto restore = qScopeGuard([&] { Tarvo::installFileCalls(before); });
    const QByteArray name = Tarvo::SingleInstance::socketName(folder);
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile held(lockName); // another process's lock, as seen from here
    ASSERT_TRUE(held.open(QIODevice::ReadWrite));
    ASSERT_EQ(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "its queue full" : "taking calls");
        shell.boxes.clear();
        counted.tries = 0;
        OthersListener other(name, full ? Calls::QueueFull : Calls::Taken);
        ASSERT_TRUE(other.made);
        Tarvo::SingleInstance later(folder);
        EXPECT_EQ(later.claim(), Claim::Refused);
        EXPECT_EQ(counted.tries, 1);
        EXPECT_EQ(
            shell.FailureTexts(),
            QStringList(QStringLiteral("Calculator not started\r\rThe calculator using '%1' could not be "
                                       "brought to the front: another user's program answers at '@%2'. "
                                       "Quit that calculator where it runs, then start this one again.")
                            .arg(folder, QString::fromLatin1(name))));
    }
}

// The kernel caps every backlog at somaxconn, so where that is 8 or less a quitting calculator's queue
// must differ otherwise: a start tells a quitting calculator from a hung one whatever its value.
// somaxconn belongs to the network namespace, so the test makes one of its own (threads made since
// share it), and goes back to the process's own at its end.
TEST_F(SingleInstanceTest, a_quitting_calculator_is_told_from_a_hung_one_whatever_somaxconn_is) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, for a network namespace of its own";
    const int own = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(own, 0);
    const auto closeOwn = qScopeGuard([own] { ::close(own); });
    if (::unshare(CLONE_NEWNET) != 0) GTEST_SKIP() << "no network namespace: " << std::strerror(errno);
    const auto back = qScopeGuard([own] { EXPECT_EQ(::setns(own, CLONE_NEWNET), 0); });
    const QString hungBox = QStringLiteral(
        "Calculator not started\r\rAnother calculator already runs over '%1' (process %2 on %3) and does not "
        "answer. Quit it, or end that process, then start this one again.");
    int number = 0;
    for (const char* most : {"1", "4", "8", "16"}) {
        SCOPED_TRACE(most);
        QFile somaxconn(QStringLiteral("/proc/sys/net/core/somaxconn"));
        ASSERT_TRUE(somaxconn.open(QIODevice::WriteOnly) && somaxconn.write(most) > 0 && somaxconn.flush());
        somaxconn.close();
        useFolder(++number);
        {
            Tarvo::SingleInstance hung(folder);
            ASSERT_EQ(hung.claim(), Claim::First);
            EXPECT_EQ(laterStart(300), Claim::Refused);
            EXPECT_EQ(shell.FailureTexts(),
                      QStringList(hungBox.arg(folder, QString::number(QCoreApplication::applicationPid()),
                                              QSysInfo::machineHostName())));
        }
        shell.boxes.clear();
        Tarvo::SingleInstance quitting(folder);
        ASSERT_EQ(quitting.claim(), Claim::First);
        refusedWhileSaving(quitting);
    }
}

// The lock is held and nothing of the user's answers at the name (a calculator in another network
// namespace, or on the folder through a bind mount, has its own name): the start says so well
// before its 10 s wait, naming the holder, and sends no one to end a process.
TEST_F(SingleInstanceTest, a_holder_no_start_can_reach_is_said_so_at_once) {
    Tarvo::SingleInstance first(folder);
    ASSERT_EQ(first.claim(), Claim::First);
    first.end(); // the name goes; the lock below is another process's, as seen from here
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile lock(lockName);
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    ASSERT_EQ(::flock(lock.handle(), LOCK_EX | LOCK_NB), 0);
    QElapsedTimer took;
    took.start();
    Tarvo::SingleInstance later(folder);
    EXPECT_EQ(later.claim(), Claim::Refused);
    EXPECT_LT(took.elapsed(), 8000);
    const QString shown = u'@' + QString::fromLatin1(Tarvo::SingleInstance::socketName(folder));
    EXPECT_EQ(shell.FailureTexts(),
              QStringList(QStringLiteral("Calculator not started\r\rThe calculator using '%1' could not be "
                                         "brought to the front: nothing answers at '%2' for this start. That "
                                         "calculator may run in another network namespace (a sandbox without "
                                         "network), or use the folder through another path (a bind mount). "
                                         "Quit that calculator where it runs, then start this one again.")
                              .arg(folder, shown)));
}

// A start that cannot make a socket at all says so, and blames no other calculator.
TEST_F(SingleInstanceTest, a_start_without_descriptors_says_so) {
    const int probe = ::dup(0);
    ::close(probe);
    rlimit was{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &was), 0);
    const rlimit none{rlim_t(probe), was.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    Claim claim = Claim::First;
    {
        const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &was); });
        Tarvo::SingleInstance start(folder);
        claim = start.claim(0);
    }
    EXPECT_EQ(claim, Claim::Refused);
    EXPECT_EQ(shell.FailureTexts(),
              QStringList(QStringLiteral("Calculator not started\r\rThis start cannot ask for a calculator "
                                         "already running over '%1': Too many open files.")
                              .arg(folder)));
}

// The socket table the calculator asks, as a test sets it: the kernel's, none (a system that refuses
// it), or rows of the test's own in the kernel's form. Counts how often it is asked.
struct SocketTable {
    struct Row {
        int type;
        QByteArray name;
        uid_t uid;
        quint32 backlog = 0;
    };
    enum Mode { Kernel, None, Rows };
    static inline Mode mode = Kernel;
    static inline std::vector<Row> rows;
    static inline std::atomic<int> asked = 0;
    static inline std::vector<int> peers;
    static inline int (*kernels)() = nullptr;

    explicit SocketTable(Mode m, std::vector<Row> r = {}) {
        kernels = Tarvo::SingleInstance::openSocketTable;
        mode = m;
        rows = std::move(r);
        asked = 0;
        Tarvo::SingleInstance::openSocketTable = open;
    }
    ~SocketTable() {
        Tarvo::SingleInstance::openSocketTable = kernels;
        for (const int fd : peers) ::close(fd);
        peers.clear();
    }
    static void put(QByteArray& message, unsigned short type, const void* data, std::size_t size) {
        rtattr attribute{static_cast<unsigned short>(RTA_LENGTH(size)), type};
        message.append(reinterpret_cast<const char*>(&attribute), sizeof attribute);
        message.append(static_cast<const char*>(data), qsizetype(size));
        message.append(qsizetype(RTA_ALIGN(size) - size), '\0');
    }
    static int open() {
        ++asked;
        if (mode == Kernel) return kernels();
        if (mode == None) {
            errno = EACCES;
            return -1;
        }
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, pair) != 0) return -1;
        peers.push_back(pair[1]);
        QByteArray reply;
        for (const Row& row : rows) {
            QByteArray message(qsizetype(NLMSG_LENGTH(sizeof(unix_diag_msg))), '\0');
            auto* socket = reinterpret_cast<unix_diag_msg*>(NLMSG_DATA(message.data()));
            socket->udiag_family = AF_UNIX;
            socket->udiag_type = quint8(row.type);
            socket->udiag_state = TCP_LISTEN;
            put(message, UNIX_DIAG_NAME, ('\0' + row.name).constData(), std::size_t(row.name.size() + 1));
            put(message, UNIX_DIAG_UID, &row.uid, sizeof row.uid);
            const unix_diag_rqlen queue{0, row.backlog};
            put(message, UNIX_DIAG_RQLEN, &queue, sizeof queue);
            auto* header = reinterpret_cast<nlmsghdr*>(message.data());
            header->nlmsg_len = quint32(message.size());
            header->nlmsg_type = SOCK_DIAG_BY_FAMILY;
            reply += message;
        }
        nlmsghdr done{quint32(NLMSG_LENGTH(0)), NLMSG_DONE, 0, 0, 0};
        reply.append(reinterpret_cast<const char*>(&done), sizeof done);
        if (::send(pair[1], reply.constData(), std::size_t(reply.size()), 0) != reply.size()) return -1;
        return pair[0];
    }
};

// A stream socket of the user's bound at the name without listening, as any program may hold it:
// no calculator, and no reason to keep the name or to refuse a start.
struct BoundOnly {
    explicit BoundOnly(const QByteArray& name) : fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        const Abstract at(name);
        made = ::bind(fd, at.get(), at.size) == 0;
    }
    ~BoundOnly() { end(); }
    void end() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    int fd;
    bool made = false;
};

// Only a listening socket is a calculator: the user's own socket bound at the name without listening
// leaves the start to run (beside it), and the calculator takes the name once that socket goes,
// answering the calls queued beside it before that name goes. A retake is a bind try alone: the
// socket table is not asked twice a second.
TEST_F(SingleInstanceTest, a_socket_bound_without_listening_is_no_calculator_and_the_retake_asks_no_table) {
    const QByteArray name = Tarvo::SingleInstance::socketName(folder);
    BoundOnly bound(name);
    ASSERT_TRUE(bound.made);
    Tarvo::SingleInstance first(folder);
    ASSERT_EQ(first.claim(1000), Claim::First);
    EXPECT_TRUE(listening(name, At::Beside));
    int raised = 0;
    SocketTable counted(SocketTable::Kernel);
    first.listen([&] { ++raised; });
    // Calls queue beside the name while the calculator is busy, its answers held back.
    const QList<QSocketNotifier*> answering = first.findChildren<QSocketNotifier*>();
    ASSERT_EQ(answering.size(), 1);
    answering.front()->setEnabled(false);
    QTest::qWait(4 * 500); // retakes, the name still held
    EXPECT_EQ(counted.asked, 0) << "a retake asked the socket table";
    QByteArray beside;
    QFile table(QStringLiteral("/proc/net/unix"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    for (const QByteArray& line : table.readAll().split('\n'))
        if (const QByteArray last = line.simplified().split(' ').value(7); last.startsWith('@' + name + '-'))
            beside = last.mid(1);
    ASSERT_FALSE(beside.isEmpty());
    const Abstract at(beside);
    const int call = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto hangUp = qScopeGuard([&] { ::close(call); });
    ASSERT_EQ(::connect(call, at.get(), at.size), 0);
    bound.end();
    EXPECT_TRUE(QTest::qWaitFor([&] { return listening(name); }, 20000)) << "not taken back";
    char byte = 0;
    EXPECT_EQ(::recv(call, &byte, 1, MSG_DONTWAIT), 1) << "a call queued beside was dropped";
    EXPECT_EQ(raised, 1);
}

// A calculator that answers at a name of its own (another user held the folder's name at its start)
// is found by every later start, after that user has gone and whatever became of its lock file, and
// on a file system without locks: a start hands over to it, or waits on it while it quits, and never
// runs beside it. Stopped (its events not run), it keeps the folder all the same.
TEST_F(SingleInstanceTest, a_calculator_at_a_name_of_its_own_keeps_the_folder_once_that_user_has_gone) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to listen as another user";
    struct NoLocks : Tarvo::FileCalls {
        int lock(int, int) override {
            errno = ENOLCK;
            return -1;
        }
    } noLocks;
    enum class Then { Stopped, Running, Quitting };
    int number = 0;
    for (const bool locks : {true, false}) {
        for (const Then then : {Then::Stopped, Then::Running, Then::Quitting}) {
            useFolder(++number);
            SCOPED_TRACE(
                QStringLiteral("%1, %2").arg(locks ? "locks" : "no locks").arg(int(then)).toStdString());
            Tarvo::FileCalls* const before = Tarvo::installFileCalls(locks ? nullptr : &noLocks);
            const auto restore = qScopeGuard([&] { Tarvo::installFileCalls(before); });
            const QByteArray name = Tarvo::SingleInstance::socketName(folder);
            OthersListener other(name);
            ASSERT_TRUE(other.made);
            Tarvo::SingleInstance first(folder);
            ASSERT_EQ(first.claim(), locks ? Claim::First : Claim::Unlocked);
            ASSERT_TRUE(listening(name, At::Beside));
            if (locks) {
                ASSERT_TRUE(QFile::remove(lockName));
            }
            other.end();
            int raised = 0;
            if (then != Then::Stopped) first.listen([&] { ++raised; });
            if (then == Then::Quitting) {
                EXPECT_TRUE(first.quit());
            }
            const Claim later = laterStart(then == Then::Running ? 10000 : 300);
            EXPECT_EQ(later, then == Then::Running ? Claim::HandedOver : Claim::Refused) << "ran beside it";
            EXPECT_TRUE(!locks || !QFile::exists(lockName)) << "a lock taken beside the first";
            EXPECT_EQ(shell.FailureTexts().size(), then == Then::Running ? 0 : 1);
            if (then == Then::Quitting) {
                EXPECT_EQ(shell.FailureTexts(), QStringList(stillSavingBox()));
            }
            EXPECT_TRUE(QTest::qWaitFor([&] { return raised == (then == Then::Running ? 1 : 0); }, 10000));
        }
    }
}

// Where the kernel tells no owners, what a call proves counts: another user's program at the name,
// answering or with its queue full, never stops a start, which runs beside it. A start during a long
// quit is told the calculator is still saving, from the holder's own words, and waits for its end;
// with those words gone it is never told to end that process. The user's own hung calculator still
// keeps the folder.
TEST_F(SingleInstanceTest, without_the_socket_table_a_call_proves_whose_the_name_is) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to listen as another user";
    SocketTable none(SocketTable::None);
    int number = 0;
    for (const Calls calls : {Calls::Taken, Calls::QueueFull}) {
        useFolder(++number);
        SCOPED_TRACE(calls == Calls::Taken ? "taking calls" : "its queue full");
        const QByteArray name = Tarvo::SingleInstance::socketName(folder);
        OthersListener other(name, calls);
        ASSERT_TRUE(other.made);
        QElapsedTimer took;
        took.start();
        auto first = std::make_unique<Tarvo::SingleInstance>(folder);
        ASSERT_EQ(first->claim(), Claim::First);
        EXPECT_LT(took.elapsed(), 8000) << "waited on another user's program";
        EXPECT_TRUE(listening(name, At::Beside));
        first->listen([] {});
        first->sayWhatIsMissing();
        EXPECT_TRUE(shell.boxes.empty());
        EXPECT_TRUE(first->quit());
        EXPECT_EQ(laterStart(300), Claim::Refused);
        EXPECT_EQ(shell.FailureTexts(), QStringList(stillSavingBox()));
        bool afterFirstEnded = false;
        EXPECT_EQ(laterStart(
                      10000, [&] { first.reset(); }, &afterFirstEnded),
                  Claim::First);
        EXPECT_TRUE(afterFirstEnded) << "ran beside the quitting calculator";
    }
    useFolder(++number);
    {
        Tarvo::SingleInstance quitting(folder);
        ASSERT_EQ(quitting.claim(), Claim::First);
        refusedWhileSaving(quitting);
        shell.boxes.clear();
        ASSERT_TRUE(QFile::remove(lockName));
        EXPECT_EQ(laterStart(300), Claim::Refused);
        EXPECT_EQ(
            shell.FailureTexts(),
            QStringList(QStringLiteral("Calculator not started\r\rAnother calculator holds '%1' and does "
                                       "not answer. Quit it, then start this one again.")
                            .arg(folder)));
    }
    shell.boxes.clear();
    Tarvo::SingleInstance hung(folder);
    ASSERT_EQ(hung.claim(), Claim::First);
    const std::vector<int> calls = fillQueue(Tarvo::SingleInstance::socketName(folder));
    const auto hangUp = qScopeGuard([&] {
        for (const int fd : calls) ::close(fd);
    });
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(laterStart(300), Claim::Refused) << "ran beside the user's hung calculator";
}

// What the socket table says decides, row by row: a listener of another type at the name is no one's
// calculator, whatever order the table lists it in; a call that fails with anything but "refused"
// where the table shows no listener finds no one there.
TEST_F(SingleInstanceTest, only_the_tables_stream_listener_counts_in_any_order) {
    const QByteArray name = Tarvo::SingleInstance::socketName(folder);
    // The user's calculator hung, its queue full and its lock file gone.
    Tarvo::SingleInstance hung(folder);
    ASSERT_EQ(hung.claim(), Claim::First);
    ASSERT_TRUE(QFile::remove(lockName));
    const std::vector<int> calls = fillQueue(name);
    const auto hangUp = qScopeGuard([&] {
        for (const int fd : calls) ::close(fd);
    });
    ASSERT_FALSE(calls.empty());
    const SocketTable::Row others{SOCK_SEQPACKET, name, ::geteuid() + 1},
        mine{SOCK_STREAM, name, ::geteuid(), 8}; // an answering calculator's queue
    for (const auto& rows : {std::vector{others, mine}, std::vector{mine, others}}) {
        SocketTable table(SocketTable::Rows, rows);
        shell.boxes.clear();
        EXPECT_EQ(laterStart(300), Claim::Refused) << "ran beside the user's hung calculator";
        EXPECT_FALSE(QFile::exists(lockName)) << "a lock taken beside the first";
        EXPECT_EQ(
            shell.FailureTexts(),
            QStringList(QStringLiteral("Calculator not started\r\rAnother calculator holds '%1' and does "
                                       "not answer. Quit it, then start this one again.")
                            .arg(folder)));
    }
    // The table shows no listener: the full queue is no one's (it went as the call was made).
    SocketTable empty(SocketTable::Rows);
    Tarvo::SingleInstance later(folder);
    EXPECT_EQ(later.claim(300), Claim::First);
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

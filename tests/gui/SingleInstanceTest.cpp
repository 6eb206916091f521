// One calculator per support folder: a later start hands over to the running
// one, a lock whose process is gone is taken over, an unusable folder does not
// keep the calculator from starting. Never two on one folder: whatever sits at
// the lock's path, and while the first quits. The socket is asked only in a
// folder of the user's own, and only of a process of the same user.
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
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("cache"))));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        ASSERT_TRUE(QDir().mkpath(runtime));
        ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), S_IRWXU), 0);
    }
    void TearDown() override {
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
    QString runtime = home.filePath(QStringLiteral("runtime"));
    QString privateFolder = home.filePath(QStringLiteral("cache/TarvoSoftware/sockets"));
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
    ASSERT_TRUE(QFile(lock).open(QIODevice::WriteOnly));
    ASSERT_EQ(::chmod(native.constData(), 0444), 0);
    {
        Tarvo::SingleInstance first(folder);
        ASSERT_EQ(first.claim(), Claim::First);
        Tarvo::SingleInstance later(folder);
        EXPECT_EQ(later.claim(0), Claim::Refused) << "held: the later start does not run beside it";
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

TEST_F(SingleInstanceTest, the_socket_lives_only_in_a_folder_no_other_user_can_enter) {
    const bool root = ::geteuid() == 0;
    const QByteArray rt = QFile::encodeName(runtime);
    const QByteArray own = QFile::encodeName(privateFolder);
    enum class Where { Runtime, Private, Nowhere };
    const struct {
        const char* name;
        std::function<void()> setUp;
        Where where;
        bool needsRoot;
    } rows[] = {
        {"the_users_runtime_folder_with_mode_0700", [] {}, Where::Runtime, false},
        {"a_runtime_folder_open_to_others", [&] { ::chmod(rt.constData(), 0755); }, Where::Private, false},
        {"no_runtime_folder", [] { qunsetenv("XDG_RUNTIME_DIR"); }, Where::Private, false},
        {"a_runtime_folder_of_another_user",
         [&] { ASSERT_EQ(::chown(rt.constData(), kOtherUser, kOtherUser), 0); }, Where::Private, true},
        {"a_runtime_folder_that_is_a_link",
         [&] {
             const QString real = home.filePath(QStringLiteral("real-runtime"));
             ASSERT_TRUE(QDir().mkpath(real));
             ::chmod(QFile::encodeName(real).constData(), S_IRWXU);
             ASSERT_TRUE(QDir(runtime).removeRecursively());
             ASSERT_TRUE(QFile::link(real, runtime));
         },
         Where::Private, false},
        {"our_own_private_folder_left_open_is_closed_again",
         [&] {
             qunsetenv("XDG_RUNTIME_DIR");
             ASSERT_TRUE(QDir().mkpath(privateFolder));
             ::chmod(own.constData(), 0777);
         },
         Where::Private, false},
        {"a_private_folder_another_user_made_is_not_used",
         [&] {
             qunsetenv("XDG_RUNTIME_DIR");
             ASSERT_TRUE(QDir().mkpath(privateFolder));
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
        QDir(privateFolder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(runtime));
        ASSERT_EQ(::chmod(rt.constData(), S_IRWXU), 0);
        qputenv("XDG_RUNTIME_DIR", rt);
        row.setUp();
        const mode_t runtimeMode = modeOf(runtime);
        const QString name = Tarvo::SingleInstance::serverName(folder);
        const QString expected = row.where == Where::Runtime   ? runtime
                                 : row.where == Where::Private ? privateFolder
                                                               : QString();
        EXPECT_EQ(Tarvo::SingleInstance::socketFolder(), expected);
        EXPECT_EQ(name.isEmpty() ? QString() : QFileInfo(name).path(), expected);
        EXPECT_EQ(modeOf(runtime), runtimeMode) << "the runtime folder is never changed";
        if (row.where == Where::Private) {
            EXPECT_EQ(modeOf(privateFolder), mode_t(S_IRWXU));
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

TEST_F(SingleInstanceTest, a_listener_of_another_user_is_refused_with_a_box) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to listen as another user";
    Tarvo::SingleInstance first(folder); // holds the lock, answers nowhere
    ASSERT_EQ(first.claim(), Claim::First);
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

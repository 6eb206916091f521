// Paths that hold a FIFO, a socket or a device instead of a file: the state
// files, the tape and the calculator files take them as unreadable, never
// open them to read (a FIFO would wait for a writer for good) and never put a
// file in their place.
#include "app/App.h"
#include "app/FileActions.h"
#include "app/Ftypes.h"
#include "app/QtPlatform.h"
#include "common/HandlerGuard.h"
#include "common/TextFiles.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "tests/gui/support/FifoWatchdog.h"
#include "tests/gui/support/ShellTest.h"
#include "tests/support/FreshState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <stop_token>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

namespace C = Calculator;
namespace G = Global_Variables;
namespace S = Settings_Vars;
using TarvoTest::FakeShell;

enum class Node { Fifo, Socket, DevNull, DevZero };

struct NodeRow {
    const char* name;
    Node node;
};

constexpr NodeRow kNodes[] = {
    {"fifo", Node::Fifo}, {"socket", Node::Socket}, {"dev_null", Node::DevNull}, {"dev_zero", Node::DevZero}};

mode_t modeOf(const QString& path, bool followLink = true) {
    struct stat info {};
    const QByteArray native = QFile::encodeName(path);
    if ((followLink ? ::stat(native.constData(), &info) : ::lstat(native.constData(), &info)) != 0) return 0;
    return info.st_mode;
}

// The devices are made as nodes of our own where the system lets us (root), so that a
// reader or writer gone wrong harms only the test's node; elsewhere links to the
// system's devices stand in (which a user without rights cannot harm).
bool makeNode(const QString& path, Node node) {
    const QByteArray native = QFile::encodeName(path);
    switch (node) {
    case Node::Fifo: return ::mkfifo(native.constData(), 0600) == 0;
    case Node::Socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (native.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return false;
        std::memcpy(address.sun_path, native.constData(), static_cast<std::size_t>(native.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0) ::close(fd); // the socket's name stays in the folder
        return bound;
    }
    case Node::DevNull:
    case Node::DevZero: {
        const bool zero = node == Node::DevZero;
        if (::mknod(native.constData(), S_IFCHR | 0666, makedev(1, zero ? 5 : 3)) == 0) return true;
        return QFile::link(zero ? QStringLiteral("/dev/zero") : QStringLiteral("/dev/null"), path);
    }
    }
    return false;
}

class NonRegularFiles : public TarvoTest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        TarvoTest::StartUpReset(rec);
    }
    // What the support folder holds beside the named file under another name.
    QStringList keptBeside(const QString& prefix) const {
        QStringList kept =
            QDir(supportFolder()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        return kept.filter(
            QRegularExpression(QStringLiteral("^%1.+").arg(QRegularExpression::escape(prefix))));
    }
};

// Each of the three files, as each kind of node: the start-up goes on with one box as
// for an unreadable file, the node is kept aside as it was, and the quit writes a
// fresh regular file in its place.
TEST_F(NonRegularFiles, a_state_file_or_tape_that_is_not_a_file_is_taken_as_unreadable) {
    const struct {
        const char* file;
        FakeShell::Box::Kind box;
        QString boxStart;
        const char* keptPrefix;
        QByteArray written;
    } files[] = {
        {"Settings.txt", FakeShell::Box::Kind::Failure,
         "File not readable\r\r'Settings.txt' could not be read: '", "Settings.txt.bad-",
         "{\"ANGL\":\"DEG\""},
        {"Memory.txt", FakeShell::Box::Kind::Failure,
         "File not readable\r\r'Memory.txt' could not be read: '", "Memory.txt.bad-", "{\"TYPE\":\"MEMORY\""},
        {"PaperData.txt", FakeShell::Box::Kind::Plain, "Error Loading Paper Tape content",
         "PaperData.unreadable", ""},
    };
    for (const auto& file : files) {
        for (const NodeRow& node : kNodes) {
            SCOPED_TRACE(std::string(file.file) + " as " + node.name);
            QDir(supportFolder()).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(supportFolder()));
            const QString path = supportFile(QString::fromLatin1(file.file));
            const bool tape = QLatin1String(file.file) == QLatin1String("PaperData.txt");
            if (tape) writeFile(supportFile("Settings.txt"), R"({"WTape":true})");
            ASSERT_TRUE(makeNode(path, node.node));
            const mode_t type = modeOf(path, false) & S_IFMT;
            shell.boxes.clear();

            // The tape's box goes through the platform, as in the program.
            Tarvo::QtPlatform platform(nullptr, [](const QString&, const QString&) {});
            G::platform = &platform;
            {
                const TarvoTest::FifoWatchdog watchdog(path);
                Tarvo::runStartUp();
            }
            ASSERT_EQ(shell.boxes.size(), 1u);
            EXPECT_EQ(shell.boxes[0].kind, file.box);
            EXPECT_TRUE(shell.boxes[0].text.startsWith(file.boxStart)) << shell.boxes[0].text.toStdString();
            if (!tape) {
                EXPECT_TRUE(shell.boxes[0].text.contains("' is not a regular file.\r"));
            }
            EXPECT_EQ(G::bWinTape, tape);

            Tarvo::runQuitRoad();
            EXPECT_EQ(shell.boxes.size(), 1u);
            EXPECT_TRUE(S_ISREG(modeOf(path, false)));
            EXPECT_TRUE(readFile(path).startsWith(file.written));
            const QStringList kept = keptBeside(QString::fromLatin1(file.keptPrefix));
            ASSERT_EQ(kept.size(), 1);
            EXPECT_EQ(modeOf(supportFile(kept[0]), false) & S_IFMT, type);
        }
    }
    EXPECT_TRUE(S_ISCHR(modeOf(QStringLiteral("/dev/null"))));
    EXPECT_TRUE(S_ISCHR(modeOf(QStringLiteral("/dev/zero"))));
}

// File > Open... on a node shows the failure box at once and loads nothing; saving onto
// one refuses and leaves the node as it was.
TEST_F(NonRegularFiles, a_calculator_file_that_is_not_a_file_is_refused_both_ways) {
    for (const NodeRow& node : kNodes) {
        SCOPED_TRACE(node.name);
        const QString path = tempFile(QStringLiteral("%1.q9x").arg(QLatin1String(node.name)));
        ASSERT_TRUE(makeNode(path, node.node));
        const mode_t type = modeOf(path, false) & S_IFMT;
        C::Stk[1] = 11;
        shell.boxes.clear();
        shell.openAnswers = {path};
        {
            const TarvoTest::FifoWatchdog watchdog(path);
            Tarvo::guardHandler(File_Actions::MemoryLoad);
        }
        ASSERT_EQ(shell.FailureTexts().size(), 1);
        EXPECT_EQ(shell.FailureTexts()[0],
                  QStringLiteral("File not readable\r\r'%1' is not a regular file").arg(path));
        EXPECT_EQ(C::Stk[1], 11.0);

        Tarvo::JsonWriter content;
        content.addString("ID", "Q9X");
        shell.saveAnswers = {path};
        try {
            File_Actions::FileSave(Ftypes::MemType(), "Memory.q9x", content);
            ADD_FAILURE() << "the save went through";
        } catch (const Tarvo::Failure& failure) {
            EXPECT_EQ(failure.message(), QStringLiteral("Can't write '%1': Not a regular file").arg(path));
        }
        EXPECT_EQ(modeOf(path, false) & S_IFMT, type);
        QFile::remove(path);
    }
}

} // namespace

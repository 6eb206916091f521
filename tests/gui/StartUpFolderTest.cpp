// The support folder at start: one box when it cannot keep the state (and no
// "Error Saving" boxes at quit for the same cause), the temporaries that saves
// cut short left in it are removed, and a link at any of its files is taken by
// one rule.
#include "app/App.h"
#include "engine/Calculator.h"
#include "engine/Settings_Vars.h"
#include "tape/TapeContainer.h"
#include "tape/TapeFile.h"
#include "tests/gui/support/ShellTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <unistd.h>

namespace {

namespace C = Calculator;
using TarvoTest::FakeShell;

class StartUpFolder : public TarvoTest::ShellTest {
protected:
    void TearDown() override {
        QFile::setPermissions(supportFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ShellTest::TearDown();
    }
    QStringList entries() const {
        QStringList names =
            QDir(supportFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        names.sort();
        return names;
    }
};

TEST_F(StartUpFolder, an_unusable_folder_gets_one_box_at_start_and_none_at_quit) {
    const QString data = dataHome.path();
    const struct {
        const char* name;
        QString blocked; // a file put here, or the support folder made with mode
        QFile::Permissions mode;
        const char* problem;
    } rows[] = {
        {"a file where the folder goes", supportFolder(), {}, "it is not a folder"},
        {"a file where its parent goes",
         data + "/TarvoSoftware",
         {},
         "it could not be made (Not a directory)"},
        {"a folder that cannot be written",
         {},
         QFile::ReadOwner | QFile::ExeOwner,
         "it cannot be written (Permission denied)"},
        {"a folder that cannot be read", {}, QFile::WriteOwner, "it cannot be read (Permission denied)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::setPermissions(supportFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(data + "/TarvoSoftware").removeRecursively();
        QFile::remove(data + "/TarvoSoftware");
        shell.boxes.clear();
        if (!row.blocked.isEmpty()) {
            writeFile(row.blocked, "mine");
        } else {
            writeFile(supportFile("Memory.txt"), R"({"Stk-X":5})");
            QFile::setPermissions(supportFolder(), row.mode);
            // A privileged user reads and writes whatever the mode says.
            if (::access(QFile::encodeName(supportFolder()).constData(), R_OK | W_OK | X_OK) == 0) continue;
        }

        Tarvo::runStartUp();
        ASSERT_EQ(shell.boxes.size(), 1u);
        EXPECT_EQ(shell.boxes[0].kind, FakeShell::Box::Kind::Failure);
        EXPECT_EQ(shell.boxes[0].text,
                  QStringLiteral("Support folder not usable\r\rThe support folder '%1' cannot be used: %2.\r"
                                 "The settings, the memory and the paper tape will not be kept when the "
                                 "calculator quits.")
                      .arg(supportFolder(), QString::fromLatin1(row.problem)));
        if (row.mode & QFile::ReadOwner) {
            EXPECT_EQ(C::Stk[1], 5.0); // what could be read was
        }

        C::Stk[1] = 7.0;
        Tarvo::runQuitRoad();
        EXPECT_EQ(shell.boxes.size(), 1u); // no "Error Saving" boxes for the same cause
        QFile::setPermissions(supportFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (row.blocked.isEmpty()) {
            EXPECT_EQ(entries(), QStringList{"Memory.txt"});
            EXPECT_EQ(readFile(supportFile("Memory.txt")), R"({"Stk-X":5})");
        } else {
            EXPECT_EQ(readFile(row.blocked), "mine");
        }
    }
}

// A calculator that ran without the lock may find another holding the folder by its quit: then
// the quit writes nothing, and the other's files stay as they are.
TEST_F(StartUpFolder, a_quit_that_may_not_save_writes_no_file) {
    writeFile(supportFile("Memory.txt"), R"({"Stk-X":5})");
    Tarvo::runStartUp();
    C::Stk[1] = 7.0;
    int asked = 0;
    Tarvo::setSaveCheck([&] {
        ++asked;
        return false;
    });
    const auto noCheck = qScopeGuard([] { Tarvo::setSaveCheck({}); });
    Tarvo::runQuitRoad();
    Tarvo::runQuitRoad();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(entries(), QStringList{"Memory.txt"});
    EXPECT_EQ(readFile(supportFile("Memory.txt")), R"({"Stk-X":5})");
    EXPECT_TRUE(shell.boxes.empty());
}

// The four files by one rule: behind a link each is read from and written to the file the link
// names, and the link stays.
TEST_F(StartUpFolder, each_file_behind_a_link_is_read_and_written_through_it) {
    const QStringList names = {"Settings.txt", "Memory.txt", "PaperData.txt", "PaperData.archive.txt"};
    ASSERT_TRUE(QDir().mkpath(supportFolder()));
    for (const QString& name : names) {
        writeFile(tempFile("elsewhere/" + name), name == "Memory.txt" ? R"({"Stk-X":3})" : "");
        ASSERT_TRUE(QFile::link(tempFile("elsewhere/" + name), supportFile(name)));
    }
    writeFile(tempFile("elsewhere/Settings.txt"), R"({"DECS":5})");
    writeFile(tempFile("elsewhere/PaperData.txt"), "old\t 1.00\n");

    Tarvo::runStartUp();
    EXPECT_EQ(C::Stk[1], 3.0);
    EXPECT_EQ(Settings_Vars::nDecs, 5);
    C::Stk[1] = 7.0;
    TapeContainer* tape = TapeContainer::getInstance();
    for (int i = 0; i < Tarvo::kTapeKeptRows; ++i) tape->PrintKey("p", " 1.00");
    Tarvo::runQuitRoad();

    EXPECT_TRUE(shell.boxes.empty());
    EXPECT_EQ(entries(),
              QStringList({"Memory.txt", "PaperData.archive.txt", "PaperData.txt", "Settings.txt"}));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(QFileInfo(supportFile(name)).isSymLink());
    }
    EXPECT_TRUE(readFile(tempFile("elsewhere/Memory.txt")).contains(R"("Stk-X":7)"));
    EXPECT_TRUE(readFile(tempFile("elsewhere/Settings.txt")).contains(R"("DECS":5)"));
    EXPECT_TRUE(readFile(tempFile("elsewhere/PaperData.archive.txt")).startsWith("old\t 1.00\np\t 1.00\n"));
    EXPECT_TRUE(readFile(tempFile("elsewhere/PaperData.txt")).endsWith("p\t 1.00\n"));
    tape->clearRows();
}

TEST_F(StartUpFolder, a_start_removes_the_temporaries_of_saves_cut_short_and_nothing_else) {
    const QStringList temporaries = {"Memory.txt.rVEBpc", "PaperData.txt.abcdef", "Settings.txt.QwErTy",
                                     "Memory.txt.ab12cd", "PaperData.archive.txt.Zz9zz9"};
    QStringList kept = {"Memory.txt",
                        "Memory.txt.AbCdEfG",             // seven letters
                        "Memory.txt.ab-2cd",              // not a letter or digit
                        "Memory.txt.bad-20261214-153000", // a file set aside
                        "Notes.txt.AbCdEf",               // not a state file's
                        "PaperData.unreadable.txt"};
    for (const QString& name : temporaries + kept)
        writeFile(supportFile(name), name == "Memory.txt" ? R"({"Stk-X":3})" : "whole");
    // Named like a temporary but not a regular file: left alone, as is what a link points to.
    QDir(supportFolder()).mkdir("Settings.txt.FolDer");
    writeFile(tempFile("outside"), "theirs");
    QFile::link(tempFile("outside"), supportFile("PaperData.txt.LinkTo"));
    kept << "PaperData.txt.LinkTo"
         << "Settings.txt.FolDer";
    kept.sort();

    Tarvo::runStartUp();
    EXPECT_EQ(entries(), kept);
    EXPECT_EQ(readFile(tempFile("outside")), "theirs");
    EXPECT_EQ(C::Stk[1], 3.0);
    EXPECT_TRUE(shell.boxes.empty());
}

} // namespace

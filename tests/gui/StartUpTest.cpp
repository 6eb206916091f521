// Start-up and quit: the fourteen steps under a temporary data home, bad and
// unwritable state files, the one quit road.
#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/QtPlatform.h"
#include "app/Panels.h"
#include "common/ShellServices.h"
#include "app/StateFiles.h"
#include "app/WFileData.h"
#include "face/CalcContainer.h"
#include "engine/DisplayColor.h"
#include "memoryview/MemoryContainer.h"
#include "tape/TapeContainer.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "settings/SettingsWindow.h"
#include "tests/gui/support/ShellTest.h"
#include "tests/gui/support/WindowFakes.h"
#include "tests/support/KeyIndex.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace C = Calculator;
namespace G = Global_Variables;
namespace S = Settings_Vars;
using TarvoTest::FakeShell;

// setAsideFiles lists the regular files named <name>.bad-* in the support folder, which is where
// start-up keeps a state file it could not read.
class StartUp : public TarvoTest::ShellTest {
protected:
    QStringList setAsideFiles(const QString& name) const {
        return QDir(supportFolder()).entryList({name + QStringLiteral(".bad-*")}, QDir::Files);
    }
};

// The data home starts empty, so start-up must create the support folder and fall back to factory
// values for every global checked below. The tape and memory panels are created and registered in
// the globals but stay hidden.
TEST_F(StartUp, first_run_makes_the_folders_and_keeps_the_factory_state) {
    ASSERT_FALSE(QFileInfo::exists(dataHome.path() + QStringLiteral("/TarvoSoftware")));
    Tarvo::runStartUp();
    EXPECT_TRUE(QFileInfo(supportFolder()).isDir());
    EXPECT_EQ(QString::fromStdString(G::AppFolder), supportFolder());
    EXPECT_EQ(S::fixMode, "FIX");
    EXPECT_EQ(S::nDecs, 2);
    EXPECT_EQ(S::keyAsciiEquiv.size(), 39u);
    // The factory display is the sign and 0.00 in FIX 2, padded with spaces to twelve characters.
    EXPECT_EQ(C::dspLine, "+0.00       ");
    EXPECT_EQ(G::scrScale, 0.3);
    EXPECT_FALSE(G::bWinTape);
    EXPECT_FALSE(G::bWinMem);
    EXPECT_FALSE(G::bPrint);
    EXPECT_EQ(G::colorDsp, (Tarvo::Color{210, 230, 180}));
    EXPECT_EQ(G::colorBkgnd, (Tarvo::Color{70, 70, 70}));
    EXPECT_EQ(G::colorFrm, (Tarvo::Color{150, 150, 150}));
    EXPECT_TRUE(shell.boxes.empty());
    EXPECT_TRUE(Tarvo::Panels::showMainWindow()->isVisible());
    EXPECT_EQ(G::objCalc, CalcContainer::getInstance());
    EXPECT_FALSE(CalcContainer::getInstance()->Key(0)->toolTip().isEmpty()); // help tags set
    EXPECT_EQ(G::objTape, TapeContainer::getInstance());
    EXPECT_EQ(G::objMem, MemoryContainer::getInstance());
    EXPECT_FALSE(TapeContainer::getInstance()->isVisible());
    EXPECT_FALSE(MemoryContainer::getInstance()->isVisible());
}

// bPrint is set true before each start-up, so a false result shows that start-up cleared it. Only
// TRACE and WTape both true leave it on, and an empty object counts as both false.
TEST_F(StartUp, printing_needs_both_trace_and_the_tape) {
    const struct {
        const char* settings;
        bool print;
    } rows[] = {{R"({"TRACE":true,"WTape":true})", true},
                {R"({"TRACE":true,"WTape":false})", false},
                {R"({"TRACE":false,"WTape":true})", false},
                {R"({})", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.settings);
        writeFile(supportFile("Settings.txt"), row.settings);
        G::bPrint = true;
        Tarvo::runStartUp();
        EXPECT_EQ(G::bPrint, row.print);
    }
}

// Trace lit and the tape hidden at the last quit: the tape prints from the moment it is shown
// again, whichever way it is shown or hidden, and rows keyed while it is hidden stay unprinted.
TEST_F(StartUp, printing_follows_trace_whenever_the_tape_is_shown) {
    writeFile(supportFile("Settings.txt"), R"({"TRACE":true,"WTape":false})");
    Tarvo::runStartUp();
    TapeContainer* tape = TapeContainer::getInstance();
    CalcContainer* face = CalcContainer::getInstance();
    // Presses and releases each face key in turn, the way the keyboard dispatch does.
    const auto type = [face](std::initializer_list<int> keys) {
        for (int key : keys) {
            face->kbdDown(key);
            face->kbdUp(key);
        }
    };
    using TarvoTest::keyIndex;
    struct Step {
        const char* what;
        std::function<void()> act;
        bool print;
        qsizetype rows; // after 3 ENTER typed
    };
    // The rows column is a running total. Each pass types 3 and ENTER, which adds two tape rows
    // only while printing, so the totals run 0, 2, 2, 4, 4.
    const Step steps[] = {
        {"started with the tape hidden", [] {}, false, 0},
        {"View > Paper Tape", [] { MainMenuBar::instance()->mViewTape()->trigger(); }, true, 2},
        {"hidden again", [] { MainMenuBar::instance()->mViewTape()->trigger(); }, false, 2},
        {"shown again", [] { MainMenuBar::instance()->mViewTape()->trigger(); }, true, 4},
        {"Defaults hides it",
         [] { SettingsWindow::getInstance()->findChild<QPushButton*>("buDefault")->click(); }, false, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(G::bPrint, step.print);
        type({keyIndex("3"), keyIndex("ENTER")});
        EXPECT_EQ(tape->rows().size(), step.rows);
    }
    // Trace stays lit through all five steps, so each false bPrint above comes from the tape being
    // hidden.
    EXPECT_TRUE(S::bTrace);
    // The settings window used for Defaults is closed so that it is not left open after the test.
    SettingsWindow::getInstance()->close();
}

// In each channel the brightness 0 row is half of the brightness 9 row, and the middle rows drop
// fractions. Green at 5 lies between 178 and 179 on a straight line from 115 to 230, and it is
// expected as 178.
TEST_F(StartUp, display_colour_truncates_from_the_brightness) {
    const struct {
        std::int64_t brightness;
        Tarvo::Color color;
    } rows[] = {{9, {210, 230, 180}}, {5, {163, 178, 140}}, {1, {116, 127, 100}}, {0, {105, 115, 90}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.brightness);
        EXPECT_EQ(Tarvo::displayColor(row.brightness), row.color);
    }
    // The same level read from Settings.txt must give the same colour in colorDsp after start-up.
    writeFile(supportFile("Settings.txt"), R"({"BRGH":0})");
    Tarvo::runStartUp();
    EXPECT_EQ(G::colorDsp, (Tarvo::Color{105, 115, 90}));
}

// A damaged settings file must not stop the memory file from being read. Settings.txt is renamed
// to one .bad- name and is gone from its place, one box names the copy, and the factory ten digits
// stand. Stk-X and PRG-001 still land in Stk[1] and PrgLst[1].
TEST_F(StartUp, a_bad_settings_file_is_set_aside_and_the_memory_still_read) {
    const QByteArray damaged = "{\"NDIG\":14, damaged by hand";
    writeFile(supportFile("Settings.txt"), damaged);
    writeFile(supportFile("Memory.txt"), R"({"Stk-X":5.5,"PRG-001":"36"})");
    Tarvo::runStartUp();

    const QStringList kept = setAsideFiles("Settings.txt");
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readFile(supportFile(kept[0])), damaged);
    EXPECT_FALSE(QFileInfo::exists(supportFile("Settings.txt")));
    ASSERT_EQ(shell.boxes.size(), 1u);
    const QString text = shell.boxes[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("JSON parse error\r\r'Settings.txt' could not be read: ")));
    EXPECT_TRUE(
        text.endsWith(QStringLiteral("It was kept as '%1'; the factory settings stand.").arg(kept[0])));
    EXPECT_EQ(S::nDigits, 10);
    EXPECT_EQ(C::Stk[1], 5.5);
    {
        // The box as the user sees it, in build/screenshots.
        auto box = Tarvo::makeShellBox(text, Tarvo::ShellBox::Failure);
        box->show();
        TarvoTest::SaveScreenshot(*box, "BadSettingsBox");
    }
    EXPECT_EQ(C::PrgLst[1], "36");

    // Quit writes fresh settings where the moved file was and writes the memory back, leaving the
    // set-aside copy byte for byte as it was.
    Tarvo::runQuitRoad();
    EXPECT_TRUE(readFile(supportFile("Settings.txt")).startsWith("{\"ANGL\":\"DEG\""));
    EXPECT_TRUE(readFile(supportFile("Memory.txt")).contains("\"Stk-X\":5.5"));
    EXPECT_EQ(readFile(supportFile(kept[0])), damaged);
}

// Only the file named in a row is present, so the one box and the one set-aside copy must belong
// to it. The memory row, one byte past 1 MiB, is reported as too large rather than as a parse
// error.
TEST_F(StartUp, each_bad_kind_of_file_is_set_aside_alone) {
    const struct {
        const char* name;
        const char* file;
        QByteArray bytes;
        const char* reason;
    } rows[] = {
        {"settings_not_an_object", "Settings.txt", "[1,2]", "JSON parse error"},
        {"memory_not_json", "Memory.txt", "Stk-X=5", "JSON parse error"},
        {"memory_over_the_cap", "Memory.txt", QByteArray(1024 * 1024 + 1, ' '), "File too large"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Clearing the folder keeps set-aside copies from earlier rows out of this row's count.
        QDir(supportFolder()).removeRecursively();
        shell.boxes.clear();
        writeFile(supportFile(row.file), row.bytes);
        Tarvo::runStartUp();
        ASSERT_EQ(shell.boxes.size(), 1u);
        EXPECT_TRUE(shell.boxes[0].text.startsWith(QString::fromLatin1(row.reason) + QStringLiteral("\r\r'") +
                                                   QString::fromLatin1(row.file)));
        const QStringList kept = setAsideFiles(QString::fromLatin1(row.file));
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(readFile(supportFile(kept[0])), row.bytes);
    }
}

// A name is taken by whatever has it, a link that leads nowhere too.
TEST_F(StartUp, a_taken_set_aside_name_gets_a_number) {
    // Names for now, now+1 and now+2 seconds are taken before start-up, so the name start-up
    // builds from its own clock is already taken if it runs within those seconds. Exactly one copy
    // must then end in -2 after the time stamp and hold the bad bytes. A link to nowhere counts as
    // taken even though it names no existing file.
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "taken by links that lead nowhere" : "taken by files");
        QDir(supportFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(supportFolder()));
        const QDateTime now = QDateTime::currentDateTime();
        for (int s = 0; s <= 2; ++s) {
            const QString taken =
                supportFile("Settings.txt.bad-" + now.addSecs(s).toString("yyyyMMdd-HHmmss"));
            if (dangling) ASSERT_TRUE(QFile::link("nowhere", taken));
            else writeFile(taken, "old");
        }
        writeFile(supportFile("Settings.txt"), "bad");
        Tarvo::runStartUp();
        const QStringList kept = setAsideFiles("Settings.txt").filter(QRegularExpression("-\\d{6}-2$"));
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(readFile(supportFile(kept[0])), "bad");
    }
}

TEST_F(StartUp, a_bad_file_that_cannot_be_set_aside_is_never_overwritten) {
    // A folder so deep that the kept name passes the longest path the system takes.
    QString folder = dataHome.path();
    // Each pass adds a slash and up to 200 d's, never going past 4067 characters. The last pass
    // fills the folder to exactly 4067, so the Settings.txt path is 4080 characters and the .bad-
    // name with its time stamp adds 20 more.
    while (folder.size() < 4080 - 13)
        folder += "/" + QString(std::min<qsizetype>(200, 4080 - 13 - folder.size() - 1), 'd');
    ASSERT_TRUE(QDir().mkpath(folder));
    G::AppFolder = folder.toStdString();
    const QString path = folder + "/Settings.txt";
    writeFile(path, "damaged");
    // Starts from factory settings and no held files, then reads only the settings file from the
    // deep folder.
    S::InitSettings();
    Tarvo::clearHeldStateFiles();
    Tarvo::readStateFile(Tarvo::StateFile::Settings);
    ASSERT_EQ(shell.boxes.size(), 1u);
    EXPECT_TRUE(shell.boxes[0].text.contains("could not be set aside and will not be replaced at quit"));
    // Writing settings reports success yet leaves the damaged file in place, while memory in the
    // same folder is still written.
    EXPECT_TRUE(Tarvo::writeStateFile(Tarvo::StateFile::Settings));
    EXPECT_TRUE(Tarvo::writeStateFile(Tarvo::StateFile::Memory));
    EXPECT_EQ(readFile(path), "damaged");
    EXPECT_TRUE(readFile(folder + "/Memory.txt").startsWith("{\"TYPE\":\"MEMORY\""));
}

TEST_F(StartUp, quit_writes_settings_then_memory_then_closes_the_panels_once) {
    Tarvo::runStartUp();
    std::vector<std::string> closed;
    // Each panel's close clears its View menu tick.
    QObject watching;
    // This runs when the tape's tick is cleared on close. Memory.txt must already exist then,
    // which shows that quit writes the state files before the tape closes.
    QObject::connect(TapeContainer::getInstance(), &TapeContainer::viewTickChanged, &watching, [&](bool on) {
        if (on) return;
        EXPECT_TRUE(QFileInfo::exists(supportFile("Memory.txt")));
        closed.push_back("tape");
    });
    QObject::connect(MemoryContainer::getInstance(), &MemoryContainer::viewTickChanged, &watching,
                     [&](bool on) {
                         if (!on) closed.push_back("memory view");
                     });
    C::Stk[1] = 2.0;
    Tarvo::runQuitRoad();
    EXPECT_EQ(closed, (std::vector<std::string>{"tape", "memory view"}));
    // The files are removed so that any write by the second quit would show.
    QFile::remove(supportFile("Settings.txt"));
    QFile::remove(supportFile("Memory.txt"));

    Tarvo::runQuitRoad(); // a second request (the window closing after Quit) saves nothing more
    EXPECT_FALSE(QFileInfo::exists(supportFile("Settings.txt")));
    EXPECT_FALSE(QFileInfo::exists(supportFile("Memory.txt")));
    EXPECT_EQ(closed.size(), 2u);
    EXPECT_FALSE(App::instance()); // the tests run under a plain QApplication
}

TEST_F(StartUp, unwritable_files_show_both_boxes_in_order_and_the_quit_goes_on) {
    Tarvo::runStartUp();
    // The tape's box goes through the platform, as in the program.
    Tarvo::QtPlatform platform(nullptr, [](const QString&, const QString&) {});
    G::platform = &platform;
    bool closed = false;
    QObject watching; // the memory view closes last, its tick cleared
    QObject::connect(MemoryContainer::getInstance(), &MemoryContainer::viewTickChanged, &watching,
                     [&](bool on) { closed = closed || !on; });
    // A folder that cannot exist: its parent is a file.
    writeFile(tempFile("blocker"), "x");
    // Nothing can be made under a file, so every write at quit fails.
    G::AppFolder = (tempFile("blocker") + "/Tarvo-Q9X").toStdString();
    Tarvo::runQuitRoad();
    ASSERT_EQ(shell.boxes.size(), 3u);
    EXPECT_EQ(shell.boxes[0], (FakeShell::Box{FakeShell::Box::Kind::Plain, "Error Saving 'Settings'"}));
    EXPECT_EQ(shell.boxes[1], (FakeShell::Box{FakeShell::Box::Kind::Plain, "Error Saving 'Memory'"}));
    // The tape closes after the state files, and its box comes the same way.
    EXPECT_EQ(shell.boxes[2],
              (FakeShell::Box{FakeShell::Box::Kind::Plain, "Error Saving Paper Tape content"}));
    EXPECT_TRUE(closed);
}

TEST_F(StartUp, the_memory_view_loads_and_saves_through_the_shell) {
    Tarvo::runStartUp();
    writeFile(tempFile("f.q9x"), R"({"STK":{"X":42}})");
    // The fake shell's chooser answers with this path, so the load reads X = 42 into Stk[1].
    shell.openAnswers = {tempFile("f.q9x")};
    emit MemoryContainer::getInstance()->loadFileRequested();
    EXPECT_EQ(C::Stk[1], 42.0);

    // Only the stack part is asked for, and the dialog this opens must show the same choice. The
    // test deletes the dialog that WFileData::current returns.
    emit MemoryContainer::getInstance()->saveFileRequested(Tarvo::MemoryParts{true, false, false, false});
    WFileData* dialog = WFileData::current();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->parts().stack);
    EXPECT_FALSE(dialog->parts().registers || dialog->parts().program || dialog->parts().settings);
    delete dialog;
}

// Start-up runs twice, yet each request below must reach the shell exactly once, so the second
// start-up must not tie any request a second time.
TEST_F(StartUp, a_second_start_up_ties_each_request_to_its_command_once) {
    Tarvo::runStartUp();
    Tarvo::runStartUp();
    // Each of these asks the shell once: a file chooser (cancelled) or the help address.
    MainMenuBar::instance()->item("mFileLoad")->trigger();
    EXPECT_EQ(shell.chooserCalls.size(), 1) << "File > Open...";
    emit MemoryContainer::getInstance()->loadFileRequested();
    EXPECT_EQ(shell.chooserCalls.size(), 2) << "the memory view's Load File...";
    CalcContainer* face = CalcContainer::getInstance();
    // f followed by ON is the face's help request, counted by the addresses the shell is asked to
    // open.
    for (int key : {TarvoTest::keyIndex("f"), TarvoTest::keyIndex("ON")}) {
        face->kbdDown(key);
        face->kbdUp(key);
    }
    EXPECT_EQ(shell.urls.size(), 1) << "f ON";
}

TEST_F(StartUp, state_survives_quit_and_start) {
    Tarvo::runStartUp();
    // A fraction, a tiny value and a huge value check that quit and start keep every bit, since
    // EXPECT_EQ compares doubles exactly.
    C::Stk = {1.0, 2.0 / 3.0, 1e-20, 1e300, -4.0};
    C::StoReg[0] = 2.0 / 3.0;
    C::StoReg[20] = 1e-20;
    C::StoReg[19] = 1e300;
    C::bFlag[4] = true;
    C::PrgLst[1] = "42|21|11";
    C::PrgLst[2] = "44|3";
    // One draw after seeding moves the generator off its seed state, and the copy taken below must
    // give the same next draw as the restored generator.
    C::randNum.SetSeed(0.5);
    (void)C::randNum.Next();
    S::fixMode = "SCI";
    S::bTrace = true;
    G::bWinTape = true;
    G::scrScale = 0.5;
    const auto stk = C::Stk;
    const auto reg = C::StoReg;
    auto continued = C::randNum;
    Tarvo::runQuitRoad();

    Tarvo::runStartUp();
    EXPECT_EQ(C::Stk, stk);
    EXPECT_EQ(C::StoReg, reg);
    EXPECT_TRUE(C::bFlag[4]);
    EXPECT_EQ(C::PrgLst[2], "44|3");
    EXPECT_EQ(C::prgLine, 0);
    EXPECT_EQ(S::fixMode, "SCI");
    EXPECT_EQ(G::scrScale, 0.5);
    // bPrint comes back on because the saved trace and tape flags were both set.
    EXPECT_TRUE(G::bPrint);
    EXPECT_EQ(C::randNum.Next(), continued.Next());
    EXPECT_TRUE(shell.boxes.empty());
}

} // namespace

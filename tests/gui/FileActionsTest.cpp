// Calculator files: loading with its checks and refusals (a refused file changes
// nothing), saving through the chooser, and the round trip of all four parts.
#include "app/App.h"
#include "app/FileActions.h"
#include "app/Ftypes.h"
#include "app/MainMenuBar.h"
#include "app/StateFiles.h"
#include "common/ShellServices.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "common/HandlerGuard.h"
#include "memoryview/MemoryContainer.h"
#include "tests/gui/support/FifoWatchdog.h"
#include "tests/gui/support/ShellTest.h"
#include "tests/support/FreshState.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <array>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace C = Calculator;
namespace G = Global_Variables;
namespace S = Settings_Vars;
using Box = std::pair<std::string, std::string>;
using Boxes = std::vector<Box>;

// The stop box as the engine's recorder keeps it: the title and the message on two lines.
Box stopBox(const std::string& title, const std::string& message) { return {"", title + "\n" + message}; }

class CalculatorFiles : public TarvoTest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        TarvoTest::StartUpReset(rec);
    }
    // Loads bytes as the user's chosen file, the way File > Open... guards it.
    void load(const QByteArray& bytes) {
        const QString path = tempFile("chosen.q9x");
        writeFile(path, bytes);
        shell.openAnswers.push_back(path);
        Tarvo::guardHandler(File_Actions::MemoryLoad);
    }
    // The stack, registers, program, a flag and two settings a test starts from.
    static void fill() {
        C::Stk = {10, 11, 12, 13, 14};
        C::StoReg.fill(7.0);
        C::PrgLst.fill("36");
        C::prgLine = 5;
        C::bFlag[3] = true;
        S::nDigits = 12;
        G::angMode = "RAD";
    }
    // "Memory.txt" and "Settings.txt" as the quit would save them now, and the program
    // line, which neither holds.
    std::string savedState() const {
        EXPECT_TRUE(Tarvo::writeStateFile(Tarvo::StateFile::Memory));
        EXPECT_TRUE(Tarvo::writeStateFile(Tarvo::StateFile::Settings));
        return (readFile(supportFile("Memory.txt")) + '\n' + readFile(supportFile("Settings.txt")))
                   .toStdString() +
               "\nline " + std::to_string(C::prgLine);
    }
};

TEST_F(CalculatorFiles, empty_blank_or_cancelled_loads_nothing_and_reports_nothing) {
    fill();
    for (const QByteArray& bytes : {QByteArray("{}"), QByteArray(""), QByteArray(" \n ")}) {
        SCOPED_TRACE(bytes.toStdString());
        load(bytes);
    }
    Tarvo::guardHandler(File_Actions::MemoryLoad); // no answer scripted: the chooser is cancelled
    EXPECT_EQ(C::Stk, (std::array<double, 5>{10, 11, 12, 13, 14}));
    EXPECT_EQ(C::StoReg[20], 7.0);
    EXPECT_EQ(C::PrgLst[999], "36");
    EXPECT_TRUE(rec.Boxes().empty());
    EXPECT_TRUE(shell.boxes.empty());
    EXPECT_EQ(shell.chooserCalls.first(), QStringLiteral("open Memory (*.q9x)"));
}

TEST_F(CalculatorFiles, loading_takes_only_the_parts_present) {
    struct Row {
        const char* name;
        const char* json;
        Boxes boxes;
        std::function<void()> check;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"stack_x_only", R"({"STK":{"X":5}})", {}, [] {
             EXPECT_EQ(C::Stk, (std::array<double, 5>{10, 5, 12, 13, 14}));
         }},
        {"wrong_id_refuses_everything", R"({"ID":"Q8X","STK":{"X":5}})",
         {stopBox("Wrong calculator File.", "Not for Q9X calculator.")}, [] { EXPECT_EQ(C::Stk[1], 11.0); }},
        {"wrong_id_and_type_shows_only_the_id", R"({"ID":"q9x","TYPE":"X"})",
         {stopBox("Wrong calculator File.", "Not for Q9X calculator.")}, [] {}},
        {"wrong_type", R"({"ID":"Q9X","TYPE":"MEMORY2","REG":{}})",
         {stopBox("Wrong File Type", "The File is not a Memory file..")}, [] { EXPECT_EQ(C::StoReg[0], 7.0); }},
        {"register_part_clears_the_rest", R"({"REG":{"R05":7.5,"R21":9}})", {}, [] {
             std::array<double, 21> expected{};
             expected[5] = 7.5;
             EXPECT_EQ(C::StoReg, expected);
         }},
        {"program_without_rpn_logic", R"({"LOGIC":"ALG","STK":{"X":1},"REG":{"R00":2},"PRG":{"001":"1"},)"
                                      R"("SETT":{"NDIG":14}})",
         {stopBox("Program Not Loaded .", "Not a program with RPN  logic.")}, [] {
             EXPECT_EQ(C::Stk[1], 1.0);
             EXPECT_EQ(C::StoReg[0], 2.0);
             EXPECT_EQ(C::PrgLst[1], "36");
             EXPECT_EQ(C::prgLine, 5);
             EXPECT_EQ(S::nDigits, 12);
         }},
        {"program_without_logic", R"({"PRG":{"001":"1"}})",
         {stopBox("Program Not Loaded .", "Not a program with RPN  logic.")}, [] { EXPECT_EQ(C::PrgLst[1], "36"); }},
        {"program_part_clears_the_rest", R"({"LOGIC":"RPN","PRG":{"001":"44|3","1000":"1"}})", {}, [] {
             EXPECT_EQ(C::PrgLst[0], "");
             EXPECT_EQ(C::PrgLst[1], "44|3");
             EXPECT_EQ(C::PrgLst[2], "");
             EXPECT_EQ(C::prgLine, 0);
         }},
        {"settings_taken_with_the_display_checks", R"({"SETT":{"ANGL":"XYZ","FIXM":"ENG","DECS":99,"NDIG":-5}})",
         {}, [] {
             EXPECT_EQ(G::angMode, "XYZ");
             EXPECT_EQ(S::fixMode, "ENG");
             EXPECT_EQ(S::nDecs, 15);
             EXPECT_EQ(S::nDigits, 10);
         }},
        {"settings_huge_digits_and_unknown_mode", R"({"SETT":{"FIXM":"BIN","NDIG":1e9,"DECS":-1e30}})", {}, [] {
             EXPECT_EQ(S::fixMode, "FIX");
             EXPECT_EQ(S::nDigits, 16);
             EXPECT_EQ(S::nDecs, 0);
         }},
        {"unknown_root_members_ignored", R"({"ID":"Q9X","TYPE":"MEMORY","OTHER":{"X":1}})", {}, [] {
             EXPECT_EQ(C::Stk[1], 11.0);
         }},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fill();
        rec.Clear();
        load(row.json);
        EXPECT_EQ(rec.Boxes(), row.boxes);
        EXPECT_TRUE(shell.boxes.empty());
        row.check();
    }
}

// The program's two ways to a calculator file: File > Open... and the memory view's Load File....
const std::pair<const char*, std::function<void()>> kEntries[] = {
    {"file_open", [] { MainMenuBar::instance()->item("mFileLoad")->trigger(); }},
    {"memory_view_load_file", [] { emit MemoryContainer::getInstance()->loadFileRequested(); }},
};

// Whichever check refuses a file, it changes nothing: the files the quit would save
// are the same bytes as before, and the program line too.
TEST_F(CalculatorFiles, a_damaged_file_shows_its_box_and_changes_nothing) {
    const QByteArray whole = R"({"ID":"Q9X","TYPE":"MEMORY","LOGIC":"RPN","STK":{"X":99},"REG":{"R00":42},)";
    const struct {
        const char* name;
        QByteArray bytes; // empty: a FIFO at the path
        QString reason;
        QString message; // what the box says after the file's name
    } rows[] = {
        {"not_json", "{\"STK\":", "JSON parse error", "could not be read: unterminated object at offset 7."},
        {"not_an_object", "[1]", "JSON parse error", "could not be read: The text is not a JSON object."},
        {"stack_not_an_object", R"({"STK":5})", "Wrong file content",
         "could not be read: The part 'STK' is not a JSON object."},
        {"registers_after_a_good_stack", R"({"STK":{"X":5},"REG":[1]})", "Wrong file content",
         "could not be read: The part 'REG' is not a JSON object."},
        {"program_after_good_stack_and_registers", whole + R"("PRG":5})", "Wrong file content",
         "could not be read: The part 'PRG' is not a JSON object."},
        {"settings_after_every_good_part", whole + R"("PRG":{"000":"36"},"SETT":true})", "Wrong file content",
         "could not be read: The part 'SETT' is not a JSON object."},
        {"over_the_cap", whole + R"("PRG":{}})" + QByteArray(1024 * 1024, ' '), "File too large",
         " is larger than 1048576 bytes"},
        {"not_a_regular_file", "", "File not readable", " is not a regular file"},
    };
    Tarvo::runStartUp();
    for (const auto& [entry, open] : kEntries) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(entry) + " " + row.name);
            const QString path = tempFile(QStringLiteral("%1.q9x").arg(QLatin1String(row.name)));
            QFile::remove(path);
            if (row.bytes.isEmpty()) ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            else writeFile(path, row.bytes);
            fill();
            const std::string before = savedState();
            shell.boxes.clear();
            rec.Clear();
            shell.openAnswers = {path};
            {
                const TarvoTest::FifoWatchdog watchdog(path);
                open();
            }
            EXPECT_EQ(savedState(), before);
            EXPECT_EQ(shell.FailureTexts().size(), 1);
            const QString box = shell.FailureTexts().value(0);
            EXPECT_TRUE(box.startsWith(row.reason + "\r\r'" + path + u'\'')) << box.toStdString();
            EXPECT_TRUE(box.contains(row.message)) << box.toStdString();
            EXPECT_TRUE(rec.Boxes().empty());
        }
    }
}

// A file the load takes changes what it takes, as before the checks came first: a
// program refused for its logic keeps the stack and registers loaded before it, and
// members outside their arrays are passed over.
TEST_F(CalculatorFiles, a_file_the_load_takes_changes_only_what_it_takes) {
    const struct {
        const char* name;
        const char* json;
        Boxes boxes;
        std::function<void()> takes;
    } rows[] = {
        {"program_of_another_logic_keeps_stack_and_registers",
         R"({"ID":"Q9X","TYPE":"MEMORY","LOGIC":"ALG","STK":{"X":99},"REG":{"R00":42},"PRG":{"000":"1"},)"
         R"("SETT":{"NDIG":14}})",
         {stopBox("Program Not Loaded .", "Not a program with RPN  logic.")},
         [] {
             C::Stk[1] = 99;
             C::StoReg = {42};
         }},
        // The load ends at the refused program, so its program and settings parts are not read.
        {"program_of_another_logic_not_read_whatever_it_holds",
         R"({"LOGIC":"ALG","STK":{"X":99},"REG":{"R00":42},"PRG":"1","SETT":true})",
         {stopBox("Program Not Loaded .", "Not a program with RPN  logic.")},
         [] {
             C::Stk[1] = 99;
             C::StoReg = {42};
         }},
        {"members_outside_their_arrays_passed_over",
         R"({"LOGIC":"RPN","STK":{"X":99,"W":1},"REG":{"R00":42,"R21":1},"PRG":{"000":"44|3","1000":"1"}})",
         {},
         [] {
             C::Stk[1] = 99;
             C::StoReg = {42};
             C::PrgLst.fill("");
             C::PrgLst[0] = "44|3";
             C::prgLine = 0;
         }},
    };
    Tarvo::runStartUp();
    for (const auto& [entry, open] : kEntries) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(entry) + " " + row.name);
            fill();
            row.takes();
            const std::string expected = savedState();
            fill();
            writeFile(tempFile("taken.q9x"), row.json);
            shell.openAnswers = {tempFile("taken.q9x")};
            rec.Clear();
            open();
            EXPECT_EQ(savedState(), expected);
            EXPECT_EQ(rec.Boxes(), row.boxes);
            EXPECT_TRUE(shell.boxes.empty());
        }
    }
}

// The user chose not to save: nothing failed, so nothing is shown, spoken or printed.
TEST_F(CalculatorFiles, a_cancelled_save_shows_nothing_and_writes_nothing) {
    Tarvo::JsonWriter content;
    G::bPrint = true;
    File_Actions::FileSave(Ftypes::MemType(), "Memory.q9x", content);
    EXPECT_TRUE(rec.Boxes().empty());
    EXPECT_TRUE(rec.events.empty());
    EXPECT_TRUE(shell.boxes.empty());
    EXPECT_EQ(shell.chooserCalls, QStringList{"save Memory (*.q9x) Memory.q9x"});
    EXPECT_FALSE(G::bError);
}

TEST_F(CalculatorFiles, save_adds_the_extension_and_replaces_the_file_whole) {
    Tarvo::JsonWriter content;
    content.addString("ID", "Q9X").addReal("V", 1e-20);
    shell.saveAnswers = {tempFile("mine"), tempFile("other.q9x")};
    File_Actions::FileSave(Ftypes::MemType(), "Memory.q9x", content);
    File_Actions::FileSave(Ftypes::MemType(), "Memory.q9x", content);
    EXPECT_EQ(readFile(tempFile("mine.q9x")), R"({"ID":"Q9X","V":0.00000000000000000001})");
    EXPECT_TRUE(QFileInfo::exists(tempFile("other.q9x")));
    EXPECT_FALSE(QFileInfo::exists(tempFile("other.q9x.q9x")));
    shell.saveAnswers = {tempFile("missing-folder/x.q9x")};
    EXPECT_THROW(File_Actions::FileSave(Ftypes::MemType(), "Memory.q9x", content), Tarvo::Failure);
}

// The chooser confirms replacing a file only for the name it returns: a name
// typed without ".q9x" must come back with it, or an existing file would be
// replaced unasked when the extension is added afterwards. (Names of files
// that exist would open the chooser's own modal question, so these do not.)
TEST_F(CalculatorFiles, the_save_chooser_returns_the_typed_name_with_the_extension) {
    const auto chooser = Tarvo::makeSaveChooser(Ftypes::MemType().filter(),
                                                QFileInfo(tempFile("x")).absolutePath(), "Memory.q9x");
    EXPECT_EQ(chooser->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(QFileInfo(chooser->selectedFiles().value(0)).fileName().toStdString(), "Memory.q9x");
    chooser->show(); // not modal: the test types into it as the user does
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser.get()));
    auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    QSignalSpy chosen(chooser.get(), &QFileDialog::fileSelected);
    for (const char* typed : {"mine", "rates 1.5", "done.q9x"}) {
        SCOPED_TRACE(typed);
        chosen.clear();
        QApplication::setActiveWindow(chooser.get());
        name->setFocus();
        ASSERT_TRUE(name->hasFocus());
        name->clear();
        QTest::keyClicks(name, QString::fromUtf8(typed));
        QMetaObject::invokeMethod(chooser.get(), "accept"); // the Save button
        ASSERT_EQ(chosen.size(), 1);
        const QString file = QFileInfo(chosen.at(0).at(0).toString()).fileName();
        EXPECT_EQ(file.toStdString(), QString::fromUtf8(typed).remove(".q9x").toStdString() + ".q9x");
        chooser->show();
    }
}

TEST_F(CalculatorFiles, file_types_are_listed_text_first) {
    Ftypes::Initialize();
    Ftypes::Initialize();
    ASSERT_EQ(Ftypes::pAllFileTypes().size(), 2u);
    EXPECT_EQ(Ftypes::pAllFileTypes()[0].filter(), QStringLiteral("Text (*.txt)"));
    EXPECT_EQ(Ftypes::pAllFileTypes()[1].filter(), QStringLiteral("Memory (*.q9x)"));
    EXPECT_EQ(Ftypes::Text().macCreator, QStringLiteral("R*ch"));
    EXPECT_FALSE(Ftypes::MemType().imported);
}

} // namespace

// Calculator files: loading with its checks and refusals, saving through the
// chooser, and the round trip of all four parts.
#include "app/FileActions.h"
#include "app/Ftypes.h"
#include "common/ShellServices.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "common/HandlerGuard.h"
#include "tests/gui/support/ShellTest.h"
#include "tests/support/FreshState.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <array>
#include <functional>
#include <string>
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
    // The stack, registers, program and four settings a test starts from.
    static void fill() {
        C::Stk = {10, 11, 12, 13, 14};
        C::StoReg.fill(7.0);
        C::PrgLst.fill("36");
        C::prgLine = 5;
        S::nDigits = 12;
        G::angMode = "RAD";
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

TEST_F(CalculatorFiles, damaged_files_show_the_failure_box_and_keep_what_came_before) {
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
        double x;
    } rows[] = {
        {"not_json", "{\"STK\":", "JSON parse error", 11},
        {"not_an_object", "[1]", "JSON parse error", 11},
        {"part_not_an_object_after_a_loaded_part", R"({"STK":{"X":5},"REG":[1]})", "Wrong file content", 5},
        {"over_the_cap", "{\"STK\":{\"X\":5}}" + QByteArray(1024 * 1024, ' '), "File too large", 11},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fill();
        shell.boxes.clear();
        load(row.bytes);
        ASSERT_EQ(shell.FailureTexts().size(), 1);
        EXPECT_TRUE(shell.FailureTexts()[0].startsWith(QString::fromLatin1(row.reason) + "\r\r"));
        EXPECT_TRUE(shell.FailureTexts()[0].contains(u'\'' + tempFile("chosen.q9x") + u'\''))
            << shell.FailureTexts()[0].toStdString();
        EXPECT_EQ(C::StoReg[0], 7.0);
        EXPECT_EQ(C::Stk[1], row.x);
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

// The save dialog through its real widgets: layout, presets, Ok and Cancel,
// the keyboard, and the files it writes.
#include "app/FileActions.h"
#include "app/WFileData.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/JsonWriter.h"
#include "engine/Settings_Vars.h"
#include "common/JsonRead.h"
#include "tests/gui/support/ShellTest.h"
#include "tests/gui/support/WindowFakes.h"
#include "tests/support/FreshState.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <limits>
#include <string>

namespace {

namespace C = Calculator;
namespace S = Settings_Vars;
using Box = TarvoTest::FakeShell::Box;

// StartUpReset runs after the base SetUp so each test starts from start-up state. TearDown deletes
// any dialog still alive, so the next instance builds a fresh one.
class SaveDialog : public TarvoTest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        TarvoTest::StartUpReset(rec);
    }
    void TearDown() override {
        if (WFileData::current()) delete WFileData::current();
        ShellTest::TearDown();
    }
    // Sets the four boxes in the order stack, registers, program, settings.
    static void tick(WFileData* d, bool stk, bool regs, bool prgm, bool pref) {
        d->setParts({stk, regs, prgm, pref});
    }
    static QCheckBox* box(WFileData* d, const char* name) {
        return d->findChild<QCheckBox*>(QLatin1String(name));
    }
    // Runs the event loop first, so a close or deletion posted by a click has happened before the
    // check.
    static bool isOpen() {
        QApplication::processEvents();
        return WFileData::current() && WFileData::current()->isVisible();
    }
    // Parses the file the save chooser was told to write.
    QJsonObject savedFile() const {
        return Tarvo::parseJsonObject(QString::fromUtf8(readFile(tempFile("saved.q9x"))));
    }
};

// The dialog is fixed at 200 by 240 and not modal, with all four boxes ticked and Ok as the
// default button. The focus walk starts at cbRegs, skips NoFocus widgets and takes six names:
// cbStk follows cbPrgm in tab order, not in layout order.
TEST_F(SaveDialog, layout_texts_names_and_focus_order) {
    WFileData* d = WFileData::instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Untitled"));
    EXPECT_EQ(d->size(), QSize(200, 240));
    EXPECT_EQ(d->minimumSize(), QSize(200, 240));
    EXPECT_EQ(d->maximumSize(), QSize(200, 240));
    EXPECT_FALSE(d->isModal());
    const struct {
        const char* name;
        QString text;
        QRect rect;
    } rows[] = {
        {"lblTitle", "Select the data to Save", {0, 0, 200, 30}},
        {"cbStk", "Stack Registers", {30, 40, 150, 20}},
        {"cbRegs", "Storage Registers", {30, 70, 150, 20}},
        {"cbPrgm", "Program Memory", {30, 110, 150, 20}},
        {"cbPref", "Settings Data", {30, 150, 150, 20}},
        {"buCancel", "Cancel", {10, 200, 80, 20}},
        {"buOk", "Ok", {110, 200, 80, 20}},
        {"Line4", {}, {0, 30, 200, 1}},
        {"Line1", {}, {0, 100, 200, 1}},
        {"Line2", {}, {0, 140, 200, 1}},
        {"Line3", {}, {0, 180, 200, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto* w = d->findChild<QWidget*>(QLatin1String(row.name));
        ASSERT_TRUE(w);
        EXPECT_EQ(w->geometry(), row.rect);
        if (auto* label = qobject_cast<QLabel*>(w)) {
            EXPECT_EQ(label->text(), row.text);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_EQ(button->text(), row.text);
        }
        if (auto* check = qobject_cast<QCheckBox*>(w)) {
            EXPECT_TRUE(check->isChecked());
        }
    }
    EXPECT_TRUE(d->buOk->isDefault());
    QWidget* focus = box(d, "cbRegs");
    QStringList order;
    for (int i = 0; i < 6; ++i, focus = focus->nextInFocusChain()) {
        while (focus->focusPolicy() == Qt::NoFocus) focus = focus->nextInFocusChain();
        order << focus->objectName();
    }
    EXPECT_EQ(order, (QStringList{"cbRegs", "cbPrgm", "cbStk", "cbPref", "buOk", "buCancel"}));
    TarvoTest::SaveScreenshot(*d, "WFileData");
}

// While the dialog lives, instance returns it with the unticked stack kept. Once the deferred
// delete after close is delivered, current() is null and instance builds a new dialog with stack
// ticked again.
TEST_F(SaveDialog, one_instance_raised_again_and_fresh_after_closing) {
    WFileData* d = WFileData::instance();
    tick(d, false, true, true, true);
    EXPECT_EQ(WFileData::instance(), d);
    EXPECT_FALSE(d->parts().stack);
    d->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(WFileData::current());
    EXPECT_TRUE(WFileData::instance()->parts().stack);
}

// With nothing ticked, Ok shows a plain box, records no events, never opens the chooser and stays
// open. With settings alone it writes the three fixed members plus SETT and closes.
TEST_F(SaveDialog, ok_with_no_box_shows_the_plain_box_and_stays_open) {
    WFileData* d = WFileData::instance();
    tick(d, false, false, false, false);
    QTest::mouseClick(d->buOk, Qt::LeftButton);
    EXPECT_EQ(shell.boxes,
              (std::vector<Box>{{Box::Kind::Plain, "At least One data type should be selected"}}));
    EXPECT_TRUE(rec.events.empty()); // no tape row, no speech, no stop box
    EXPECT_TRUE(shell.chooserCalls.isEmpty());
    EXPECT_TRUE(isOpen());
    tick(d, false, false, false, true);
    shell.saveAnswers = {tempFile("saved.q9x")};
    QTest::mouseClick(d->buOk, Qt::LeftButton);
    EXPECT_EQ(savedFile().keys(), (QStringList{"ID", "LOGIC", "SETT", "TYPE"}));
    EXPECT_FALSE(isOpen());
}

// Every file has ID, TYPE and LOGIC; the remaining keys are exactly the ticked parts, listed in
// QJsonObject's sorted order. REG holds 21 members, and PRG lists only slot 3, keyed "003". Each
// pass closes the dialog, so the next instance starts fresh; the last file written has no final
// newline.
TEST_F(SaveDialog, the_ticked_parts_make_the_file) {
    C::PrgLst[3] = "42|21|11";
    const struct {
        const char* name;
        bool stk, regs, prgm, pref;
        QStringList parts;
    } rows[] = {
        {"all_four", true, true, true, true, {"PRG", "REG", "SETT", "STK"}},
        {"stack_from_the_memory_view", true, false, false, false, {"STK"}},
        {"settings_only", false, false, false, true, {"SETT"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WFileData* d = WFileData::instance();
        tick(d, row.stk, row.regs, row.prgm, row.pref);
        shell.saveAnswers = {tempFile("saved.q9x")};
        QTest::mouseClick(d->buOk, Qt::LeftButton);
        QJsonObject file = savedFile();
        EXPECT_EQ(file.value("ID").toString(), "Q9X");
        EXPECT_EQ(file.value("TYPE").toString(), "MEMORY");
        EXPECT_EQ(file.value("LOGIC").toString(), "RPN");
        for (const char* fixed : {"ID", "TYPE", "LOGIC"}) file.remove(fixed);
        EXPECT_EQ(file.keys(), row.parts);
        if (row.regs) {
            EXPECT_EQ(file.value("REG").toObject().size(), 21);
        }
        if (row.prgm) {
            EXPECT_EQ(file.value("PRG").toObject().keys(), QStringList{"003"});
        }
        EXPECT_FALSE(isOpen());
    }
    const QByteArray text = readFile(tempFile("saved.q9x"));
    EXPECT_FALSE(text.endsWith('\n'));
}

// After saving, InitSettings and InitMemory reset memory, and MemoryLoad must bring back every
// value exactly, with no box. This covers stack fractions, values near the double range's ends, a
// negative, and register 8, whose infinity returns as the largest finite value.
TEST_F(SaveDialog, all_four_parts_come_back_exactly) {
    C::Stk = {0.1, 2.0 / 3.0, 1e-20, 1e300, -5.0};
    for (std::size_t i = 0; i < C::StoReg.size(); ++i) C::StoReg[i] = 1.0 / static_cast<double>(i + 7);
    C::StoReg[8] = std::numeric_limits<double>::infinity();
    C::PrgLst[0] = "RPN";
    C::PrgLst[1] = "42|21|11";
    C::PrgLst[999] = "43|32";
    S::fixMode = "SCI";
    S::nDecs = 6;
    S::nDigits = 13;
    Global_Variables::angMode = "GRD";
    const auto stk = C::Stk;
    auto reg = C::StoReg;
    reg[8] = std::numeric_limits<double>::max(); // infinity is written as the largest finite value
    const auto program = C::PrgLst;
    shell.saveAnswers = {tempFile("saved.q9x")};
    QTest::mouseClick(WFileData::instance()->buOk, Qt::LeftButton);

    S::InitSettings();
    C::InitMemory();
    shell.openAnswers = {tempFile("saved.q9x")};
    File_Actions::MemoryLoad();
    EXPECT_EQ(C::Stk, stk);
    EXPECT_EQ(C::StoReg, reg);
    EXPECT_EQ(C::PrgLst, program);
    EXPECT_EQ(S::fixMode, "SCI");
    EXPECT_EQ(S::nDecs, 6);
    EXPECT_EQ(S::nDigits, 13);
    EXPECT_EQ(Global_Variables::angMode, "GRD");
    EXPECT_TRUE(rec.Boxes().empty());
}

// The file's text member by member, so that the format stays what earlier saves wrote.
TEST_F(SaveDialog, the_file_text_is_the_format_earlier_saves_wrote) {
    // Member order is as written, not sorted. The stack maps Stk[1] to Stk[4] onto X, Y, Z, T and
    // Stk[0] onto LX, so {0.5, 1, -2, 3, 4} gives X 1.0 and LX 0.5. All 21 registers appear, zero
    // written as 0.0. PRG lists only the slots set here, with three-digit keys.
    C::Stk = {0.5, 1.0, -2.0, 3.0, 4.0};
    C::StoReg[0] = 7.25;
    C::StoReg[20] = -1.0;
    C::PrgLst[1] = "44|3";
    C::PrgLst[999] = "36";
    S::fixMode = "SCI";
    S::nDecs = 3;
    S::nDigits = 12;
    Global_Variables::angMode = "RAD";
    std::string registers = R"("R00":7.25)";
    // Pads names below 10 with a zero, so i = 5 gives "R05":0.0 and i = 19 gives "R19":0.0.
    for (int i = 1; i < 20; ++i)
        registers += ",\"R" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\":0.0";
    registers += R"(,"R20":-1.0)";
    const std::string expected = R"({"ID":"Q9X","TYPE":"MEMORY","LOGIC":"RPN",)"
                                 R"("STK":{"X":1.0,"Y":-2.0,"Z":3.0,"T":4.0,"LX":0.5},)"
                                 R"("REG":{)" +
                                 registers +
                                 R"(},"PRG":{"001":"44|3","999":"36"},)"
                                 R"("SETT":{"ANGL":"RAD","FIXM":"SCI","DECS":3,"NDIG":12}})";
    WFileData* d = WFileData::instance();
    EXPECT_EQ(d->buildFile().text(), expected);
    tick(d, false, false, false, true);
    EXPECT_EQ(
        d->buildFile().text(),
        R"({"ID":"Q9X","TYPE":"MEMORY","LOGIC":"RPN","SETT":{"ANGL":"RAD","FIXM":"SCI","DECS":3,"NDIG":12}})");
}

// With no answer scripted the chooser counts as cancelled: no box in either recorder, and the
// dialog closes.
TEST_F(SaveDialog, cancelled_save_chooser_closes_without_a_word) {
    WFileData* d = WFileData::instance();
    QTest::mouseClick(d->buOk, Qt::LeftButton); // no answer scripted: cancelled
    EXPECT_TRUE(rec.Boxes().empty());
    EXPECT_TRUE(shell.boxes.empty());
    EXPECT_FALSE(isOpen());
}

// A path inside a folder that does not exist makes the write fail. One failure box beginning "File
// not written" followed by two CRs appears, and the dialog stays open for another try.
TEST_F(SaveDialog, failed_write_shows_the_failure_box_and_stays_open) {
    WFileData* d = WFileData::instance();
    shell.saveAnswers = {tempFile("no-such-folder/saved.q9x")};
    QTest::mouseClick(d->buOk, Qt::LeftButton);
    ASSERT_EQ(shell.FailureTexts().size(), 1);
    EXPECT_TRUE(shell.FailureTexts()[0].startsWith("File not written\r\r"));
    EXPECT_TRUE(isOpen());
}

// Return on a focused check box triggers the default Ok, writing all seven members: three fixed
// plus four parts. Escape closes without writing, so the chooser is called only once in the whole
// test.
TEST_F(SaveDialog, return_saves_and_escape_cancels) {
    WFileData* d = WFileData::instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    shell.saveAnswers = {tempFile("saved.q9x")};
    box(d, "cbStk")->setFocus();
    QTest::keyClick(box(d, "cbStk"), Qt::Key_Return);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(savedFile().size(), 7);

    QFile::remove(tempFile("saved.q9x"));
    d = WFileData::instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    box(d, "cbStk")->setFocus();
    QTest::keyClick(box(d, "cbStk"), Qt::Key_Escape);
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(QFile::exists(tempFile("saved.q9x")));
    EXPECT_EQ(shell.chooserCalls.size(), 1);
}

} // namespace

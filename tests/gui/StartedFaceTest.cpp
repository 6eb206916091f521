// The face as start-up builds it, at scale 0.5, after the commands that change what it
// shows from outside a key press: a new digit count, Paste, Reset and Defaults. Each must
// show its result at once, not at the next key release.
#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/MainWindow.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "face/CalcContainer.h"
#include "face/DisplayPanel.h"
#include "face/DisplayRender.h"
#include "memoryview/MemoryContainer.h"
#include "settings/SettingsWindow.h"
#include "tape/TapeContainer.h"
#include "tests/gui/ResourceFolders.h"
#include "tests/gui/support/FaceFixture.h"
#include "tests/gui/support/ShellTest.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

namespace C = Calculator;
namespace G = Global_Variables;

// Fixture that writes Settings.txt, runs the real start-up on it and keeps the main window and the
// face for the tests. Subclasses change only what settings() returns.
class StartedFace : public TarvoTest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The file is written before runStartUp so that start-up reads it. The check on scrScale
        // below shows the 0.5 was taken from it.
        writeFile(supportFile("Settings.txt"), settings());
        Tarvo::runStartUp();
        window = MainWindow::instance();
        face = CalcContainer::getInstance();
        window->activateWindow();
        // The tests type into the key field, so the window must be active before any test runs;
        // the fixture fails at once if it never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // expectShows compares against displayGeometry(digits, 0.5), so every check depends on
        // start-up having applied this scale.
        ASSERT_EQ(G::scrScale, 0.5);
    }
    void TearDown() override {
        // A settings window a test opened is a top-level widget that would outlive the test, so it
        // is deleted here.
        if (SettingsWindow* open = findSettings()) delete open;
        // The paste test installs a chooser that always picks Paste; clearing it keeps that choice
        // from reaching later tests.
        Tarvo::setDisplayMenuChooser(nullptr);
        // The clipboard is shared by the whole process, and the paste rows leave text on it.
        QGuiApplication::clipboard()->clear();
        ShellTest::TearDown();
    }
    // Written as Settings.txt before start-up; StartedWithPanels adds the panel keys.
    virtual QByteArray settings() const { return R"({"WScale":0.5})"; }

    // Returns the first SettingsWindow among the top-level widgets, or nullptr when none is open.
    static SettingsWindow* findSettings() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<SettingsWindow*>(w)) return s;
        return nullptr;
    }
    // Typed on the key field: '\r' is Return, '^' Ctrl+C, '~' Ctrl+V; others as typed.
    void type(const std::string& keys) {
        QWidget* field = window->efKeyInput();
        for (char c : keys) {
            if (c == '\r') QTest::keyClick(field, Qt::Key_Return);
            else if (c == '^') QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
            else if (c == '~') QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            else QTest::keyClick(field, c);
        }
    }
    // The display canvas is as wide as the digit count asks and shows the strip of the line.
    void expectShows(std::int64_t digits, const std::string& line) {
        EXPECT_EQ(Settings_Vars::nDigits, digits);
        // The canvas must already have the size the new digit count gives, not the size it had
        // before the change.
        EXPECT_EQ(face->Display()->geometry(), Tarvo::displayGeometry(digits, 0.5));
        EXPECT_EQ(C::dspLine, line);
        // The picture is compared with a fresh render of the line, so a stale picture fails even
        // when dspLine already holds the new text.
        EXPECT_EQ(face->dspPic(), Tarvo::renderDisplayLine(line, digits));
    }
    void screenshot(const QString& name) {
        // Pending repaints are processed first so the grab shows the state just checked.
        QApplication::processEvents();
        EXPECT_TRUE(window->grab().save(FaceTest::screenshotFolder() + u'/' + name));
    }
    // Gives X, Y, Z, T in that order; index 0 is not part of the result.
    static std::array<double, 4> stack() { return {C::Stk[1], C::Stk[2], C::Stk[3], C::Stk[4]}; }

    TarvoTest::ResourceFolderScope pictures{TarvoTest::generatedResources()};
    MainWindow* window = nullptr;
    CalcContainer* face = nullptr;
};

// A display line of n digits: the text, then blank cells up to n + 1 (a point takes no cell).
std::string line(const std::string& text, std::int64_t digits) {
    // Points share a cell: for "+0.00" at 10 digits, cells is 5 - 1 = 4, so 10 + 1 - 4 = 7 blanks
    // follow.
    const auto cells = static_cast<std::int64_t>(text.size() - std::count(text.begin(), text.end(), '.'));
    return text + std::string(static_cast<std::size_t>(digits + 1 - cells), ' ');
}

} // namespace

TEST_F(StartedFace, a_new_digit_count_sizes_the_display_at_once_from_every_road) {
    const QString file = tempFile(QStringLiteral("sixteen.q9x"));
    // A MEMORY file whose SETT block asks for 16 digits; loading it at the end must resize the
    // display like the other roads do.
    writeFile(file, R"({"ID":"Q9X","TYPE":"MEMORY","SETT":{"NDIG":16}})");
    SettingsWindow* settingsWindow = SettingsWindow::showInstance();
    QComboBox* digits = settingsWindow->findChild<QComboBox*>(QStringLiteral("ppNdigits"));
    ASSERT_NE(digits, nullptr);
    // Index 0 is ten digits, so the index is n - 10: choose(16) selects index 6.
    auto choose = [digits](int n) { digits->setCurrentIndex(n - 10); };

    choose(16);
    expectShows(16, line("+0.00", 16));
    screenshot(QStringLiteral("digits_16_at_half_scale.png"));
    choose(10);
    expectShows(10, line("+0.00", 10));
    screenshot(QStringLiteral("digits_10_again_at_half_scale.png"));

    // "gR" switches to program mode, where the display shows the program line instead of X.
    type("gR"); // P/R: the program line
    ASSERT_TRUE(C::bPrgMode);
    ASSERT_EQ(C::dspLine, " 000-");
    choose(13);
    expectShows(13, " 000-"); // the program line, in a strip of 13 digits
    screenshot(QStringLiteral("digits_13_in_program_mode.png"));
    // The second "gR" leaves program mode, so the next checks see "+0.00" again.
    type("gR");

    // Sixteen digits are set first so that Defaults has a count to take back to 10.
    choose(16);
    settingsWindow->findChild<QPushButton*>(QStringLiteral("buDefault"))->click();
    expectShows(10, line("+0.00", 10));
    screenshot(QStringLiteral("digits_back_to_10_by_defaults.png"));

    // This file is queued as the test shell's answer to the file prompt that Load raises.
    shell.openAnswers.push_back(file);
    MainMenuBar::instance()->item("mFileLoad")->trigger();
    expectShows(16, line("+0.00", 16));
}

// The two paste roads act alike: an open entry ends first, the lift follows the lift flag,
// X takes the number, the lift is then on (as after a recalled number) and the display shows X.
TEST_F(StartedFace, both_paste_roads_end_the_entry_keep_the_number_and_show_it) {
    // Each row gives the keys typed before the paste and the stack right after it. It also gives
    // the X shown, the keys typed next and the stack those keys leave, which shows the lift state
    // the paste left.
    struct Row {
        const char* rule;
        const char* before; // typed; '^' copies X
        const char* clip;   // nullptr: what '^' copied
        std::array<double, 4> pasted;
        const char* shown;
        const char* after;
        std::array<double, 4> then;
    };
    // clang-format off
    const Row rows[] = {
        {"an_open_entry_ends_and_lifts_then_a_digit_starts_anew", "5^\r12", nullptr,
         {5, 12, 5, 0}, "+5.00", "3", {3, 5, 12, 5}},
        {"after_enter_the_number_replaces_x", "4\r", "7", {7, 4, 0, 0}, "+7.00", "3", {3, 7, 4, 0}},
        {"after_a_result_the_stack_lifts", "4\r6+", "-2.5", {-2.5, 10, 0, 0}, "-2.50", "\r", {-2.5, -2.5, 10, 0}},
    };
    // clang-format on
    enum class Road { EditMenu, DisplayMenu };
    // Any click on the display picks Paste without opening a real menu, so the mouse road reaches
    // the paste code directly.
    Tarvo::setDisplayMenuChooser([](QWidget*, const QPoint&) { return Tarvo::DisplayMenuItem::Paste; });
    for (Road road : {Road::EditMenu, Road::DisplayMenu}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(road == Road::EditMenu ? "Edit > Paste: " : "display menu: ") + r.rule);
            // Each row starts from a reset, so nothing left by one row shapes the next row's
            // stack.
            App::_mEditReset_Action();
            // Row one traced: 5, copy, Enter gives X=5 and Y=5, then 12 opens an entry. Paste ends
            // that entry and lifts, giving 5, 12, 5. Typing 3 lifts again, giving 3, 5, 12, 5.
            type(r.before);
            // When clip is null the clipboard keeps the 5 that '^' copied.
            if (r.clip) QGuiApplication::clipboard()->setText(QString::fromLatin1(r.clip));
            if (road == Road::EditMenu) type("~");
            else QTest::mouseClick(face->Display(), Qt::LeftButton, {}, QPoint(10, 10));
            EXPECT_EQ(stack(), r.pasted);
            EXPECT_FALSE(C::bEdit);
            EXPECT_TRUE(C::bLift);
            expectShows(10, line(r.shown, 10));
            // Only one row on one road takes the screenshot.
            if (r.clip == nullptr && road == Road::EditMenu) screenshot(QStringLiteral("paste_shows_5.png"));
            type(r.after);
            EXPECT_EQ(stack(), r.then);
        }
    }
}

TEST_F(StartedFace, reset_shows_the_line_of_the_mode_at_once) {
    type("12\r");
    MainMenuBar::instance()->item("mEditReset")->trigger();
    EXPECT_EQ(C::Stk[1], 0);
    expectShows(10, line("+0.00", 10));
    type("gR");
    // The program line before any step is stored. Typing "3" in program mode changes the line, and
    // Reset must bring it back while staying in program mode.
    const std::string lineZero = C::dspLine;
    type("3");
    ASSERT_NE(C::dspLine, lineZero);
    MainMenuBar::instance()->item("mEditReset")->trigger();
    EXPECT_TRUE(C::bPrgMode);
    expectShows(10, lineZero);
    screenshot(QStringLiteral("reset_in_program_mode.png"));
}

namespace {

// Starts with the tape and the stack panel shown, so Defaults has both to hide.
class StartedWithPanels : public StartedFace {
protected:
    QByteArray settings() const override { return R"({"WScale":0.5,"WTape":true,"WStkFin":true})"; }
    static bool shown(QWidget* panel) { return panel->isVisible(); }
    static bool ticked(const char* item) { return MainMenuBar::instance()->item(item)->isChecked(); }
};

} // namespace

TEST_F(StartedWithPanels, defaults_lays_out_the_factory_panels_and_ticks_them) {
    QWidget* tape = TapeContainer::getInstance();
    QWidget* memory = MemoryContainer::getInstance();
    ASSERT_TRUE(shown(tape) && shown(memory));
    ASSERT_TRUE(ticked("mViewTape") && ticked("mViewMem"));

    SettingsWindow::showInstance()->findChild<QPushButton*>(QStringLiteral("buDefault"))->click();
    // On failure, the texts of any boxes Defaults raised are printed.
    EXPECT_TRUE(shell.boxes.empty()) << shell.FailureTexts().join(u'|').toStdString();
    EXPECT_FALSE(shown(tape));
    EXPECT_FALSE(shown(memory));
    EXPECT_FALSE(ticked("mViewTape"));
    EXPECT_FALSE(ticked("mViewMem"));
    EXPECT_EQ(window->contentSize(), QSize(1200, 700));
    screenshot(QStringLiteral("defaults_hides_both_panels.png"));

    // The settings window took activation, so the main window is activated again before the Ctrl+T
    // key press.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window->efKeyInput(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(shown(tape));
    EXPECT_FALSE(shown(memory)) << "Ctrl+T toggles the tape alone";
    EXPECT_TRUE(ticked("mViewTape"));
    EXPECT_FALSE(ticked("mViewMem"));
}

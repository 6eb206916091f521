/*
 * Drives the settings window under the WindowTest fixture, whose fake records what the window
 * draws, plays, speaks and lays out as strings in fake.log and counts layouts in panelLayouts.
 * Each test sets the Settings_Vars, Global_Variables and Calculator globals before getInstance or
 * showInstance, because the window reads them when it is built. A key on a popup writes the
 * setting first and then produces its log entries. kFactory with expectShows checks the factory
 * choices, and SettingsSnapshot takes the state the window can change so that it can be compared
 * before and after.
 */
#include "settings/SettingsWindow.h"

#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "settings/KeyEquivContainer.h"
#include "tests/gui/ResourceFolders.h"
#include "tests/gui/support/FakeShell.h"
#include "tests/gui/support/WindowFakes.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>

using TarvoTest::WindowTest;

namespace {

// Reports a missing popup by name but still returns null, so the failure message names the
// control.
QComboBox* popup(QWidget* window, const char* name) {
    auto* box = window->findChild<QComboBox*>(QString::fromUtf8(name));
    EXPECT_NE(box, nullptr) << name;
    return box;
}

// Position of a control in window coordinates.
QRect inWindow(QWidget* control) {
    // Mapping to the top-level window folds in the offsets of every enclosing group box, so the
    // rectangles below are in window coordinates, not parent coordinates.
    return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
}

struct Shown {
    const char* popup;
    const char* text;
};

// expectShows takes exactly 14 rows, so adding a popup here also means changing its parameter
// size.
constexpr Shown kFactory[] = {
    {"ppNumFormat", "FIX"},  {"ppNdecs", "2"},
    {"ppDecSep", "Dot"},     {"ppNdigits", "10"},
    {"ppClkSound", "ON"},    {"ppClkVol", "10"},
    {"ppEffSound", "ON"},    {"ppEffVol", "5"},
    {"ppDspBrght", "9"},     {"ppHighLight", "ON"},
    {"ppInsPrgm", "Insert"}, {"ppExecPrgm", "Normal"},
    {"ppSpoken", "OFF"},     {"ppOnKey", "Calculator OFF"},
};

// Each popup must be enabled as well as show the expected text.
void expectShows(QWidget* window, const Shown (&rows)[14]) {
    for (const Shown& row : rows) {
        SCOPED_TRACE(row.popup);
        QComboBox* box = popup(window, row.popup);
        EXPECT_TRUE(box->isEnabled());
        EXPECT_EQ(box->currentText().toStdString(), row.text);
    }
}

// Everything the window can change, to show that a key or a close changed nothing.
struct SettingsSnapshot {
    // Default member initializers read the globals when the object is made, so a fresh
    // SettingsSnapshot{} taken later holds the state at that moment, and the defaulted == compares
    // it field by field.
    std::string fixMode = Settings_Vars::fixMode, decSep = Settings_Vars::decSep,
                thSep = Settings_Vars::thSep;
    std::int64_t nDecs = Settings_Vars::nDecs, nDigits = Settings_Vars::nDigits,
                 iClickVol = Settings_Vars::iClickVol, iEffVol = Settings_Vars::iEffVol,
                 iDspBrth = Settings_Vars::iDspBrth;
    // The flags are kept in this fixed order so that two snapshots compare position by position.
    bool flags[8] = {Settings_Vars::bClickSnd, Settings_Vars::bEffSnd, Settings_Vars::bSpeak,
                     Settings_Vars::bFast,     Settings_Vars::bPrgIns, Settings_Vars::bOnKeyQuit,
                     Settings_Vars::bHilight,  Settings_Vars::bTrace};
    // The key equivalence table is copied as its list of key and code pairs, so a changed mapping
    // also breaks equality.
    std::vector<std::pair<std::int64_t, std::int64_t>> keys = Settings_Vars::keyAsciiEquiv.Entries();
    bool operator==(const SettingsSnapshot&) const = default;
};

} // namespace

TEST_F(WindowTest, factory_open_shows_the_defaults_enabled_and_records_nothing) {
    // getInstance builds the window without showing it.
    SettingsWindow* window = SettingsWindow::getInstance();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Calculator Settings"));
    EXPECT_EQ(window->minimumSize(), QSize(640, 690));
    EXPECT_EQ(window->maximumSize(), QSize(640, 690));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window->windowType(), Qt::Window);
    EXPECT_FALSE(window->isModal());
    expectShows(window, kFactory);
    // Building and filling the popups must not draw, play or speak anything.
    EXPECT_TRUE(fake.log.empty());

    EXPECT_EQ(popup(window, "ppHighLight")->toolTip(),
              QStringLiteral("Enable \"f\" and \"g\" functions highlight"));
    EXPECT_EQ(window->findChild<QLabel*>("lblClkSound")->toolTip(),
              QStringLiteral("Key click feedback sound ON or OFF"));
    EXPECT_EQ(window->findChild<QLabel*>("lblOPT")->text(), QStringLiteral("ON Key Function "));
    // The decimals popup has 16 items; the seventh digit-count item is 16.
    EXPECT_EQ(popup(window, "ppNdecs")->count(), 16);
    EXPECT_EQ(popup(window, "ppNdigits")->itemText(6), QStringLiteral("16"));
    const std::pair<const char*, QRect> places[] = {
        {"ppNumFormat", {190, 30, 80, 20}},  {"lblNumFormat", {30, 30, 150, 20}},
        {"ppEffVol", {500, 105, 80, 20}},    {"ppOnKey", {440, 260, 140, 20}},
        {"lblPrgmExec", {30, 260, 130, 20}}, {"gKeyboard", {10, 310, 620, 330}},
        {"kbdEquiv", {20, 340, 600, 280}},   {"buDefault", {90, 650, 80, 20}},
        {"buOk", {470, 650, 80, 20}},
    };
    // Each control must be found by object name before its place is compared.
    for (const auto& [name, rect] : places) {
        SCOPED_TRACE(name);
        auto* control = window->findChild<QWidget*>(QString::fromUtf8(name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(inWindow(control), rect);
    }

    // Pictures are pointed at the generated folder only for the screenshot; the checks above do
    // not need them.
    TarvoTest::ResourceFolderScope pictures(TarvoTest::generatedResources());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    TarvoTest::SaveScreenshot(*window, "settings-window");
    EXPECT_TRUE(fake.log.empty());
}

TEST_F(WindowTest, one_window_at_a_time_and_a_closed_one_is_built_again) {
    // While a window is open, showInstance returns that same window.
    SettingsWindow* first = SettingsWindow::showInstance();
    popup(first, "ppNdecs")->setCurrentIndex(5);
    Settings_Vars::nDecs = 7; // changed elsewhere while open: the open window keeps its popups
    EXPECT_EQ(SettingsWindow::showInstance(), first);
    EXPECT_EQ(popup(first, "ppNdecs")->currentText(), QStringLiteral("5"));
    first->close();
    // Closing schedules deletion; sending the posted DeferredDelete events now destroys the
    // window, so the next getInstance builds a new one from the current globals.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SettingsWindow* second = SettingsWindow::getInstance();
    EXPECT_EQ(popup(second, "ppNdecs")->currentText(), QStringLiteral("7"));
}

// One key on each real popup, in a window opened with spoken feedback on: the setting is
// written first, then what is heard and drawn, in order.
TEST_F(WindowTest, each_popup_writes_then_plays_speaks_and_draws) {
    // Spoken feedback is switched on before the window is built, so the rows below expect speak
    // entries until ppSpoken turns it off.
    Settings_Vars::bSpeak = true;
    // X is the value drawn in the display line; after decimals go to 3 it reads +1,234.500, or
    // +1.234,500 with the comma separator.
    Calculator::Stk[1] = 1234.5;
    SettingsWindow* window = SettingsWindow::getInstance();
    ASSERT_TRUE(fake.log.empty());
    // The expected draw entry is built after the key, from the line the window has just set, so it
    // always matches the current format.
    const auto line = [] { return "draw " + Calculator::dspLine; };
    struct Row {
        const char* popup;
        Qt::Key key;
        std::function<bool()> written;
        std::function<std::vector<std::string>()> heardAndDrawn;
    };
    using V = std::vector<std::string>;
    // The rows run in order, and each depends on the state the earlier ones leave: decimals stay
    // at 3, a sound turned off makes its later volume change silent, and ppSpoken down stops
    // speech for the ppInsPrgm row after it.
    const Row rows[] = {
        {"ppNumFormat", Qt::Key_Down, [] { return Settings_Vars::fixMode == "SCI"; },
         [&] {
             return V{"speak Display format set to SCI", line()};
         }},
        {"ppNumFormat", Qt::Key_Up, [] { return Settings_Vars::fixMode == "FIX"; },
         [&] {
             return V{"speak Display format set to FIX", line()};
         }},
        {"ppNdecs", Qt::Key_Down, [] { return Settings_Vars::nDecs == 3; },
         [&] {
             return V{"speak Number of decimals set to 3", line()};
         }},
        {"ppDecSep", Qt::Key_Down, [] { return Settings_Vars::decSep == "," && Settings_Vars::thSep == "."; },
         [] { return V{"draw +1.234,500   "}; }},
        {"ppDecSep", Qt::Key_Up, [] { return Settings_Vars::decSep == "." && Settings_Vars::thSep == ","; },
         [] { return V{"draw +1,234.500   "}; }},
        {"ppNdigits", Qt::Key_Down, [] { return Settings_Vars::nDigits == 11; },
         [&] {
             return V{"speak Number of digits set to 11", "frame", line()};
         }},
        {"ppClkVol", Qt::Key_Up, [] { return Settings_Vars::iClickVol == 90; },
         [] { return V{"sound ClickUp.wav 90"}; }},
        {"ppClkSound", Qt::Key_Down, [] { return !Settings_Vars::bClickSnd; }, [] { return V{}; }},
        {"ppClkSound", Qt::Key_Up, [] { return Settings_Vars::bClickSnd; },
         [] { return V{"sound ClickUp.wav 90"}; }},
        {"ppEffVol", Qt::Key_Down, [] { return Settings_Vars::iEffVol == 60; },
         [] { return V{"sound StaplerDown.wav 60"}; }},
        {"ppEffSound", Qt::Key_Down, [] { return !Settings_Vars::bEffSnd; }, [] { return V{}; }},
        {"ppEffVol", Qt::Key_Down, [] { return Settings_Vars::iEffVol == 70; }, [] { return V{}; }},
        {"ppDspBrght", Qt::Key_Up,
         [] {
             // Brightness 9 down to 8 must also set the display colour to that level's colour.
             return Settings_Vars::iDspBrth == 8 && Global_Variables::colorDsp == Tarvo::Color{198, 217, 170};
         },
         [] { return V{"frame"}; }},
        {"ppHighLight", Qt::Key_Down, [] { return !Settings_Vars::bHilight; }, [] { return V{}; }},
        {"ppInsPrgm", Qt::Key_Down, [] { return !Settings_Vars::bPrgIns; },
         [] { return V{"speak Program Insert line mode"}; }},
        {"ppInsPrgm", Qt::Key_Up, [] { return Settings_Vars::bPrgIns; },
         [] { return V{"speak Program Insert line mode"}; }},
        {"ppExecPrgm", Qt::Key_Down, [] { return Settings_Vars::bFast; },
         [] { return V{"speak Program execution speed set to fast"}; }},
        {"ppExecPrgm", Qt::Key_Up, [] { return !Settings_Vars::bFast; },
         [] { return V{"speak Program execution speed set to normal"}; }},
        {"ppOnKey", Qt::Key_Down, [] { return Settings_Vars::bOnKeyQuit; }, [] { return V{}; }},
        {"ppSpoken", Qt::Key_Down, [] { return !Settings_Vars::bSpeak; }, [] { return V{}; }},
        {"ppInsPrgm", Qt::Key_Down, [] { return !Settings_Vars::bPrgIns; }, [] { return V{}; }},
        {"ppSpoken", Qt::Key_Up, [] { return Settings_Vars::bSpeak; },
         [] { return V{"speak Spoken Feedback Enabled"}; }},
    };
    for (const Row& row : rows) {
        // Labels a failure with the popup name and the direction of the key.
        SCOPED_TRACE(std::string(row.popup) + (row.key == Qt::Key_Down ? " down" : " up"));
        // The log is cleared per row, so each row is compared only with the entries its own key
        // produced.
        fake.log.clear();
        QTest::keyClick(popup(window, row.popup), row.key);
        EXPECT_TRUE(row.written());
        EXPECT_EQ(fake.log, row.heardAndDrawn());
    }
}

TEST_F(WindowTest, brightness_items_give_the_display_colours) {
    SettingsWindow* window = SettingsWindow::getInstance();
    // One colour per brightness level 1 to 9, from darkest to the brightest, 210, 230, 180.
    const Tarvo::Color colours[9] = {{116, 127, 100}, {128, 140, 110}, {140, 153, 120},
                                     {151, 166, 130}, {163, 178, 140}, {174, 191, 150},
                                     {186, 204, 160}, {198, 217, 170}, {210, 230, 180}};
    Global_Variables::bOFF = true; // the colour is the chosen one, on or off
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i + 1);
        // Clearing the colour first shows that this step wrote it.
        Global_Variables::colorDsp = {};
        fake.log.clear();
        // setCurrentIndex signals only when the index changes, so when the index asked for may
        // already be current, the popup first moves to another one.
        popup(window, "ppDspBrght")->setCurrentIndex(i == 8 ? 0 : i); // index 8 is current: go through 0
        popup(window, "ppDspBrght")->setCurrentIndex(i);
        EXPECT_EQ(Settings_Vars::iDspBrth, i + 1);
        EXPECT_EQ(Global_Variables::colorDsp, colours[i]);
        // Every brightness change redraws the frame.
        EXPECT_EQ(fake.log.back(), "frame");
    }
}

TEST_F(WindowTest, in_program_mode_digits_redraw_the_program_line_and_formats_show_x) {
    Calculator::bPrgMode = true;
    Calculator::prgLine = 0;
    Calculator::Stk[1] = 2.5;
    SettingsWindow* window = SettingsWindow::getInstance();
    QTest::keyClick(popup(window, "ppNdigits"), Qt::Key_Down);
    Calculator::DisplayPrg();
    EXPECT_EQ(fake.log, (std::vector<std::string>{"frame", "draw " + Calculator::dspLine}));
    fake.log.clear();
    QTest::keyClick(popup(window, "ppNdecs"), Qt::Key_Down);
    // A change of decimals draws X, here 2.5 with 3 decimals, even in program mode.
    EXPECT_EQ(fake.log, (std::vector<std::string>{"draw +2.500       "}));
}

TEST_F(WindowTest, values_outside_the_items_show_none_and_a_choice_then_takes_effect) {
    // Values that match no item show no choice, index -1, but leave the popup enabled and the
    // setting unchanged until the user picks one.
    Settings_Vars::iDspBrth = 0;
    Settings_Vars::nDecs = 20;
    Settings_Vars::nDigits = 5;
    Settings_Vars::iClickVol = 150;
    Settings_Vars::iEffVol = 55;
    Settings_Vars::fixMode = "sci";
    SettingsWindow* window = SettingsWindow::getInstance();
    for (const char* name : {"ppDspBrght", "ppNdecs", "ppNdigits", "ppClkVol"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(popup(window, name)->currentIndex(), -1);
        EXPECT_TRUE(popup(window, name)->isEnabled());
    }
    EXPECT_EQ(popup(window, "ppEffVol")->currentText(), QStringLiteral("5"));
    EXPECT_EQ(popup(window, "ppNumFormat")->currentText(), QStringLiteral("FIX"));
    EXPECT_EQ(Settings_Vars::fixMode, "FIX"); // compared with case, as the formatter does
    EXPECT_EQ(Settings_Vars::iDspBrth, 0);
    EXPECT_EQ(Settings_Vars::nDecs, 20);
    EXPECT_TRUE(fake.log.empty());

    // Down from no choice selects the first item: brightness 1 and the darkest colour, with a
    // frame redraw.
    QTest::keyClick(popup(window, "ppDspBrght"), Qt::Key_Down);
    EXPECT_EQ(Settings_Vars::iDspBrth, 1);
    EXPECT_EQ(Global_Variables::colorDsp, (Tarvo::Color{116, 127, 100}));
    EXPECT_EQ(fake.log, (std::vector<std::string>{"frame"}));
    // The same on the decimals popup gives 0.
    QTest::keyClick(popup(window, "ppNdecs"), Qt::Key_Down);
    EXPECT_EQ(Settings_Vars::nDecs, 0);
}

TEST_F(WindowTest, defaults_puts_back_the_factory_settings_quietly_and_keeps_trace) {
    // Trace is on and key x is mapped to field 5, to show that Defaults leaves trace on and puts
    // the key fields back.
    Settings_Vars::bTrace = true;
    Settings_Vars::keyAsciiEquiv.Set('x', 5);
    SettingsWindow* window = SettingsWindow::getInstance();
    // Each key moves a popup off its factory choice, so the reset has something to undo.
    for (const char* name : {"ppNumFormat", "ppNdecs", "ppDecSep", "ppNdigits", "ppClkSound", "ppEffVol",
                             "ppSpoken", "ppExecPrgm", "ppOnKey", "ppHighLight", "ppInsPrgm"})
        QTest::keyClick(popup(window, name), Qt::Key_Down);
    QTest::keyClick(popup(window, "ppDspBrght"), Qt::Key_Up);
    ASSERT_EQ(Settings_Vars::fixMode, "SCI");
    ASSERT_TRUE(Settings_Vars::bFast);
    // The tape flag is set so the check below shows that Defaults clears it too.
    Global_Variables::bWinTape = true;
    fake.log.clear();

    QTest::mouseClick(window->findChild<QPushButton*>("buDefault"), Qt::LeftButton);
    expectShows(window, kFactory);
    EXPECT_EQ(Settings_Vars::fixMode, "FIX");
    EXPECT_EQ(Settings_Vars::nDigits, 10);
    EXPECT_FALSE(Settings_Vars::bFast);
    EXPECT_FALSE(Global_Variables::bWinTape);
    EXPECT_TRUE(Settings_Vars::bTrace);
    EXPECT_EQ(window->kbdEquiv()->efT(5)->text(), QStringLiteral("5"));
    // The digit count changed: the display takes its width and line at once. Nothing else is
    // drawn, played or spoken, and the help tags are untouched; the panels are laid out.
    EXPECT_EQ(fake.log, (std::vector<std::string>{"frame", "draw +0.00       "}));
    // The panels are laid out once per click.
    EXPECT_EQ(panelLayouts, 1);
    fake.log.clear();
    // A second click finds the digit count already at 10, so nothing is drawn, but the panels are
    // laid out again.
    QTest::mouseClick(window->findChild<QPushButton*>("buDefault"), Qt::LeftButton);
    EXPECT_TRUE(fake.log.empty()) << "the same digit count draws nothing";
    EXPECT_EQ(panelLayouts, 2);
}

// Escape and Return close the window as "Close" does, from a popup or from "Defaults";
// only a click (or Space) on "Defaults" resets.
TEST_F(WindowTest, escape_and_return_close_without_resetting) {
    // Each pass opens a fresh window, since the one before was closed and deleted.
    for (const char* focus : {"ppNdecs", "buDefault", "gKeyboard"}) {
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
            SCOPED_TRACE(std::string(focus) + (key == Qt::Key_Escape ? " escape" : " return"));
            Settings_Vars::nDecs = 6;
            Settings_Vars::keyAsciiEquiv.Set('x', 5);
            QPointer<SettingsWindow> window = SettingsWindow::showInstance();
            // The snapshot is taken after opening, so it compares only what the key did.
            const SettingsSnapshot before;
            QTest::keyClick(window->findChild<QWidget*>(QString::fromUtf8(focus)), key);
            // Runs the pending delete, so the QPointer becomes null once the window has closed.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(window.isNull());
            EXPECT_TRUE(SettingsSnapshot{} == before);
            EXPECT_TRUE(fake.log.empty());
        }
    }
    QPointer<SettingsWindow> window = SettingsWindow::showInstance();
    Settings_Vars::nDecs = 6;
    // Space on the focused Defaults button counts as a click: it resets decimals to 2 and keeps
    // the window open.
    QTest::keyClick(window->findChild<QPushButton*>("buDefault"), Qt::Key_Space);
    EXPECT_FALSE(window.isNull());
    EXPECT_EQ(Settings_Vars::nDecs, 2);
    // OK closes the window as well.
    QTest::mouseClick(window->findChild<QPushButton*>("buOk"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// A failure inside a handler shows the failure box; the setting written before it stays
// and the window goes on working.
TEST_F(WindowTest, a_failing_redraw_shows_the_failure_box_and_the_window_runs_on) {
    // The fake shell collects the failure boxes that would otherwise be shown.
    TarvoTest::FakeShell shell;
    SettingsWindow* window = SettingsWindow::showInstance();
    // With drawing failing, the redraw after the format change throws; the expected box text is
    // the exception's type, two carriage returns and its message.
    fake.failDrawing = true;
    QTest::keyClick(popup(window, "ppNumFormat"), Qt::Key_Down);
    // The format was written before the failing redraw and stays SCI.
    EXPECT_EQ(Settings_Vars::fixMode, "SCI");
    EXPECT_EQ(shell.FailureTexts(), QStringList{QStringLiteral("std::runtime_error\r\rdisplay gone")});
    fake.failDrawing = false;
    // The next key works normally once drawing is restored.
    QTest::keyClick(popup(window, "ppClkVol"), Qt::Key_Up);
    EXPECT_EQ(fake.log.back(), "sound ClickUp.wav 90");
    EXPECT_TRUE(window->isVisible());
}

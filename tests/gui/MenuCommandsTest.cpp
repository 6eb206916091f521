#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/MainWindow.h"
#include "app/WFileData.h"
#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "tape/TapeContainer.h"
#include "tests/gui/support/PanelStandIns.h"
#include "tests/gui/support/ShellTest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLocale>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class MenuCommands : public TarvoTest::ShellTest {
protected:
    // ShellTest::SetUp runs first, then settings and memory are reset before the window takes the
    // panels; rec is cleared last so nothing logged during setup reaches a test.
    void SetUp() override {
        ShellTest::SetUp();
        Settings_Vars::InitSettings();
        Calculator::InitMemory();
        window = MainWindow::instance();
        window->setPanels(&face, &tape, &memory);
        shell.screen = QRect(0, 0, 1920, 1055);
        rec.Clear();
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        QGuiApplication::clipboard()->clear();
        for (QWidget* w : std::initializer_list<QWidget*>{&face, &tape, &memory}) w->setParent(nullptr);
        ShellTest::TearDown();
    }
    MainWindow* window = nullptr;
    TarvoTest::StandInFace face;
    TarvoTest::StandInTape tape;
    TarvoTest::StandInMemory memory;
};

} // namespace

TEST_F(MenuCommands, sizes_set_the_scale_lay_out_and_centre_only_the_presets) {
    // One command run from a given scale and panel set, with the scale it must leave and whether
    // it must centre the window.
    struct Row {
        bool (*command)();
        double before;
        bool tape, mem;
        double after;
        bool centred;
    };
    // Presets set fixed scales and centre; the 5% steps keep the position, Minus5 stops at 0.25
    // from 0.27 and from 0.25, and Plus5 takes 1.0 to 1.05.
    const Row rows[] = {
        {&App::_mViewSmall_Action, 0.3, false, false, 0.25, true},
        {&App::_mViewMedium_Action, 0.3, true, false, 0.4, true},
        {&App::_mViewLarge_Action, 0.3, false, true, 0.5, true},
        {&App::_mViewMinus5_Action, 0.27, false, false, 0.25, false},
        {&App::_mViewMinus5_Action, 0.25, false, false, 0.25, false},
        {&App::_mViewPlus5_Action, 1.0, false, false, 1.05, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.before);
        Global_Variables::scrScale = r.before;
        Global_Variables::bWinTape = r.tape;
        Global_Variables::bWinMem = r.mem;
        // A known position shows whether the command moved the window.
        window->move(7, 9);
        EXPECT_TRUE(r.command());
        EXPECT_EQ(Global_Variables::scrScale, r.after);
        const QSize size = window->contentSize();
        // Width is 2400 per unit scale, at least 600, plus 250 for the tape: Small gives 600 and
        // Medium with tape gives 960 + 250 = 1210.
        EXPECT_EQ(size.width(), std::max(600, static_cast<int>(2400 * r.after)) + (r.tape ? 250 : 0));
        // The whole window, menu bar included, is centred.
        const QSize frame = window->frameGeometry().size();
        // The frame holds the menu bar as well as the content, so it is taller.
        EXPECT_GT(frame.height(), size.height());
        // Centre of the whole frame on the 1920x1055 screen, truncated to whole pixels.
        const QPoint centre(static_cast<int>((1920 - frame.width()) / 2.0),
                            static_cast<int>((1055 - frame.height()) / 2.0));
        EXPECT_EQ(window->pos(), r.centred ? centre : QPoint(7, 9));
    }
}

// Offscreen windows have a frame of 2 pixels all round, where a window manager would draw its own.
TEST_F(MenuCommands, maximum_size_fits_the_whole_frame_on_the_screen_and_centres_it) {
    struct Row {
        QRect screen;
        bool tape, mem;
    };
    // Wide, tall and offset screens, each with and without panels, so either the width or the
    // height can be the limit.
    const Row rows[] = {
        {{0, 0, 1920, 1080}, false, false}, {{0, 0, 1920, 1080}, true, true},
        {{0, 0, 3000, 2000}, false, true},  {{0, 0, 3000, 2000}, true, true},
        {{0, 0, 3000, 1000}, true, false},  {{50, 30, 1400, 2000}, false, false},
    };
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.screen.width() << "x" << r.screen.height() << " tape " << r.tape
                                        << " memory " << r.mem);
        shell.screen = r.screen;
        Global_Variables::bWinTape = r.tape;
        Global_Variables::bWinMem = r.mem;
        // Small first, so each Full starts from the same scale and not from the one the previous
        // row left.
        App::_mViewSmall_Action();
        App::_mViewFull_Action();
        const QRect frame = window->frameGeometry();
        EXPECT_GT(window->geometry().top() - frame.top(), 0) << "the frame is counted";
        EXPECT_TRUE(r.screen.contains(frame))
            << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        // The largest such window: it fills the screen's width or its height, bar the truncation.
        EXPECT_LE(std::min(r.screen.width() - frame.width(), r.screen.height() - frame.height()), 1);
        // Left and right margins differ by at most a pixel, and so do top and bottom below.
        EXPECT_LE(std::abs(frame.left() - r.screen.left() - (r.screen.right() - frame.right())), 1);
        EXPECT_LE(std::abs(frame.top() - r.screen.top() - (r.screen.bottom() - frame.bottom())), 1);
    }
    window->hide();
}

// Below the least scale the face would be drawn smaller than the least face the layout gives it.
TEST_F(MenuCommands, maximum_size_on_a_screen_too_small_for_the_least_scale_gives_the_least) {
    shell.screen = QRect(0, 0, 800, 500);
    Global_Variables::bWinTape = true;
    Global_Variables::bWinMem = true;
    // Medium first, so the drop to 0.25 comes from Full; the width is 2400 * 0.25 + 250 = 850.
    App::_mViewMedium_Action();
    App::_mViewFull_Action();
    EXPECT_EQ(Global_Variables::scrScale, 0.25);
    EXPECT_EQ(window->contentSize(), QSize(850, 650));
}

TEST_F(MenuCommands, panel_toggles_flip_the_switch_and_the_tick_and_printing_follows_the_tape) {
    // bPrint starts opposite to Trace, so any change made by showing the tape is visible.
    for (bool trace : {true, false}) {
        SCOPED_TRACE(trace);
        Settings_Vars::bTrace = trace;
        Global_Variables::bPrint = !trace;
        // Showing the tape sets bPrint from Trace; showing the memory view leaves it, and hiding
        // the tape turns it off.
        App::_mViewTape_Action();
        EXPECT_TRUE(Global_Variables::bWinTape);
        EXPECT_TRUE(MainMenuBar::instance()->mViewTape()->isChecked());
        EXPECT_EQ(Global_Variables::bPrint, trace) << "shown, the tape prints as Trace says";
        App::_mViewMem_Action();
        EXPECT_TRUE(Global_Variables::bWinMem);
        EXPECT_TRUE(MainMenuBar::instance()->mViewMem()->isChecked());
        EXPECT_EQ(Global_Variables::bPrint, trace);
        App::_mViewTape_Action();
        EXPECT_FALSE(Global_Variables::bWinTape);
        EXPECT_FALSE(MainMenuBar::instance()->mViewTape()->isChecked());
        EXPECT_FALSE(Global_Variables::bPrint) << "hidden, it prints nothing";
        App::_mViewMem_Action();
        EXPECT_FALSE(Global_Variables::bPrint);
    }
}

// The window moves, its scale stays: back inside the screen where it fits, else with its
// top-left corner on it. The offscreen frame is 2 pixels all round.
TEST_F(MenuCommands, a_panel_shown_moves_the_window_back_inside_the_screen_and_keeps_its_scale) {
    // A panel shown at a scale from a frame position, and where the frame must end up.
    struct Row {
        const char* what;
        double scale;
        QPoint at; // the frame's top-left before
        bool (*command)();
        QPoint now; // after; -1: against the screen's right or bottom edge
    };
    const Row rows[] = {
        {"tape near the right edge", 0.4, {1000, 100}, &App::_mViewTape_Action, {-1, 100}},
        {"memory view near the bottom", 0.4, {100, 600}, &App::_mViewMem_Action, {100, -1}},
        {"tape with room to the right", 0.4, {100, 100}, &App::_mViewTape_Action, {100, 100}},
        {"memory view too tall for the screen", 0.6, {100, 200}, &App::_mViewMem_Action, {100, 0}},
        {"tape too wide for the screen", 0.7, {50, 20}, &App::_mViewTape_Action, {0, 20}},
    };
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Both panels start hidden, so each command shows its panel.
        Global_Variables::bWinTape = false;
        Global_Variables::bWinMem = false;
        Global_Variables::scrScale = r.scale;
        // The layout takes the row's scale before the move, so the start position applies to the
        // window's size at that scale.
        window->UpdateLayout();
        window->move(r.at);
        // The move lands through the event loop, so the row waits until the frame stands at its
        // start point.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry().topLeft() == r.at; }, 2000));
        r.command();
        const QRect frame = window->frameGeometry();
        // A -1 coordinate is checked against the screen's right or bottom edge instead of a
        // position.
        if (r.now.x() >= 0) EXPECT_EQ(frame.x(), r.now.x());
        else EXPECT_EQ(frame.right(), shell.screen.right());
        if (r.now.y() >= 0) EXPECT_EQ(frame.y(), r.now.y());
        else EXPECT_EQ(frame.bottom(), shell.screen.bottom());
        EXPECT_EQ(Global_Variables::scrScale, r.scale);
        // The scale is unchanged, so the width is still 2400 * scale plus 250 for the tape: at 0.7
        // that is 1930, wider than 1920, so the frame goes to x = 0.
        EXPECT_EQ(window->contentSize().width(),
                  static_cast<int>(2400 * r.scale) + (Global_Variables::bWinTape ? 250 : 0));
    }
    window->hide();
}

// A window manager answers a window asked larger than the screen with one cut to it: that is
// no step of the user's, who may still drag the cut window.
TEST_F(MenuCommands, a_window_cut_to_the_screen_keeps_its_scale_and_a_drag_still_steps) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    Global_Variables::bWinTape = true;
    Global_Variables::bWinMem = false;
    Global_Variables::scrScale = 0.3;
    window->UpdateLayout();
    QApplication::processEvents();
    // Menu bar height at scale 0.3, taken before any cut.
    const int menuHeight = window->height() - window->contentSize().height();
    shell.screen = QRect(0, 0, 1100, 600);
    App::_mViewMem_Action();
    // 2400 * 0.3 + 250 = 970 wide with the tape shown.
    ASSERT_EQ(window->contentSize(), QSize(970, 720));
    // The frame cut to the screen's height.
    window->resize(970, 600 - 4);
    QApplication::processEvents();
    EXPECT_EQ(Global_Variables::scrScale, 0.3);
    // Only the content shrinks; the scale stays at 0.3.
    EXPECT_EQ(window->contentSize(), QSize(970, 596 - menuHeight));
    window->resize(1300, 560);
    QApplication::processEvents();
    // The resize counts as the user's drag, so the scale is taken from the content height over
    // 1400.
    EXPECT_DOUBLE_EQ(Global_Variables::scrScale, (560.0 - menuHeight) / 1400) << "a drag is the user's step";
    window->hide();
}

TEST_F(MenuCommands, copy_writes_the_shortest_plain_text_and_paste_reads_it_back_in_any_locale) {
    // A fraction, a tiny, a negative and a huge value round-trip exactly through the clipboard
    // under German's comma decimal.
    for (double x : {2.5, 2.0 / 3.0, 1e-20, -5.0, 1e300}) {
        SCOPED_TRACE(x);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Calculator::Stk[1] = x;
        App::_mEditCopy_Action();
        // Zeroing x with lift off makes the paste write into x, so the check sees only the pasted
        // value.
        Calculator::Stk[1] = 0;
        Calculator::bLift = false;
        App::_mEditPaste_Action();
        EXPECT_EQ(Calculator::Stk[1], x);
    }
    // The clipboard holds the last loop value, written in plain C form.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1e+300");
    Calculator::Stk[1] = 2.0 / 3.0;
    App::_mEditCopy_Action();
    // 2/3 is written with just the digits that read back to the same double.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "0.6666666666666666");
}

TEST_F(MenuCommands, copy_leaves_an_entry_open_and_paste_ends_it_and_draws) {
    // Two digits open an entry; rec is cleared so only the copy's events would show.
    Calculator::Key0_9("4");
    Calculator::Key0_9("2");
    const std::string keyed = Calculator::dspLine;
    rec.Clear();
    App::_mEditCopy_Action();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "42");
    EXPECT_TRUE(Calculator::bEdit);
    // Copy neither ends the entry nor draws.
    EXPECT_TRUE(rec.events.empty());
    QGuiApplication::clipboard()->setText("7");
    App::_mEditPaste_Action();
    // Paste ends the entry and lifts its 42 into y before writing 7 into x.
    EXPECT_EQ(Calculator::Stk[1], 7);
    EXPECT_EQ(Calculator::Stk[2], 42);
    EXPECT_FALSE(Calculator::bEdit);
    EXPECT_NE(Calculator::dspLine, keyed);
    ASSERT_FALSE(rec.events.empty());
    EXPECT_EQ(rec.events.back().kind, TarvoTest::Event::Kind::FaceUpdate);
}

TEST_F(MenuCommands, paste_lifts_by_the_lift_flag_and_refuses_text_that_is_no_number) {
    // Locale and clipboard text, the lift flag before, the expected x, y and t, and whether the
    // paste is refused.
    struct Row {
        const char* locale;
        const char* text;
        bool lift;
        double x;
        double y;
        double t;
        bool refused;
    };
    // clang-format off
    const Row rows[] = {
        {"C", "2.5", true, 2.5, 1, 3, false},
        {"C", "2.5", false, 2.5, 2, 4, false},
        {"de_DE", "1,5", false, 1.5, 2, 4, false},
        {"en_US", "1,234.5", false, 1234.5, 2, 4, false},
        {"C", "hello", true, 1, 2, 4, true},
        {"C", "inf", true, 1, 2, 4, true},
        {"C", "1e400", true, 1, 2, 4, true},
        {"C", "", true, 1, 2, 4, true},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.locale) + " " + r.text);
        QLocale::setDefault(QLocale(QString::fromLatin1(r.locale)));
        // With lift, 2.5 goes to x, 1 to y and 3 to t; without lift only x changes; a refused
        // paste keeps 1, 2 and 4.
        Calculator::Stk = {0, 1, 2, 3, 4};
        Calculator::bLift = r.lift;
        Global_Variables::bPrint = true;
        QGuiApplication::clipboard()->setText(QString::fromLatin1(r.text));
        rec.Clear();
        EXPECT_TRUE(App::_mEditPaste_Action());
        EXPECT_EQ(Calculator::Stk[1], r.x);
        EXPECT_EQ(Calculator::Stk[2], r.y);
        EXPECT_EQ(Calculator::Stk[4], r.t);
        // Every refused row starts with lift on, so the flag ends true in every row.
        EXPECT_EQ(Calculator::bLift, !r.refused || r.lift) << "a paste leaves the lift on";
        // A refused paste logs no tape row and plays Error.wav; an accepted one logs a single
        // Paste row with the displayed value.
        if (r.refused) {
            EXPECT_TRUE(rec.TapeRows().empty());
            EXPECT_EQ(rec.Sounds(), std::vector<std::string>{"Error.wav"});
        } else {
            EXPECT_EQ(rec.TapeRows(), (std::vector<std::pair<std::string, std::string>>{
                                          {"Paste", Global_Methods::Display(r.x)}}));
        }
    }
}

TEST_F(MenuCommands, reset_clears_memory_and_tape_rows_but_keeps_settings_scale_and_panels) {
    Calculator::Stk[1] = 7;
    Calculator::StoReg[3] = 9;
    Calculator::bPrgMode = true;
    Settings_Vars::nDecs = 2;
    Global_Variables::scrScale = 0.4;
    Global_Variables::bWinTape = true;
    TapeContainer* tapePanel = TapeContainer::getInstance();
    // One tape row, so its clearing can be seen.
    tapePanel->PrintKey("1", "2");
    App::_mEditReset_Action();
    EXPECT_EQ(Calculator::Stk[1], 0);
    EXPECT_EQ(Calculator::StoReg[3], 0);
    EXPECT_EQ(tapePanel->rows().size(), 0);
    EXPECT_EQ(Settings_Vars::nDecs, 2);
    EXPECT_EQ(Global_Variables::scrScale, 0.4);
    EXPECT_TRUE(Global_Variables::bWinTape);
    EXPECT_TRUE(Calculator::bPrgMode);
}

TEST_F(MenuCommands, save_always_opens_with_all_four_boxes_ticked) {
    App::_mFileSave_Action();
    WFileData* dialog = WFileData::current();
    ASSERT_NE(dialog, nullptr);
    // Boxes changed by hand must not survive the next Save.
    dialog->setParts({true, false, true, false});
    App::_mFileSave_Action();
    // A second Save reuses the open dialog and ticks all four boxes again.
    EXPECT_EQ(WFileData::current(), dialog);
    EXPECT_EQ(dialog->parts(), (Tarvo::MemoryParts{true, true, true, true}));
    dialog->close();
    QApplication::processEvents();
}

TEST_F(MenuCommands, open_cancelled_still_ends_the_entry_and_redraws) {
    Calculator::Key0_9("4");
    ASSERT_TRUE(Calculator::bEdit);
    rec.Clear();
    App::_mFileLoad_Action();
    EXPECT_FALSE(Calculator::bEdit);
    // The shell's chooser is asked once, and the entry is ended and the face redrawn even so.
    EXPECT_EQ(shell.chooserCalls.size(), 1);
    EXPECT_EQ(rec.events.back().kind, TarvoTest::Event::Kind::FaceUpdate);
}

/*
 * Tests for MainWindow built fresh in each test and given three panels that all write into one
 * PanelLog, so a test can read the order of open and layout calls and the key indices that reach
 * the face. Most tests set the globals the window reads (scrScale, bWinTape, bWinMem, bOFF), call
 * Event_Open, UpdateLayout or Event_EnableMenuItems, or send real resizes and key clicks, then
 * check contentSize, panel geometry, menu item states and what was logged. The menu bar is one
 * shared instance, so each test leaves its menus shown in TearDown.
 */
#include "app/FaceRequests.h"
#include "app/MainMenuBar.h"
#include "app/MainWindow.h"
#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "tests/gui/support/PanelStandIns.h"
#include "tests/support/FreshState.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTimer>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using RecordedKey = TarvoTest::KeyCall;

class MainWindowGui : public TarvoTest::EngineTest {
protected:
    // The three panels share one log, so calls and keys record one order across face, tape and
    // memory.
    void SetUp() override {
        EngineTest::SetUp();
        window = std::make_unique<MainWindow>();
        auto* standInFace = new TarvoTest::StandInFace(&log);
        auto* standInTape = new TarvoTest::StandInTape(&log);
        auto* standInMemory = new TarvoTest::StandInMemory(&log);
        window->setPanels(standInFace, standInTape, standInMemory);
        face = standInFace;
        tape = standInTape;
        memory = standInMemory;
    }
    void TearDown() override {
        // The menu bar is reached through MainMenuBar::instance() in every test, so menus hidden
        // by a test are shown again before the next one.
        Tarvo::showMenus(true);
        window.reset();
        EngineTest::TearDown();
    }
    // Sets the scale and both panel switches, then lays out at once, with no open or show.
    void layout(double s, bool tapeOn, bool memOn) {
        Global_Variables::scrScale = s;
        Global_Variables::bWinTape = tapeOn;
        Global_Variables::bWinMem = memOn;
        window->UpdateLayout();
    }
    QAction* item(const char* name) { return MainMenuBar::instance()->item(name); }
    // As a start opens the window with a restored scale and panels: opened on screen, then shown.
    bool openRestored(double s, bool tapeOn, bool memOn, const QRect& screen) {
        // Hidden first, so the show that follows comes after Event_Open has chosen the scale and
        // the position.
        window->hide();
        Global_Variables::scrScale = s;
        Global_Variables::bWinTape = tapeOn;
        Global_Variables::bWinMem = memOn;
        window->Event_Open(screen);
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    std::unique_ptr<MainWindow> window;
    TarvoTest::PanelLog log;
    QWidget* face = nullptr;
    QWidget* tape = nullptr;
    QWidget* memory = nullptr;
    // References into log, so clearing calls or keys clears what the panels write to.
    std::vector<std::string>& calls = log.calls;
    std::vector<RecordedKey>& keys = log.keys;
};

} // namespace

TEST_F(MainWindowGui, opening_clamps_the_scale_centres_the_face_and_opens_panels_in_order) {
    struct Row {
        double saved;
        double scale;
        QSize size;
    };
    // Content is 2400 by 1400 times the scale: a saved 0.1 is raised to 0.25 (600 by 350), 2.0 is
    // lowered to 1.0 (2400 by 1400), and 0.3 stays (720 by 420).
    const Row rows[] = {{0.1, 0.25, {600, 350}}, {2.0, 1.0, {2400, 1400}}, {0.3, 0.3, {720, 420}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.saved);
        calls.clear();
        Global_Variables::scrScale = r.saved;
        window->Event_Open(QRect(0, 25, 3000, 2000));
        EXPECT_EQ(Global_Variables::scrScale, r.scale);
        EXPECT_EQ(window->contentSize(), r.size);
        // Every open calls face, tape and memory open in that order and then lays out the face
        // once.
        EXPECT_EQ(calls, (std::vector<std::string>{"faceOpen", "tapeOpen", "memoryOpen", "faceLayout"}));
    }
    Global_Variables::scrScale = 0.3;
    window->Event_Open(QRect(0, 25, 1440, 875));
    // On a 1440-wide area the 720-wide content at 0.3 is centred: (1440 − 720) / 2 = 360.
    EXPECT_EQ(window->pos(), QPoint(360, 252));
}

// A restored scale whose window fits is kept, and the window moved up and left until its whole
// frame (the offscreen frame is 2 pixels all round) is on the screen. One that cannot fit (saved
// on a larger screen) gives way to the largest that fits, frame and all, and the window is centred.
TEST_F(MainWindowGui, a_restored_window_lies_inside_the_screen_at_its_scale_or_the_largest_that_fits) {
    struct Row {
        double scale;
        bool tape, mem;
        QRect screen;
        bool kept;
        QPoint frameAt; // where a kept scale's frame ends up; -1: against the screen's right or bottom
    };
    const Row rows[] = {
        // Face-only rectangle centred: fits, stays (the Part's example position).
        {0.3, false, false, {0, 25, 1440, 875}, true, {360, 252}},
        // 1210 wide, 860 + menu bar high from y = 260: moved up to end at the screen's bottom.
        {0.4, true, true, {0, 0, 1920, 1080}, true, {480, -1}},
        // Too tall and too wide for the screen.
        {1.0, true, true, {0, 0, 1920, 1080}, false, {}},
        // Too tall only, on an area that does not start at 0, 0.
        {0.5, false, true, {100, 40, 1820, 900}, false, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scale);
        // Each row reopens the same window, hidden and shown again, with that row's scale and
        // panels.
        ASSERT_TRUE(openRestored(r.scale, r.tape, r.mem, r.screen));
        // Framed once shown: the frame counts from then on.
        const auto inside = [&] {
            const QRect frame = window->frameGeometry();
            // A frame equal to the bare geometry means the frame has not arrived yet, so
            // containment is only tested once they differ.
            return frame != window->geometry() && r.screen.contains(frame);
        };
        EXPECT_TRUE(QTest::qWaitFor(inside, 2000));
        const QRect frame = window->frameGeometry();
        const QSize content = window->contentSize();
        // Content width is 2400 times the scale plus 250 for the tape: at 0.4 with the tape, 960 +
        // 250 = 1210.
        EXPECT_EQ(content.width(), static_cast<int>(2400 * Global_Variables::scrScale) + (r.tape ? 250 : 0))
            << "the scale saved at quit is the one shown";
        if (r.kept) {
            EXPECT_EQ(Global_Variables::scrScale, r.scale);
            // A frameAt coordinate below zero means the frame's right or bottom edge must meet the
            // screen's instead.
            if (r.frameAt.x() >= 0) EXPECT_EQ(frame.x(), r.frameAt.x());
            else EXPECT_EQ(frame.right(), r.screen.right());
            if (r.frameAt.y() >= 0) EXPECT_EQ(frame.y(), r.frameAt.y());
            else EXPECT_EQ(frame.bottom(), r.screen.bottom());
            continue;
        }
        // A saved scale that does not fit must give way to a smaller one.
        EXPECT_LT(Global_Variables::scrScale, r.scale);
        // As Maximum Size makes it: as large as fits, bar the truncation, and centred.
        EXPECT_LE(std::min(r.screen.width() - frame.width(), r.screen.height() - frame.height()), 1);
        // The left and right margins differ by at most a pixel, so the frame is centred across;
        // the next check does the same for top and bottom.
        EXPECT_LE(std::abs(frame.left() - r.screen.left() - (r.screen.right() - frame.right())), 1);
        EXPECT_LE(std::abs(frame.top() - r.screen.top() - (r.screen.bottom() - frame.bottom())), 1);
    }
}

// Both panels at a large desktop font on 1080 lines, or a tape on a narrow screen: not even the
// least scale fits. The scale stops there, the face fills its part of the window, and the window
// starts at the area's top-left corner, reaching right and down.
TEST_F(MainWindowGui,
       a_restored_window_too_large_even_at_the_least_scale_opens_at_it_in_the_top_left_corner) {
    struct Row {
        double scale;
        bool tape, mem;
        QRect screen;
        QSize content;
    };
    // At the least scale, 0.25, the face is 600 by 350, the tape adds 250 across and the memory
    // strip 300 down: both give 850 by 650, the tape alone 850 by 350.
    const Row rows[] = {
        {0.3, true, true, {0, 0, 1097, 617}, {850, 650}},
        {1.0, true, true, {40, 30, 900, 600}, {850, 650}},
        {0.4, true, false, {0, 25, 800, 900}, {850, 350}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scale);
        ASSERT_TRUE(openRestored(r.scale, r.tape, r.mem, r.screen));
        const auto atCorner = [&] {
            const QRect frame = window->frameGeometry();
            return frame != window->geometry() && frame.topLeft() == r.screen.topLeft();
        };
        EXPECT_TRUE(QTest::qWaitFor(atCorner, 2000));
        // Whatever the saved scale, each row ends at 0.25 and goes no lower.
        EXPECT_EQ(Global_Variables::scrScale, 0.25);
        EXPECT_EQ(window->contentSize(), r.content);
        EXPECT_EQ(face->geometry(), QRect(0, 0, 600, 350)) << "the least scale's own face";
    }
}

TEST_F(MainWindowGui, layout_places_the_panels_by_the_two_switches) {
    struct Row {
        double s;
        bool tape, mem;
        QSize window;
        QRect tapeRect, memRect;
    };
    const QRect none;
    // At 0.5 the face is 1200 by 700, the tape is a 250-wide column of the full height to its
    // right, and the memory strip is 300 high under the face; at 0.25 that strip spans the whole
    // 850 width, at 0.5 and 1.0 only the face's width.
    const Row rows[] = {
        {0.5, true, true, {1450, 1000}, {1200, 0, 250, 1000}, {0, 700, 1200, 300}},
        {0.25, true, true, {850, 650}, {600, 0, 250, 350}, {0, 350, 850, 300}},
        {0.5, true, false, {1450, 700}, {1200, 0, 250, 700}, none},
        {0.5, false, true, {1200, 1000}, none, {0, 700, 1200, 300}},
        {0.5, false, false, {1200, 700}, none, none},
        {1.0, true, true, {2650, 1700}, {2400, 0, 250, 1700}, {0, 1400, 2400, 300}},
    };
    window->show();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.s);
        // Marker rectangles: a panel switched off must still have these afterwards.
        tape->setGeometry(1, 2, 3, 4);
        memory->setGeometry(5, 6, 7, 8);
        layout(r.s, r.tape, r.mem);
        EXPECT_EQ(window->contentSize(), r.window);
        EXPECT_EQ(face->geometry(), QRect(0, 0, static_cast<int>(2400 * r.s), static_cast<int>(1400 * r.s)));
        EXPECT_EQ(tape->isVisibleTo(window.get()), r.tape);
        EXPECT_EQ(memory->isVisibleTo(window.get()), r.mem);
        // A hidden panel keeps its last rectangle.
        EXPECT_EQ(tape->geometry(), r.tape ? r.tapeRect : QRect(1, 2, 3, 4));
        EXPECT_EQ(memory->geometry(), r.mem ? r.memRect : QRect(5, 6, 7, 8));
    }
}

TEST_F(MainWindowGui, a_resize_step_takes_the_ratio_rule_and_snaps_the_window) {
    struct Row {
        bool tape, mem;
        QSize step;
        double scale;
        QSize window;
    };
    // The step's size is matched against 2400 by 1400 and the panels are added after: 1000 by 1000
    // is bound by its width, 1000 / 2400, giving a face 583 high; with both panels 1450 / 2400
    // gives a face 1450 by 845, plus 250 and 300 makes 1700 by 1145.
    const Row rows[] = {
        {false, false, {1000, 1000}, 1000.0 / 2400, {1000, 583}},
        {false, false, {3000, 1000}, 1000.0 / 1400, {1714, 1000}},
        {false, false, {4800, 2700}, 1.0, {2400, 1400}},
        {true, false, {1000, 700}, 1000.0 / 2400, {1250, 583}},
        {true, true, {1450, 1000}, 1450.0 / 2400, {1700, 1145}},
        {false, false, {1200, 700}, 0.5, {1200, 700}}, // exactly 12/7: the height rule
    };
    window->show();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.step.width());
        layout(0.3, r.tape, r.mem);
        // The window's height includes the menu bar while contentSize does not; the difference is
        // added so each step's content is the row's size.
        const int menuHeight = window->height() - window->contentSize().height();
        // Each row starts from 0.3, so the result depends only on the step, not on the row before.
        window->resize(r.step.width(), r.step.height() + menuHeight);
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(Global_Variables::scrScale, r.scale);
        EXPECT_EQ(window->contentSize(), r.window);
    }
}

// Laying out resizes the window itself; if that resize were taken as a user step the scale would
// drift from 0.3 over the waits.
TEST_F(MainWindowGui, its_own_layout_never_feeds_back_as_a_user_step) {
    window->show();
    layout(0.3, true, true);
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(20);
        QApplication::processEvents();
    }
    EXPECT_EQ(Global_Variables::scrScale, 0.3);
    // 0.3 with both panels: 720 + 250 by 420 + 300.
    EXPECT_EQ(window->contentSize(), QSize(970, 720));
}

TEST_F(MainWindowGui, the_window_holds_600_by_338_to_4800_by_2700_of_content) {
    window->show();
    layout(0.3, false, false);
    const int menuHeight = window->height() - window->contentSize().height();
    EXPECT_EQ(window->minimumSize(), QSize(600, 338 + menuHeight));
    EXPECT_EQ(window->maximumSize(), QSize(4800, 2700 + menuHeight));
    // Asks for more than the maximum; the window stops at 4800 by 2700 of content, which the ratio
    // rule turns into scale 1.0, the highest scale.
    window->resize(6000, 4000 + menuHeight);
    EXPECT_EQ(window->size(), QSize(4800, 2700 + menuHeight)) << "a larger drag stops at the largest size";
    QApplication::processEvents();
    EXPECT_EQ(Global_Variables::scrScale, 1.0);
    EXPECT_EQ(window->contentSize(), QSize(2400, 1400));
}

TEST_F(MainWindowGui, typed_keys_reach_the_face_by_the_table_and_space_speaks_x) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QWidget* field = window->efKeyInput();
    Calculator::Stk[1] = 2.5;
    QTest::keyClick(field, 'G');               // GTO, KeyIndex 19
    QTest::keyClick(field, Qt::Key_Tab);       // x<>y
    QTest::keyClick(field, Qt::Key_Return);    // ENTER
    QTest::keyClick(field, Qt::Key_Backspace); // back-arrow
    QTest::keyClick(field, 'q');               // ON
    // Five clicks give ten events, each a press followed by the release of the same index.
    ASSERT_EQ(keys.size(), 10u);
    for (std::size_t i = 0; i < keys.size(); i += 2) {
        EXPECT_TRUE(keys[i].down);
        EXPECT_EQ(keys[i + 1], (RecordedKey{false, keys[i].index}));
    }
    EXPECT_EQ(keys[0].index, 19);
    // The fifth press, q, is index 32.
    EXPECT_EQ(keys[8].index, 32);
    EXPECT_EQ(QApplication::focusWidget(), field) << "Tab must not move the focus";

    keys.clear();
    struct Row {
        bool off, running, speak;
    };
    // Space speaks the value at Stk[1] in every case: on or off, running or not, with or without
    // bSpeak, and it never stops a run.
    for (const Row& r : {Row{false, false, false}, Row{true, false, false}, Row{false, true, true}}) {
        SCOPED_TRACE(r.off);
        Global_Variables::bOFF = r.off;
        Calculator::bPrgRun = r.running;
        Settings_Vars::bSpeak = r.speak;
        rec.Clear();
        QTest::keyClick(field, Qt::Key_Space, Qt::NoModifier, ' ');
        EXPECT_TRUE(keys.empty()) << "no calculator key, so no stop of a run";
        EXPECT_EQ(rec.Spoken(), std::vector<std::string>{Global_Methods::Display(2.5)});
        EXPECT_TRUE(Calculator::bPrgRun == r.running);
    }
    Global_Variables::bOFF = false;
    Calculator::bPrgRun = false;
}

TEST_F(MainWindowGui, unmapped_and_out_of_range_keys_sound_the_error_and_shift_is_silent) {
    window->show();
    QWidget* field = window->efKeyInput();
    // 97 and 98 are 'a' and 'b' in ASCII: one is mapped to -1, the other to 200, past the key
    // range.
    Settings_Vars::keyAsciiEquiv.Set(97, -1);
    Settings_Vars::keyAsciiEquiv.Set(98, 200);
    for (char c : {'x', 'a', 'b'}) {
        SCOPED_TRACE(c);
        rec.Clear();
        QTest::keyClick(field, c);
        EXPECT_EQ(rec.Sounds(), (std::vector<std::string>{"Error.wav", "ClickUp.wav", "Error.wav"}));
    }
    // None of the three letters reaches the face as a calculator key.
    EXPECT_TRUE(keys.empty());
    rec.Clear();
    // Shift alone, pressed and released, makes no sound.
    QTest::keyPress(field, Qt::Key_Shift);
    QTest::keyRelease(field, Qt::Key_Shift);
    EXPECT_TRUE(rec.Sounds().empty());
}

TEST_F(MainWindowGui, a_release_is_the_key_of_its_press_whatever_text_it_brings) {
    window->show();
    QWidget* field = window->efKeyInput();
    // Shift let go before "+": the release arrives as "=" on the same physical key.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Plus, Qt::ShiftModifier, 21, 0, 0, "+");
    // Both events carry native scan code 21; the release must give index 31 like the press, though
    // its key and text differ.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Equal, Qt::NoModifier, 21, 0, 0, "=");
    QApplication::sendEvent(field, &press);
    QApplication::sendEvent(field, &release);
    EXPECT_EQ(keys, (std::vector<RecordedKey>{{true, 31}, {false, 31}}));
}

TEST_F(MainWindowGui, menus_carry_their_names_captions_and_shortcuts) {
    MainMenuBar* bar = MainMenuBar::instance();
    EXPECT_EQ(bar->MenuFile()->title(), "&File");
    EXPECT_EQ(bar->MenuEdit()->title(), "&Edit");
    EXPECT_EQ(bar->MenuView()->title(), "&View");
    struct Row {
        const char* name;
        const char* caption;
        const char* keys;
    };
    // An empty keys text is an empty QKeySequence, so Maximum Size has no shortcut.
    const Row rows[] = {{"mFileLoad", "Open...", "Ctrl+O"},        {"mFileQuit", "&Quit", "Ctrl+Q"},
                        {"mEditPaste", "&Paste", "Ctrl+V"},        {"mViewMem", "Memory Content", "Ctrl+M"},
                        {"mViewPlus5", "Increase Size", "Ctrl++"}, {"mViewFull", "Maximum Size", ""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NE(bar->item(r.name), nullptr);
        EXPECT_EQ(bar->item(r.name)->text(), r.caption);
        EXPECT_EQ(bar->item(r.name)->shortcut(), QKeySequence(QString::fromLatin1(r.keys)));
    }
    QStringList view;
    // Separators become "-" so the View menu's order and grouping compare as one string.
    for (QAction* a : bar->MenuView()->actions()) view << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(view.join('|'),
              "Paper Tape|-|Memory Content|-|Minimum Size|Medium Size|Large Size|Maximum Size|-|"
              "Increase Size|Decrease Size");
}

TEST_F(MainWindowGui, menu_items_follow_power_clipboard_panels_and_exact_scales) {
    // With an empty clipboard Paste is disabled while Copy, with the calculator on, stays enabled.
    QGuiApplication::clipboard()->clear();
    Global_Variables::bOFF = false;
    window->Event_EnableMenuItems();
    EXPECT_TRUE(item("mEditCopy")->isEnabled());
    EXPECT_FALSE(item("mEditPaste")->isEnabled());
    EXPECT_FALSE(item("mEditUndo")->isEnabled());
    QGuiApplication::clipboard()->setText("12");
    window->Event_EnableMenuItems();
    EXPECT_TRUE(item("mEditPaste")->isEnabled());

    // Off: file and clipboard items are disabled, while About, Quit, Reset and the View items stay
    // enabled.
    Global_Variables::bOFF = true;
    window->Event_EnableMenuItems();
    for (const char* name : {"mFileSettings", "mFileSave", "mFileLoad", "mEditCopy", "mEditPaste"})
        EXPECT_FALSE(item(name)->isEnabled()) << name;
    for (const char* name : {"mFileAbout", "mFileQuit", "mEditReset", "mViewTape", "mViewFull"})
        EXPECT_TRUE(item(name)->isEnabled()) << name;

    struct Row {
        double s;
        bool small, medium, large;
    };
    // The size checkmarks need an exact scale: 0.39999999999999997 and 0.25000000000000006, the
    // doubles next to 0.4 and 0.25, check none.
    const Row rows[] = {{0.3, false, false, false}, {0.25, true, false, false},
                        {0.4, false, true, false},  {0.39999999999999997, false, false, false},
                        {0.5, false, false, true},  {0.25000000000000006, false, false, false}};
    for (const Row& r : rows) {
        Global_Variables::scrScale = r.s;
        window->Event_EnableMenuItems();
        EXPECT_EQ(item("mViewSmall")->isChecked(), r.small) << r.s;
        EXPECT_EQ(item("mViewMedium")->isChecked(), r.medium) << r.s;
        EXPECT_EQ(item("mViewLarge")->isChecked(), r.large) << r.s;
    }
    Global_Variables::bWinTape = true;
    window->Event_EnableMenuItems();
    EXPECT_TRUE(item("mViewTape")->isChecked());
    EXPECT_FALSE(item("mViewMem")->isChecked());
    QGuiApplication::clipboard()->clear();
}

TEST_F(MainWindowGui, shortcuts_reach_their_items_from_the_key_field_even_with_menus_hidden) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QWidget* field = window->efKeyInput();
    field->setFocus();
    window->Event_EnableMenuItems();
    int copies = 0;
    int quits = 0;
    // The shared menu bar's items get connections owned by a local object, which drops them when
    // the test ends.
    QObject counting; // the one menu bar outlives this test: its connections must not
    QObject::connect(item("mEditCopy"), &QAction::triggered, &counting, [&] { ++copies; });
    QObject::connect(item("mFileQuit"), &QAction::triggered, &counting, [&] { ++quits; });
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies, 1);
    MainMenuBar* bar = MainMenuBar::instance();
    // Hiding every menu's action leaves its items' shortcuts live from the key field.
    for (QMenu* menu : {bar->MenuFile(), bar->MenuEdit(), bar->MenuView()})
        menu->menuAction()->setVisible(false);
    QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
    // Neither shortcut is passed on to the face as a calculator key.
    EXPECT_TRUE(keys.empty());
}

TEST_F(MainWindowGui, one_more_layout_follows_about_150_ms_after_the_last_resize_step) {
    window->show();
    layout(0.3, false, false);
    const int menuHeight = window->height() - window->contentSize().height();
    auto layouts = [this] { return std::count(calls.begin(), calls.end(), "faceLayout"); };
    // The test ends the pause itself: a loaded machine may stretch any wall-clock gap.
    auto* pause = window->findChild<QTimer*>(QStringLiteral("resizeEnd"));
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->interval(), 150);
    EXPECT_TRUE(pause->isSingleShot());
    // A day-long interval keeps the pause from ending by itself while the steps are checked.
    pause->setInterval(24 * 60 * 60 * 1000);
    calls.clear();
    for (int width : {1000, 1100}) {
        const auto before = layouts();
        // Stopped first: only this step can have started it again.
        pause->stop();
        window->resize(width, 1000 + menuHeight);
        QApplication::processEvents();
        EXPECT_EQ(layouts() - before, 1) << "one layout per step";
        EXPECT_TRUE(pause->isActive()) << "each step starts the pause again";
    }
    const auto afterSteps = layouts();
    // Setting the interval of a running QTimer restarts it, so an interval of 0 ends the pause at
    // the next event-loop pass.
    pause->setInterval(0); // restarts it: the pause is over
    ASSERT_TRUE(QTest::qWaitFor([&] { return layouts() == afterSteps + 1; }, 2000))
        << "the resize never ended";
    EXPECT_FALSE(pause->isActive());
    QApplication::processEvents();
    // After the pause ends, one more layout and no further one.
    EXPECT_EQ(layouts(), afterSteps + 1) << "the end of a resize lays out once";
    // The last step was 1100 wide with no panels, so the scale is 1100 / 2400.
    EXPECT_DOUBLE_EQ(Global_Variables::scrScale, 1100.0 / 2400);
}

TEST_F(MainWindowGui, activation_gives_the_focus_back_to_the_key_field) {
    // A focusable line edit inside the tape panel takes the focus away from the key field.
    auto* other = new QLineEdit(tape);
    layout(0.3, true, false);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    other->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), other);
    // Activating another window and then the main one again must put the focus back on the key
    // field, not on the line edit that had it.
    QWidget box;
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(QApplication::focusWidget(), window->efKeyInput());
}

TEST_F(MainWindowGui, menu_states_follow_a_menu_opening_the_clipboard_and_every_key_release) {
    QGuiApplication::clipboard()->clear();
    Global_Variables::bOFF = false;
    window->Event_EnableMenuItems();
    ASSERT_FALSE(item("mEditPaste")->isEnabled());
    QGuiApplication::clipboard()->setText("7");
    // Paste follows a clipboard change without any call to Event_EnableMenuItems.
    EXPECT_TRUE(item("mEditPaste")->isEnabled()) << "text from another program";

    Global_Variables::bOFF = true;
    // Opening a menu re-reads the power and turns the file and clipboard items off.
    emit MainMenuBar::instance()->MenuFile()->aboutToShow();
    EXPECT_FALSE(item("mFileSave")->isEnabled());
    EXPECT_FALSE(item("mEditPaste")->isEnabled());

    Global_Variables::bOFF = false;
    window->show();
    // Releasing space sends no calculator key, yet the release alone enables the items again.
    QTest::keyClick(window->efKeyInput(), Qt::Key_Space, Qt::NoModifier, ' ');
    EXPECT_TRUE(item("mFileSave")->isEnabled()) << "even the space bar's release";
    QGuiApplication::clipboard()->clear();
}

TEST_F(MainWindowGui, hiding_the_menus_with_the_power_keeps_the_scale_and_size) {
    window->show();
    layout(0.5, true, true);
    QApplication::processEvents();
    const QSize whole = window->size();
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        // Hiding and showing the menus changes the window's layout, so a wait follows for any
        // resize to end before scale and size are checked.
        Tarvo::showMenus(on);
        QTest::qWait(200); // past the end of any resize
        EXPECT_EQ(Global_Variables::scrScale, 0.5);
        EXPECT_EQ(window->contentSize(), QSize(1450, 1000));
        EXPECT_EQ(window->size(), whole);
    }
}

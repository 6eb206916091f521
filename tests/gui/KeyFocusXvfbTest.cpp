// The started program worked by real X events (xdotool): whichever way a menu or another
// window closes, the next typed key reaches the calculator; the menu shortcuts act while the
// settings or About window is in front, and a key field capturing a key leaves them the
// combinations with Ctrl.
#include "about/WAbout.h"
#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/MainWindow.h"
#include "app/WFileData.h"
#include "common/PasteReader.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "settings/KeyEquivContainer.h"
#include "face/CalcContainer.h"
#include "settings/SettingsWindow.h"
#include "tests/gui/support/ShellTest.h"
#include "tests/gui/support/XvfbInput.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

using TarvoTest::xdotool;

// Each test starts only the real program on a real X server and drives it with xdotool. Without a
// real X server the test is skipped.
class KeysOnXvfb : public TarvoTest::ShellTest {
protected:
    void SetUp() override {
        // TearDown checks onRealX again because it still runs after a skip in SetUp.
        if (!TarvoTest::onRealX()) GTEST_SKIP() << "needs a real X server (gui_tests_xvfb)";
        ShellTest::SetUp();
        Tarvo::runStartUp();
        window = MainWindow::instance();
        ASSERT_TRUE(TarvoTest::showActive(window));
    }
    void TearDown() override {
        if (!TarvoTest::onRealX()) return;
        // Closes every visible top-level window other than the main one, so the next test starts
        // with only the calculator shown.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window && w->isWindow() && w->isVisible()) w->close();
        if (window) window->hide();
        // Deferred deletions are flushed so that windows deleted on close are gone before
        // ShellTest::TearDown runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ShellTest::TearDown();
    }

    // Types the digit and ENTER: both reached the calculator when X and Y hold the digit.
    static ::testing::AssertionResult digitReachesCalculator(int digit) {
        // Any xdotool failure is returned unchanged, so the failure message names the step that
        // broke.
        if (auto typed = xdotool({"type", QString::number(digit)}); !typed) return typed;
        if (auto typed = xdotool({"key", "Return"}); !typed) return typed;
        // Waits up to 2000 ms for both X and Y to hold the digit. The failure message reports what
        // X and Y actually held.
        if (QTest::qWaitFor([digit] { return Calculator::Stk[1] == digit && Calculator::Stk[2] == digit; },
                            2000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "typed " << digit << " ENTER, found X " << Calculator::Stk[1]
                                             << " and Y " << Calculator::Stk[2];
    }
    static ::testing::AssertionResult openMenu(QMenu* menu) {
        MainMenuBar* bar = MainMenuBar::instance();
        // Clicks the centre of the menu's title in the bar, mapped to global coordinates because
        // xdotool clicks on the screen.
        if (auto clicked =
                TarvoTest::clickAt(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).center()));
            !clicked)
            return clicked;
        // Opening counts as done only once the menu is visible, within 2000 ms.
        if (QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the menu did not open";
    }
    static ::testing::AssertionResult choose(QMenu* menu, const char* item) {
        QAction* action = MainMenuBar::instance()->item(item);
        // Clicks the centre of the item's row in the open menu. It does not wait for the action to
        // run.
        return TarvoTest::clickAt(menu->mapToGlobal(menu->actionGeometry(action).center()));
    }
    // Shows a window as its command does and waits until it is in front.
    template <class Window>
    static Window* inFront(bool (*command)(), Window* (*current)()) {
        // The command's return value is ignored. The window is read back through current(), and a
        // null or never-active window is reported but still returned, so callers must ASSERT on
        // it.
        command();
        Window* shown = current();
        EXPECT_TRUE(shown != nullptr && QTest::qWaitForWindowActive(shown));
        return shown;
    }

    MainWindow* window = nullptr;
};

// These adapters have the plain function-pointer form that inFront takes.
SettingsWindow* settingsWindow() { return SettingsWindow::getInstance(); }
WAbout* aboutWindow() { return WAbout::getInstance(); }
WFileData* saveDialog() { return WFileData::current(); }

} // namespace

TEST_F(KeysOnXvfb, however_a_menu_closes_the_next_typed_key_acts_on_the_calculator) {
    MainMenuBar* bar = MainMenuBar::instance();
    QMenu* view = bar->MenuView();
    struct Row {
        const char* way;
        std::function<::testing::AssertionResult()> close;
    };
    // Each way opens the View menu first, but for the shortcut and Alt alone.
    const auto openedThen = [view](std::function<::testing::AssertionResult()> then) {
        // The closing step runs only when the View menu actually opened. Otherwise the open
        // failure is returned as the row's result.
        return [view, then] {
            const auto opened = openMenu(view);
            return opened ? then() : opened;
        };
    };
    const Row rows[] = {
        {"Escape", openedThen([] {
             return xdotool({"key", "Escape"});
         })},
        {"a click on the face", openedThen([] {
             const QWidget* face = CalcContainer::getInstance();
             return TarvoTest::clickAt(face->mapToGlobal(QPoint(face->width() - 40, 40)));
         })},
        {"a command chosen", openedThen([view] { return choose(view, "mViewTape"); })},
        {"a shortcut",
         [] {
             return xdotool({"key", "ctrl+t"});
         }},
        {"Alt alone",
         [] {
             return xdotool({"key", "alt"});
         }},
        {"Alt with the menu's letter, then Escape",
         [view] {
             const auto typed = xdotool({"key", "alt+v"});
             if (!typed) return typed;
             if (!QTest::qWaitFor([view] { return view->isVisible(); }, 2000))
                 return ::testing::AssertionFailure() << "Alt+V opened no menu";
             return xdotool({"key", "Escape"});
         }},
    };
    // Each row types a different digit, 1 through 6, so a value left in X by an earlier row cannot
    // pass the check.
    int digit = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.way);
        ASSERT_TRUE(row.close());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_TRUE(digitReachesCalculator(digit++));
        // After every way of closing, keyboard focus is back on the main window's efKeyInput.
        EXPECT_EQ(QApplication::focusWidget(), window->efKeyInput());
    }
    EXPECT_FALSE(Global_Variables::bWinTape) << "the tape went on by the menu and off by Ctrl+T";
    // After all the rows, a plain v with no Alt must open no menu.
    ASSERT_TRUE(xdotool({"key", "v"}));
    QTest::qWait(300);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "v is a calculator key, not the View menu";
}

TEST_F(KeysOnXvfb, once_the_settings_about_or_save_window_closes_typed_keys_reach_the_calculator) {
    struct Row {
        const char* window;
        std::function<QWidget*()> show;
        const char* closeButton;
    };
    const Row rows[] = {
        {"settings", [] { return inFront(&App::_mFileSettings_Action, &settingsWindow); }, "buOk"},
        {"About", [] { return inFront(&App::_mFileAbout_Action, &aboutWindow); }, "buClose"},
        {"save", [] { return inFront(&App::_mFileSave_Action, &saveDialog); }, "buCancel"},
    };
    int digit = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.window);
        // A QPointer is used because closing may delete the window. The wait below accepts either
        // deletion or hiding.
        QPointer<QWidget> shown = row.show();
        ASSERT_TRUE(shown);
        ASSERT_TRUE(TarvoTest::clickAt(shown->findChild<QPushButton*>(QLatin1String(row.closeButton))));
        ASSERT_TRUE(QTest::qWaitFor([&shown] { return shown.isNull() || !shown->isVisible(); }, 2000));
        EXPECT_TRUE(digitReachesCalculator(digit++));
        // Closing the window must return activation to the main window, not just let the digit
        // through.
        EXPECT_TRUE(window->isActiveWindow());
    }
}

TEST_F(KeysOnXvfb, menu_shortcuts_act_while_the_settings_or_about_window_is_in_front) {
    int quits = 0;
    QObject counting; // the one menu bar outlives this test: its connections must not
    // The connection is owned by counting, so it is removed when counting goes out of scope.
    QObject::connect(MainMenuBar::instance()->item("mFileQuit"), &QAction::triggered, &counting,
                     [&] { ++quits; });

    SettingsWindow* settings = inFront(&App::_mFileSettings_Action, &settingsWindow);
    ASSERT_TRUE(settings);
    ASSERT_TRUE(xdotool({"key", "ctrl+t"}));
    EXPECT_TRUE(Global_Variables::bWinTape);
    // Ctrl+1 sets scrScale to 0.25 and, in the About window below, Ctrl+3 sets it to 0.5.
    ASSERT_TRUE(xdotool({"key", "ctrl+1"}));
    EXPECT_EQ(Global_Variables::scrScale, 0.25);
    // Ctrl+Q only triggers mFileQuit here, which the count records.
    ASSERT_TRUE(xdotool({"key", "ctrl+q"}));
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(settings->isActiveWindow()) << "the shortcuts leave the settings window in front";
    // The settings window is closed so the About window can come to the front next.
    settings->close();

    WAbout* about = inFront(&App::_mFileAbout_Action, &aboutWindow);
    ASSERT_TRUE(about);
    ASSERT_TRUE(xdotool({"key", "ctrl+m"}));
    EXPECT_TRUE(Global_Variables::bWinMem);
    ASSERT_TRUE(xdotool({"key", "ctrl+3"}));
    EXPECT_EQ(Global_Variables::scrScale, 0.5);
    ASSERT_TRUE(xdotool({"key", "ctrl+q"}));
    // The count reaches 2 because both windows let Ctrl+Q through.
    EXPECT_EQ(quits, 2);
}

TEST_F(KeysOnXvfb, a_capturing_key_field_takes_plain_keys_and_leaves_combinations_to_the_menus) {
    SettingsWindow* settings = inFront(&App::_mFileSettings_Action, &settingsWindow);
    ASSERT_TRUE(settings);
    // Field 11 is clicked, and the test waits until it has focus before sending keys.
    KeyEquivField* field = settings->kbdEquiv()->efT(11);
    ASSERT_TRUE(TarvoTest::clickAt(field));
    ASSERT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }, 2000));
    const auto table = Settings_Vars::keyAsciiEquiv.Entries();
    const QString shown = field->text();
    // A known X of 7.5 makes it possible to check what Ctrl+C copied.
    Calculator::Stk[1] = 7.5;

    // Each combination must leave the field's text and the table unchanged.
    for (const char* combination : {"ctrl+t", "ctrl+c", "ctrl+a", "alt+x"}) {
        SCOPED_TRACE(combination);
        ASSERT_TRUE(xdotool({"key", combination}));
        EXPECT_EQ(field->text(), shown);
        EXPECT_EQ(Settings_Vars::keyAsciiEquiv.Entries(), table);
    }
    EXPECT_TRUE(std::none_of(shell.boxes.begin(), shell.boxes.end(), [](const auto& box) {
        return box.kind == TarvoTest::FakeShell::Box::Kind::Plain;
    })) << "no combination is a key not allowed";
    EXPECT_TRUE(Global_Variables::bWinTape) << "Ctrl+T reached View > Paper Tape";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Tarvo::copyText(7.5)) << "Ctrl+C reached Edit > Copy";

    // A plain key is captured. With Shift, the capital Y replaces x on key 11.
    ASSERT_TRUE(xdotool({"key", "x"}));
    EXPECT_TRUE(QTest::qWaitFor([field] { return field->text() == QLatin1String("x"); }, 2000));
    EXPECT_EQ(*Settings_Vars::keyAsciiEquiv.Find('x'), 11);
    ASSERT_TRUE(xdotool({"key", "shift+y"}));
    EXPECT_TRUE(QTest::qWaitFor([field] { return field->text() == QLatin1String("Y"); }, 2000));
    EXPECT_EQ(*Settings_Vars::keyAsciiEquiv.Find('Y'), 11);
}

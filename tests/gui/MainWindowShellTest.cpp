// The main window as start-up wires it: the face's power reaches the menus and the
// shortcuts that stay live while the calculator is off.
#include "app/App.h"
#include "app/FaceRequests.h"
#include "app/MainMenuBar.h"
#include "app/MainWindow.h"
#include "app/Panels.h"
#include "engine/Global_Variables.h"
#include "tests/gui/support/ShellTest.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class StartedWindow : public TarvoTest::ShellTest {
protected:
    // Text goes on the clipboard before start-up so Paste starts enabled, then the real start-up
    // runs and the window must be active for key clicks to reach its key field.
    void SetUp() override {
        ShellTest::SetUp();
        QGuiApplication::clipboard()->setText(QStringLiteral("3"));
        Tarvo::runStartUp();
        window = MainWindow::instance();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void TearDown() override {
        // The window and menu bar come from instance(), so power, menus and clipboard are put back
        // for the tests that follow.
        Global_Variables::bOFF = false;
        Tarvo::showMenus(true);
        QGuiApplication::clipboard()->clear();
        ShellTest::TearDown();
    }
    // The File menu's visibility stands for all three; Edit and View are checked to agree with it.
    static bool menusShown() {
        MainMenuBar* bar = MainMenuBar::instance();
        const bool file = bar->MenuFile()->menuAction()->isVisible();
        EXPECT_EQ(bar->MenuEdit()->menuAction()->isVisible(), file);
        EXPECT_EQ(bar->MenuView()->menuAction()->isVisible(), file);
        return file;
    }
    static bool enabled(const char* name) { return MainMenuBar::instance()->item(name)->isEnabled(); }

    MainWindow* window = nullptr;
};

} // namespace

TEST_F(StartedWindow, the_on_key_typed_hides_the_menus_and_ctrl_q_still_quits) {
    QWidget* field = window->efKeyInput();
    ASSERT_EQ(QApplication::focusWidget(), field);
    EXPECT_TRUE(menusShown());
    EXPECT_TRUE(enabled("mEditPaste"));

    QTest::keyClick(field, 'q'); // ON
    ASSERT_TRUE(Global_Variables::bOFF);
    EXPECT_FALSE(menusShown());
    // Off, the file items and both clipboard items are disabled.
    for (const char* name : {"mFileSave", "mFileLoad", "mFileSettings", "mEditCopy", "mEditPaste"})
        EXPECT_FALSE(enabled(name)) << name;

    int quits = 0;
    int copies = 0;
    QObject counting; // the one menu bar outlives this test: its connections must not
    QObject::connect(MainMenuBar::instance()->item("mFileQuit"), &QAction::triggered, &counting,
                     [&] { ++quits; });
    QObject::connect(MainMenuBar::instance()->item("mEditCopy"), &QAction::triggered, &counting,
                     [&] { ++copies; });
    // Both shortcuts go to the key field while off: Quit must fire once, Copy not at all.
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(copies, 0) << "Copy is off with the calculator";

    // A second q turns the calculator on, which must bring back the menus and the disabled items.
    QTest::keyClick(field, 'q');
    ASSERT_FALSE(Global_Variables::bOFF);
    EXPECT_TRUE(menusShown());
    EXPECT_TRUE(enabled("mFileSave"));
    EXPECT_TRUE(enabled("mEditPaste"));
}

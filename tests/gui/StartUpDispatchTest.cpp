// Start-up ties the key dispatch in: the keys' help tags name the loaded
// keyboard equivalents, and the face's power reaches the menus.
#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/MainWindow.h"
#include "engine/Global_Variables.h"
#include "face/CalcContainer.h"
#include "tests/gui/support/ShellTest.h"
#include "tests/support/KeyIndex.h"

#include <QMenu>
#include <QTest>

namespace {

constexpr int kOn = TarvoTest::keyIndex("ON");

class StartUpDispatch : public TarvoTest::ShellTest {};

TEST_F(StartUpDispatch, help_tags_name_the_saved_equivalents_including_a_bad_entry_skipped) {
    writeFile(supportFile("Settings.txt"), R"({"KEQU":"32=4//97=45//127=30//122=38"})");
    CalcContainer* face = CalcContainer::getInstance();
    for (int i = 0; i < 39; ++i) face->Key(i)->setToolTip({});
    Tarvo::runStartUp();
    EXPECT_EQ(face->Key(4)->toolTip(), QStringLiteral("space"));
    EXPECT_EQ(face->Key(30)->toolTip(), QStringLiteral("DEL"));
    EXPECT_EQ(face->Key(38)->toolTip(), QStringLiteral("z"));
    EXPECT_EQ(face->Key(11)->toolTip(), QString()) << "97 names no key here";
}

TEST_F(StartUpDispatch, on_switches_the_menus_off_and_on_again) {
    Tarvo::runStartUp();
    CalcContainer* face = CalcContainer::getInstance();
    QMenu* file = MainMenuBar::instance()->MenuFile();
    face->kbdDown(kOn);
    face->kbdUp(kOn);
    EXPECT_TRUE(Global_Variables::bOFF);
    EXPECT_FALSE(file->menuAction()->isVisible());
    face->kbdDown(kOn);
    face->kbdUp(kOn);
    EXPECT_FALSE(Global_Variables::bOFF);
    EXPECT_TRUE(file->menuAction()->isVisible());
}

// Hiding the menus must not count as the user resizing the window: the face
// keeps its scale through any number of off and on.
TEST_F(StartUpDispatch, off_and_on_keep_the_window_and_the_scale) {
    Tarvo::runStartUp();
    MainWindow* window = MainWindow::instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::qWait(50);
    const double scale = Global_Variables::scrScale;
    const QSize size = window->size();
    CalcContainer* face = CalcContainer::getInstance();
    for (int press = 0; press < 4; ++press) {
        face->kbdDown(kOn);
        face->kbdUp(kOn);
        QTest::qWait(50);
    }
    EXPECT_FALSE(Global_Variables::bOFF);
    EXPECT_EQ(Global_Variables::scrScale, scale);
    EXPECT_EQ(window->size(), size);

    // A resize while off is the user's; coming back on keeps what it gave.
    face->kbdDown(kOn);
    face->kbdUp(kOn);
    window->resize(1000, 700);
    QTest::qWait(400);
    const double resized = Global_Variables::scrScale;
    const QSize resizedSize = window->size();
    EXPECT_NE(resized, scale);
    face->kbdDown(kOn);
    face->kbdUp(kOn);
    QTest::qWait(100);
    EXPECT_EQ(Global_Variables::scrScale, resized);
    EXPECT_EQ(window->size(), resizedSize);
}

} // namespace

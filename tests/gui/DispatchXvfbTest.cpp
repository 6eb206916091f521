// A key typed on the real keyboard of an X server reaches the face through the main
// window's key field and stops a program that never ends at fast speed.

#include "app/MainWindow.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "face/CalcContainer.h"
#include "face/Resources.h"
#include "tests/gui/support/FaceFixture.h"
#include "tests/gui/support/XvfbInput.h"
#include "tests/support/FreshState.h"
#include "tests/support/KeyIndex.h"

#include <QTest>

#include <gtest/gtest.h>

using TarvoTest::xdotool;

TEST(DispatchOnXvfb, a_typed_key_stops_an_endless_fast_program_in_the_real_window) {
    if (!TarvoTest::onRealX()) GTEST_SKIP() << "needs a real X server (gui_tests_xvfb)";
    namespace C = Calculator;
    TarvoTest::RestoreProcessStart();
    Settings_Vars::InitSettings();
    C::InitMemory();
    QTemporaryDir dir;
    FaceTest::writeKeyboards(dir.path());
    Tarvo::Resources::setFolder(dir.path());
    {
        MainWindow window;
        auto* owned = new CalcContainer; // the window takes it as a child
        CalcContainer& face = *owned;
        Global_Variables::objCalc = &face;
        window.setPanels(&face, nullptr, nullptr);
        window.Event_Open(QRect(0, 0, 3000, 2000));
        ASSERT_TRUE(TarvoTest::showActive(&window));

        C::PrgLst[1] = "42|21|1";
        C::PrgLst[2] = "22|1";
        Settings_Vars::bFast = true;
        ASSERT_TRUE(xdotool({"key", "R"}));
        QTest::qWait(300);
        ASSERT_TRUE(C::bPrgRun) << "R/S typed starts the endless program";
        EXPECT_FALSE(face.Key(TarvoTest::keyIndex("R/S"))->down)
            << "the typed R/S is released as R/S, whatever the release event spells";
        ASSERT_TRUE(face.RSTimer()->isActive());

        ASSERT_TRUE(xdotool({"key", "7"}));
        EXPECT_TRUE(QTest::qWaitFor([&face] { return !face.RSTimer()->isActive(); }, 5000));
        EXPECT_FALSE(C::bPrgRun);
        EXPECT_EQ(C::Stk[1], 0) << "the key only stopped the run";
        EXPECT_FALSE(face.Display()->isHidden());
        // A shifted character whose release comes after the shift: the same key goes up.
        ASSERT_TRUE(xdotool({"key", "plus"}));
        EXPECT_EQ(C::Stk[1], 0) << "+ added X and Y";
        EXPECT_FALSE(face.Key(TarvoTest::keyIndex("+"))->down);
        C::bPrgRun = false;
        face.RSTimer()->stop();
        Global_Variables::objCalc = &Tarvo::NullFace();
    }
    Tarvo::Resources::setFolder({});
    TarvoTest::RestoreProcessStart();
}

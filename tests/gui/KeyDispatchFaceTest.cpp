// The key dispatch on the real face: mouse presses on the key controls, the
// face's own timers, its annunciators and tags; sound, speech, tape and boxes
// go to a recorder. The rules both faces share run in KeyRulesTest.

#include "app/FaceRequests.h"
#include "app/MainMenuBar.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "face/Resources.h"
#include "tests/gui/ResourceFolders.h"
#include "tests/gui/support/FaceFixture.h"
#include "tests/support/FakeServices.h"

#include <QFileInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

namespace C = Calculator;
namespace G = Global_Variables;

constexpr int kDiv = 10, kRS = 25, kOn = 32, kF = 33, kSto = 35, kRcl = 36;

class DispatchOnFace : public FaceTest::FaceFixture {
protected:
    void SetUp() override {
        FaceFixture::SetUp();
        rec.Install();
        G::objCalc = face.get();
    }
    void TearDown() override {
        face->RSTimer()->stop();
        face->PSETimer()->stop();
        C::bPrgRun = false;
        FaceFixture::TearDown();
    }
    void Click(int index) {
        QTest::mousePress(face->Key(index), Qt::LeftButton);
        QTest::mouseRelease(face->Key(index), Qt::LeftButton);
    }
    void Store(const std::vector<std::string>& steps) {
        for (std::size_t i = 0; i < steps.size(); ++i) C::PrgLst[1 + i] = steps[i];
    }
    Tarvo::KeyDriver& driver() { return face->driver(); }

    TarvoTest::Recorder rec;
};

TEST_F(DispatchOnFace, mouse_keys_build_a_prefix_the_annunciator_shows_and_complete_it) {
    Click(kSto);
    EXPECT_EQ(face->lblSequence()->text(), QStringLiteral("STO _"));
    Click(kDiv);
    EXPECT_EQ(face->lblSequence()->text(), QStringLiteral("STO÷ _"));
    C::Stk[1] = 2;
    C::StoReg[3] = 6;
    Click(3);
    EXPECT_EQ(C::StoReg[3], 3);
    EXPECT_EQ(face->lblSequence()->text(), QString());
    EXPECT_EQ(C::LastFn, "");
    EXPECT_EQ(face->downs, (std::vector<int>{kSto, kDiv, 3}));
    EXPECT_EQ(face->ups, (std::vector<int>{kSto, kDiv, 3}));
    for (int i = 0; i < 39; ++i) EXPECT_FALSE(face->Key(i)->down) << i;
}

TEST_F(DispatchOnFace, on_switches_off_hides_the_menus_and_keeps_the_prefix) {
    Tarvo::connectFaceRequests(*face);
    MainMenuBar* bar = MainMenuBar::instance();
    Click(kRcl);
    Click(kOn);
    EXPECT_TRUE(G::bOFF);
    EXPECT_FALSE(bar->MenuFile()->menuAction()->isVisible());
    EXPECT_FALSE(bar->MenuView()->menuAction()->isVisible());
    Click(7);
    EXPECT_EQ(C::Stk[1], 0);
    EXPECT_FALSE(face->Key(7)->down);
    Click(kOn);
    EXPECT_FALSE(G::bOFF);
    EXPECT_TRUE(bar->MenuEdit()->menuAction()->isVisible());
    EXPECT_EQ(C::LastFn, "45");
    EXPECT_EQ(face->lblSequence()->text(), QString()) << "the text went with the ON press";
}

TEST_F(DispatchOnFace, user_swaps_the_letter_keys_and_lights_its_annunciator) {
    const QImage before = face->Key(11)->picNor;
    Click(kF);
    Click(kRcl);
    EXPECT_TRUE(C::bUser);
    EXPECT_FALSE(face->lblUser()->isHidden());
    EXPECT_NE(face->Key(11)->picNor, before) << "key pictures cut again for USER";
    C::PrgLst[4] = "42|21|11";
    Click(11);
    EXPECT_EQ(C::prgLine, 4) << "A runs label A";
    EXPECT_TRUE(C::bPrgRun);
    EXPECT_TRUE(face->RSTimer()->isActive());
}

TEST_F(DispatchOnFace, release_completes_sst_in_both_modes) {
    Store({"7", "36"});
    C::prgLine = 1;
    Click(18);
    EXPECT_EQ(C::Stk[1], 7);
    EXPECT_EQ(C::prgLine, 2);
    C::bPrgMode = true;
    G::bPrint = true;
    Click(18);
    EXPECT_EQ(C::prgLine, 3);
    EXPECT_EQ(rec.TapeRows().back().second, C::dspLine);
}

TEST_F(DispatchOnFace, help_tags_name_the_typed_keys_and_are_never_cleared_first) {
    face->Key(5)->setToolTip(QStringLiteral("before"));
    Settings_Vars::keyAsciiEquiv.clear();
    Settings_Vars::keyAsciiEquiv.Set(13, 30);
    Settings_Vars::keyAsciiEquiv.Set(97, 45);
    Settings_Vars::keyAsciiEquiv.Set(32, 28);
    face->UpdHelpTagKeyEq();
    EXPECT_EQ(face->Key(30)->toolTip(), QStringLiteral("⮐"));
    EXPECT_EQ(face->Key(28)->toolTip(), QStringLiteral("space"));
    EXPECT_EQ(face->Key(5)->toolTip(), QStringLiteral("before"));
    EXPECT_EQ(face->Key(0)->toolTip(), QString());
}

TEST_F(DispatchOnFace, writes_screenshots_of_a_prefix_a_run_and_a_pause) {
    const QString folder = FaceTest::screenshotFolder();
    const QString built = TarvoTest::generatedResources();
    if (QFileInfo::exists(built + "/KxNxN.png")) Tarvo::Resources::setFolder(built);
    face->UpdKeyImgs();
    layout(0.5);
    Click(kSto);
    Click(kDiv);
    EXPECT_TRUE(face->grab().save(folder + "/dispatch-sto-divide.png"));
    Click(3);
    Store({"1", "42|31", "2"});
    Click(kRS);
    EXPECT_TRUE(face->grab().save(folder + "/dispatch-running.png"));
    face->RSTimer_Action();
    face->RSTimer_Action();
    ASSERT_TRUE(C::bPause);
    EXPECT_TRUE(face->grab().save(folder + "/dispatch-pause.png"));
    face->PSETimer_Action();
    C::bPrgRun = false;
    face->RSTimer_Action();
    EXPECT_TRUE(face->grab().save(folder + "/dispatch-stopped.png"));
}

} // namespace

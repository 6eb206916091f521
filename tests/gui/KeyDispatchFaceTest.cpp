// The key dispatch on the real face: mouse presses on the key controls, the
// face's own timers, its annunciators and tags; sound, speech, tape and boxes
// go to a recorder.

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

constexpr int kDiv = 10, kReciprocal = 15, kRS = 25, kOn = 32, kF = 33, kG = 34, kSto = 35, kRcl = 36;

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

TEST_F(DispatchOnFace, a_press_during_a_run_only_stops_it_and_the_release_redraws) {
    C::bPrgRun = true;
    face->RSTimer()->start();
    C::LastFn = "44";
    QTest::mousePress(face->Key(5), Qt::LeftButton);
    EXPECT_FALSE(C::bPrgRun);
    EXPECT_FALSE(face->Key(5)->down) << "not drawn pressed";
    EXPECT_TRUE(rec.Sounds().empty()) << "no click";
    QTest::mouseRelease(face->Key(5), Qt::LeftButton);
    EXPECT_FALSE(face->Key(5)->down);
    EXPECT_EQ(C::LastFn, "44");
    EXPECT_EQ(C::Stk[1], 0);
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

TEST_F(DispatchOnFace, an_error_is_shown_once_at_the_release) {
    C::Stk[1] = 0;
    QTest::mousePress(face->Key(kReciprocal), Qt::LeftButton);
    EXPECT_TRUE(G::bError);
    EXPECT_TRUE(rec.Boxes().empty());
    QTest::mouseRelease(face->Key(kReciprocal), Qt::LeftButton);
    ASSERT_EQ(rec.Boxes().size(), 1u);
    EXPECT_EQ(rec.Boxes()[0].second, G::errTitle + "\n" + G::errMsg);
    Click(1);
    EXPECT_EQ(rec.Boxes().size(), 1u);
}

TEST_F(DispatchOnFace, f_on_and_g_on_show_the_on_key_released_before_their_request) {
    std::vector<bool> downAtSignal;
    QObject::connect(&driver(), &Tarvo::KeyDriver::helpRequested,
                     [&] { downAtSignal.push_back(face->Key(kOn)->down); });
    QObject::connect(&driver(), &Tarvo::KeyDriver::settingsRequested,
                     [&] { downAtSignal.push_back(face->Key(kOn)->down); });
    Click(kF);
    QTest::mousePress(face->Key(kOn), Qt::LeftButton);
    EXPECT_EQ(downAtSignal, std::vector<bool>{false});
    QTest::mouseRelease(face->Key(kOn), Qt::LeftButton);
    Click(kG);
    Click(kOn);
    EXPECT_EQ(downAtSignal, (std::vector<bool>{false, false}));
    EXPECT_FALSE(G::bOFF);
}

TEST_F(DispatchOnFace, on_asks_to_quit_when_so_set) {
    QSignalSpy quit(&driver(), &Tarvo::KeyDriver::quitRequested);
    Settings_Vars::bOnKeyQuit = true;
    Click(kOn);
    EXPECT_EQ(quit.count(), 1);
    EXPECT_FALSE(G::bOFF);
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

TEST_F(DispatchOnFace, a_mouse_press_stops_an_endless_fast_program_on_the_face_timers) {
    Store({"42|21|1", "22|1"});
    Settings_Vars::bFast = true;
    Click(kRS);
    ASSERT_TRUE(C::bPrgRun);
    ASSERT_TRUE(face->RSTimer()->isActive());
    QTest::qWait(250);
    EXPECT_TRUE(C::bPrgRun) << "still running after a few ticks";
    EXPECT_GT(C::prgLine, 0);
    QTimer::singleShot(0, [this] { Click(7); });
    EXPECT_TRUE(QTest::qWaitFor([this] { return !face->RSTimer()->isActive(); }, 5000));
    EXPECT_FALSE(C::bPrgRun);
    EXPECT_FALSE(face->Display()->isHidden());
    EXPECT_EQ(rec.Sounds().back(), "Glass.wav");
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

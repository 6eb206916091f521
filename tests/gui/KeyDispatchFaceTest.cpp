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
#include "tests/support/KeyIndex.h"

#include <QFileInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

namespace C = Calculator;
namespace G = Global_Variables;

using TarvoTest::keyIndex;
// Face indices of the keys pressed here, looked up by label at compile time.
constexpr int kDiv = keyIndex("÷"), kRS = keyIndex("R/S"), kOn = keyIndex("ON"), kF = keyIndex("f"),
              kSto = keyIndex("STO"), kRcl = keyIndex("RCL");

// SetUp makes the face the global objCalc. TearDown stops both face timers and clears bPrgRun
// before the base fixture tears down, so a run a test started does not keep ticking.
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
    // A real mouse press and release on the key widget, so both the press path and the release
    // path run.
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
    // With X = 2 and register 3 holding 6, STO ÷ 3 leaves 6 / 2 = 3, then clears the sequence text
    // and LastFn.
    C::StoReg[3] = 6;
    Click(3);
    EXPECT_EQ(C::StoReg[3], 3);
    EXPECT_EQ(face->lblSequence()->text(), QString());
    EXPECT_EQ(C::LastFn, "");
    EXPECT_EQ(face->downs, (std::vector<int>{kSto, kDiv, 3}));
    EXPECT_EQ(face->ups, (std::vector<int>{kSto, kDiv, 3}));
    // None of the 39 key widgets may be left drawn down.
    for (int i = 0; i < 39; ++i) EXPECT_FALSE(face->Key(i)->down) << i;
}

TEST_F(DispatchOnFace, on_switches_off_hides_the_menus_and_keeps_the_prefix) {
    Tarvo::connectFaceRequests(*face);
    MainMenuBar* bar = MainMenuBar::instance();
    Click(kRcl);
    // Switching off with RCL pending hides the File and View menus; a digit pressed while off
    // neither enters X nor stays drawn down.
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
    // Back on, LastFn is again "45", the value RCL left, while the ON press cleared the sequence
    // text.
    EXPECT_EQ(C::LastFn, "45");
    EXPECT_EQ(face->lblSequence()->text(), QString()) << "the text went with the ON press";
}

TEST_F(DispatchOnFace, user_swaps_the_letter_keys_and_lights_its_annunciator) {
    const QImage before = face->Key(11)->grab().toImage();
    Click(kF);
    Click(kRcl);
    EXPECT_TRUE(C::bUser);
    EXPECT_FALSE(face->lblUser()->isHidden());
    EXPECT_NE(face->Key(11)->grab().toImage(), before) << "key pictures cut again for USER";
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
    // In program mode with printing on, SST only moves on and sends the shown line to the tape.
    C::bPrgMode = true;
    G::bPrint = true;
    Click(18);
    EXPECT_EQ(C::prgLine, 3);
    EXPECT_EQ(rec.TapeRows().back().second, C::dspLine);
}

TEST_F(DispatchOnFace, help_tags_name_the_typed_keys_and_are_never_cleared_first) {
    face->Key(5)->setToolTip(QStringLiteral("before"));
    Settings_Vars::keyAsciiEquiv.clear();
    // Code 13 tags key 30 and the index-45 entry tags nothing. Key 5 keeps its earlier tag,
    // because UpdHelpTagKeyEq does not clear tags first.
    Settings_Vars::keyAsciiEquiv.Set(13, 30);
    Settings_Vars::keyAsciiEquiv.Set(97, 45);
    Settings_Vars::keyAsciiEquiv.Set(32, 28);
    face->UpdHelpTagKeyEq();
    EXPECT_EQ(face->Key(30)->toolTip(), QStringLiteral("⮐"));
    EXPECT_EQ(face->Key(28)->toolTip(), QStringLiteral("space"));
    EXPECT_EQ(face->Key(5)->toolTip(), QStringLiteral("before"));
    EXPECT_EQ(face->Key(0)->toolTip(), QString());
}

// The prefix, RUNNING and the paused line are three different displays over the same
// keyboard; the stopped run keeps the paused line.
TEST_F(DispatchOnFace, screenshots_of_a_prefix_a_run_and_a_pause_differ_in_the_display_only) {
    const QString folder = FaceTest::screenshotFolder();
    const QString built = TarvoTest::generatedResources();
    // Draws with the generated pictures when this build made them; otherwise the fixture's folder
    // stays.
    if (QFileInfo::exists(built + "/KxNxN.png")) Tarvo::Resources::setFolder(built);
    face->UpdKeyImgs();
    layout(0.5);
    std::vector<QImage> pictures;
    const auto save = [&](const char* name) {
        pictures.push_back(shot());
        EXPECT_TRUE(pictures.back().save(folder + "/" + name + ".png")) << name;
    };
    Click(kSto);
    Click(kDiv);
    save("dispatch-sto-divide");
    Click(3);
    Store({"1", "42|31", "2"});
    Click(kRS);
    save("dispatch-running");
    face->RSTimer_Action();
    face->RSTimer_Action();
    ASSERT_TRUE(C::bPause);
    save("dispatch-pause");
    face->PSETimer_Action();
    C::bPrgRun = false;
    face->RSTimer_Action();
    save("dispatch-stopped");

    const QRect display(0, 0, 1200, 220);    // the display band at half size
    const QRect keyboard(0, 220, 1200, 480); // the keyboard below it
    // At half size each shot is 1200×700. Every keyboard band must match the first shot, the first
    // three displays must differ pairwise, and the stopped display must still show the paused
    // line.
    for (std::size_t a = 0; a < pictures.size(); ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(pictures[a].size(), QSize(1200, 700));
        EXPECT_EQ(pictures[a].copy(keyboard), pictures[0].copy(keyboard));
        for (std::size_t b = a + 1; b < 3; ++b)
            EXPECT_NE(pictures[a].copy(display), pictures[b].copy(display)) << b;
    }
    EXPECT_EQ(pictures[3].copy(display), pictures[2].copy(display));
}

} // namespace

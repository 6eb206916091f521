// The key dispatch rules that hold whatever face the driver works: each test runs once on
// the stand-in face (the driver called directly, every drawing step in a journal) and once
// on the real face (mouse presses on its key controls, its own timers). The journal checks
// run where there is one; face-specific tests stay in KeyDriverTest and KeyDispatchFaceTest.

#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "tests/gui/FakeFace.h"
#include "tests/gui/support/FaceFixture.h"
#include "tests/support/FreshState.h"
#include "tests/support/KeyIndex.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

namespace C = Calculator;
namespace G = Global_Variables;
using Log = std::vector<std::string>;

using TarvoTest::keyIndex;
constexpr int kDiv = keyIndex("÷"), kReciprocal = keyIndex("1/x"), kRS = keyIndex("R/S"),
              kOn = keyIndex("ON"), kF = keyIndex("f"), kG = keyIndex("g");

// The stand-in face of FakeFace.h; its journal holds the face's drawing and timers and the
// platform's sounds, speech, tape rows and boxes, in order.
class FakeRig : public ::testing::Test {
protected:
    static constexpr bool kJournal = true;
    void SetUp() override { fresh(); }
    void TearDown() override {
        face.reset();
        TarvoTest::RestoreProcessStart();
    }
    // A new stand-in face on fresh state: the start of a test and of each row of a table.
    void fresh() {
        face.reset();
        TarvoTest::startWithJournal(rec);
        face.emplace(log);
    }

    Tarvo::KeyDriver& driver() { return face->driver; }
    void down(int index) { face->driver.kbdDown(index); }
    void up(int index) { face->driver.kbdUp(index); }
    bool keyDrawnDown(int index) const { return face->keyDown[static_cast<std::size_t>(index)]; }
    bool displayShown() const { return face->visible; }
    QTimer& runTimer() { return face->runTimer; }

    Log log;
    TarvoTest::JournalRecorder rec{log};
    std::optional<TarvoTest::FakeFace> face;
};

// The real face on the test keyboards; its journal holds the platform's part only.
class FaceRig : public FaceTest::FaceFixture {
protected:
    static constexpr bool kJournal = false;
    void SetUp() override {
        FaceFixture::SetUp();
        listen();
    }
    void TearDown() override {
        stop();
        FaceFixture::TearDown();
    }
    // A new face on fresh state: the start of a test and of each row of a table.
    void fresh() {
        stop();
        freshFace();
        listen();
    }

    Tarvo::KeyDriver& driver() { return face->driver(); }
    void down(int index) { QTest::mousePress(face->Key(index), Qt::LeftButton); }
    void up(int index) { QTest::mouseRelease(face->Key(index), Qt::LeftButton); }
    bool keyDrawnDown(int index) const { return face->Key(index)->down; }
    bool displayShown() const { return !face->Display()->isHidden(); }
    QTimer& runTimer() { return *face->RSTimer(); }

    Log log;
    TarvoTest::JournalRecorder rec{log};

private:
    void listen() {
        rec.Install();
        G::objCalc = face.get();
        log.clear();
        rec.Clear();
    }
    void stop() {
        face->RSTimer()->stop();
        face->PSETimer()->stop();
        C::bPrgRun = false;
    }
};

template <class Rig>
class KeyRules : public Rig {
protected:
    void press(int index) {
        this->down(index);
        this->up(index);
    }
};

using Faces = ::testing::Types<FakeRig, FaceRig>;
TYPED_TEST_SUITE(KeyRules, Faces);

TYPED_TEST(KeyRules, a_press_during_a_run_only_stops_it_and_its_release_still_redraws) {
    for (int index : {kOn, 5}) {
        SCOPED_TRACE(index);
        this->fresh();
        C::bPrgRun = true;
        this->runTimer().start();
        C::LastFn = "44";
        this->down(index);
        EXPECT_FALSE(C::bPrgRun);
        EXPECT_EQ(C::LastFn, "44");
        EXPECT_FALSE(G::bOFF);
        EXPECT_FALSE(this->keyDrawnDown(index)) << "not drawn pressed";
        EXPECT_TRUE(this->rec.Sounds().empty()) << "no click";
        if constexpr (TypeParam::kJournal) {
            EXPECT_TRUE(this->log.empty()) << "no click, no drawing";
        }
        this->up(index);
        if constexpr (TypeParam::kJournal) {
            EXPECT_EQ(this->log, (Log{"up " + std::to_string(index), "update"}));
        }
        EXPECT_FALSE(this->keyDrawnDown(index));
        EXPECT_EQ(C::LastFn, "44");
        EXPECT_EQ(C::Stk[1], 0);
        this->runTimer().stop();
    }
}

TYPED_TEST(KeyRules, an_error_is_shown_once_at_the_release_never_at_the_press) {
    struct Row {
        int key;   // fails with X = 0
        int after; // a key pressed after the box
    };
    for (const Row& row : {Row{kDiv, 5}, Row{kReciprocal, 1}}) {
        SCOPED_TRACE(row.key);
        this->fresh();
        C::Stk[1] = 0;
        this->down(row.key);
        ASSERT_TRUE(G::bError);
        EXPECT_TRUE(this->rec.Boxes().empty());
        this->up(row.key);
        ASSERT_EQ(this->rec.Boxes().size(), 1u);
        EXPECT_EQ(this->rec.Boxes()[0].second, G::errTitle + "\n" + G::errMsg);
        EXPECT_FALSE(G::bError);
        if constexpr (TypeParam::kJournal) {
            const Log& journal = this->log;
            const auto update = std::ranges::find(journal, "update");
            const auto box =
                std::ranges::find_if(journal, [](const std::string& e) { return e.starts_with("box "); });
            EXPECT_LT(update, box) << "the face is redrawn before the box";
        }
        this->press(row.after);
        EXPECT_EQ(this->rec.Boxes().size(), 1u);
    }
}

TYPED_TEST(KeyRules, f_on_and_g_on_draw_the_on_key_up_before_their_signal) {
    Tarvo::KeyDriver& driver = this->driver();
    QSignalSpy help(&driver, &Tarvo::KeyDriver::helpRequested);
    QSignalSpy settings(&driver, &Tarvo::KeyDriver::settingsRequested);
    std::vector<bool> downAtSignal;
    QObject::connect(&driver, &Tarvo::KeyDriver::helpRequested, &driver, [this, &downAtSignal] {
        this->log.push_back("help");
        downAtSignal.push_back(this->keyDrawnDown(kOn));
    });
    QObject::connect(&driver, &Tarvo::KeyDriver::settingsRequested, &driver, [this, &downAtSignal] {
        this->log.push_back("settings");
        downAtSignal.push_back(this->keyDrawnDown(kOn));
    });
    this->press(kF);
    this->log.clear();
    this->down(kOn);
    EXPECT_EQ(downAtSignal, std::vector<bool>{false});
    if constexpr (TypeParam::kJournal) {
        EXPECT_EQ(this->log, (Log{"sound Click.wav", "down 32", "up 32", "update", "help"}));
    }
    this->up(kOn);
    this->press(kG);
    this->press(kOn);
    EXPECT_EQ(downAtSignal, (std::vector<bool>{false, false}));
    EXPECT_EQ(help.count(), 1);
    EXPECT_EQ(settings.count(), 1);
    EXPECT_FALSE(G::bOFF);
}

TYPED_TEST(KeyRules, on_quits_when_so_set_and_does_not_switch_off) {
    QSignalSpy quit(&this->driver(), &Tarvo::KeyDriver::quitRequested);
    Settings_Vars::bOnKeyQuit = true;
    this->press(kOn);
    EXPECT_EQ(quit.count(), 1);
    EXPECT_FALSE(G::bOFF);
}

TYPED_TEST(KeyRules, a_key_through_the_event_loop_stops_an_endless_fast_program) {
    C::PrgLst[1] = "42|21|1";
    C::PrgLst[2] = "22|1";
    Settings_Vars::bFast = true;
    this->press(kRS);
    ASSERT_TRUE(C::bPrgRun);
    ASSERT_TRUE(this->runTimer().isActive());
    QTest::qWait(250);
    EXPECT_TRUE(C::bPrgRun) << "still running after a few ticks";
    EXPECT_GT(C::prgLine, 0);
    QTimer::singleShot(0, &this->driver(), [this] { this->press(7); });
    EXPECT_TRUE(QTest::qWaitFor([this] { return !this->runTimer().isActive(); }, 5000));
    EXPECT_FALSE(C::bPrgRun);
    EXPECT_FALSE(this->driver().chainPending());
    EXPECT_TRUE(this->displayShown());
    EXPECT_EQ(this->rec.Sounds().back(), "Glass.wav");
    if (C::bPrgRun) C::bPrgRun = false; // never leave the loop running for the next test
}

} // namespace

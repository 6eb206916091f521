// A real pointer click on a register row, the real menu worked by real keys, then
// typed digits: the keyboard must still reach the calculator after the menu.
#include "app/MainWindow.h"
#include "app/Panels.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "memoryview/MemoryContainer.h"
#include "tape/TapeContainer.h"
#include "tests/gui/PanelTestSupport.h"
#include "tests/gui/support/PanelStandIns.h"
#include "tests/gui/support/XvfbInput.h"

#include <QAbstractItemModel>
#include <QProcess>
#include <QTableView>
#include <QTest>

namespace {

class MemoryXvfb : public TarvoTest::PanelTest {
protected:
    void SetUp() override {
        if (!TarvoTest::onRealX()) GTEST_SKIP() << "needs an X server";
        PanelTest::SetUp();
    }
};

TEST_F(MemoryXvfb, Xvfb_clear_from_the_register_menu_by_keys_then_digits_reach_the_calculator) {
    Global_Variables::bWinMem = true;
    Global_Variables::scrScale = 0.3;
    MainWindow* window = MainWindow::instance();
    auto* memory = new MemoryContainer;
    TarvoTest::PanelLog log;
    window->setPanels(new TarvoTest::StandInFace(&log), new TarvoTest::StandInTape, memory);
    const auto downs = [&log] {
        std::vector<int> pressed;
        for (const TarvoTest::KeyCall& key : log.keys)
            if (key.down) pressed.push_back(key.index);
        return pressed;
    };
    Tarvo::Panels::connectPanels(TapeContainer::getInstance(), memory);
    window->Event_Open(QRect(0, 0, 3000, 2000));
    ASSERT_TRUE(TarvoTest::showActive(window));
    Calculator::StoReg[3] = 7.0;
    memory->UpdValues();

    // Clear is the fifth item: Insert, Delete, Copy, Paste, Clear (separators are skipped).
    QProcess keys;
    keys.start(QStringLiteral("xdotool"),
               {"sleep", "0.7", "key", "Down", "Down", "Down", "Down", "Down", "Return"});
    QTableView* list = memory->lbReg();
    const QPoint row = list->viewport()->mapToGlobal(list->visualRect(list->model()->index(3, 1)).center());
    ASSERT_TRUE(TarvoTest::clickAt(row));
    EXPECT_TRUE(QTest::qWaitFor([] { return Calculator::StoReg[3] == 0.0; }, 4000));
    keys.waitForFinished(2000);
    EXPECT_EQ(memory->SelectedRow(Tarvo::MemList::Reg), 3);
    memory->UpdValues(); // the real face's refresh, which the log stands in for
    TarvoTest::SaveScreenshot(*window, "memory-view-xvfb");

    ASSERT_TRUE(TarvoTest::xdotool({"type", "12"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return downs().size() >= 2; }, 3000));
    EXPECT_EQ(downs(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(window->efKeyInput()->hasFocus());
    delete window;
}

} // namespace

#include "app/Panels.h"

#include "app/App.h"
#include "app/FileActions.h"
#include "app/MainMenuBar.h"
#include "app/MainWindow.h"
#include "app/ShellServices.h"
#include "app/WFileData.h"
#include "engine/Global_Variables.h"
#include "face/HandlerGuard.h"
#include "memoryview/MemoryContainer.h"
#include "tape/TapeContainer.h"

#include <QAction>
#include <QCheckBox>

#include <vector>

namespace Tarvo::Panels {

namespace {

std::vector<std::function<void()>>& closeHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

} // namespace

void makePanels() {
    // The face (CalcContainer::getInstance into objCalc) is made here too once it is in place.
    TapeContainer* tape = TapeContainer::getInstance();
    MemoryContainer* memory = MemoryContainer::getInstance();
    Global_Variables::objTape = tape;
    Global_Variables::objMem = memory;
    addCloseHook([tape] { tape->Event_Close(); });
    addCloseHook([memory] { memory->Event_Close(); });
    // Start-up may run again in tests: the single panels keep one set of connections.
    static const bool connected = (connectPanels(tape, memory), true);
    (void)connected;
}

void connectPanels(TapeContainer* tape, MemoryContainer* memory) {
    QObject::connect(tape, &TapeContainer::viewTickChanged, tape,
                     [](bool on) { MainMenuBar::instance()->mViewTape()->setChecked(on); });
    QObject::connect(memory, &MemoryContainer::viewTickChanged, memory,
                     [](bool on) { MainMenuBar::instance()->mViewMem()->setChecked(on); });
    QObject::connect(memory, &MemoryContainer::keyInputFocusRequested, memory,
                     [] { MainWindow::instance()->efKeyInput()->setFocus(Qt::OtherFocusReason); });
    // A failure to read the file shows the failure box; the view's closing step follows.
    QObject::connect(memory, &MemoryContainer::loadFileRequested, memory,
                     [] { guardHandler(&File_Actions::MemoryLoad); });
    QObject::connect(memory, &MemoryContainer::saveFileRequested, memory, [](const SaveParts& parts) {
        WFileData* dialog = WFileData::instance();
        dialog->cbStk->setChecked(parts.stk);
        dialog->cbRegs->setChecked(parts.regs);
        dialog->cbPrgm->setChecked(parts.prgm);
        dialog->cbPref->setChecked(parts.pref);
    });
}

void updateHelpTags() {
    // CalcContainer::UpdHelpTagKeyEq, once the face is in place.
}

void drawDisplay() {
    // CalcContainer::DspNumber(Calculator::dspLine) comes first once the face is in place.
    Global_Variables::objCalc->UpdateDisplay();
}

QWidget* showMainWindow() {
    MainWindow* window = MainWindow::instance();
    MainMenuBar* bar = MainMenuBar::instance();
    if (!bar->property("commandsConnected").toBool()) {
        connectMenuCommands(bar);
        bar->setProperty("commandsConnected", true);
    }
    MainPanels panels;
    TapeContainer* tape = TapeContainer::getInstance();
    MemoryContainer* memory = MemoryContainer::getInstance();
    panels.tape = tape;
    panels.memory = memory;
    panels.tapeOpen = [tape] { tape->Event_Open(); };
    panels.memoryOpen = [memory] { memory->Event_Open(); };
    panels.memoryLayout = [memory] { memory->UpdLayout(); };
    window->setPanels(panels);
    // Closing the main window takes the one quit road, also while another window
    // (settings, About, save) would keep the application alive.
    window->setCloseHandler(&App::requestQuit);
    window->Event_Open(shell().availableScreenArea());
    window->show();
    return window;
}

void addCloseHook(std::function<void()> hook) { closeHooks().push_back(std::move(hook)); }

void runCloseHooks() {
    for (const auto& hook : closeHooks()) guardHandler(hook);
}

void clearCloseHooks() { closeHooks().clear(); }

} // namespace Tarvo::Panels

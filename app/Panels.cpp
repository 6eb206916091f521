#include "app/Panels.h"

#include "app/App.h"
#include "app/MainWindow.h"
#include "app/ShellServices.h"
#include "engine/Global_Variables.h"
#include "face/HandlerGuard.h"
#include "memoryview/MemoryContainer.h"
#include "tape/TapeContainer.h"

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

#include "app/Panels.h"

#include "app/App.h"
#include "app/FaceRequests.h"
#include "app/FileActions.h"
#include "app/MainMenuBar.h"
#include "app/MainWindow.h"
#include "common/FaceAccess.h"
#include "common/ShellServices.h"
#include "app/WFileData.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "face/CalcContainer.h"
#include "common/HandlerGuard.h"
#include "memoryview/MemoryContainer.h"
#include "tape/TapeContainer.h"

#include <QPointer>

#include <mutex>

namespace Tarvo::Panels {

void makePanels() {
    Global_Variables::objCalc = CalcContainer::getInstance();
    Tarvo::setFaceAccess(CalcContainer::getInstance());
    TapeContainer* tape = TapeContainer::getInstance();
    MemoryContainer* memory = MemoryContainer::getInstance();
    Global_Variables::objTape = tape;
    Global_Variables::objMem = memory;
    // The panels live as long as the process and start-up may run again (tests): one set
    // of connections.
    static std::once_flag wired;
    std::call_once(wired, [&] {
        connectPanels(tape, memory);
        // The ON key's power switch hides the menus; f ON, g ON and ON-to-quit reach the shell.
        connectFaceRequests(*CalcContainer::getInstance());
    });
}

void connectPanels(TapeContainer* tape, MemoryContainer* memory) {
    QObject::connect(tape, &TapeContainer::viewTickChanged, tape,
                     [](bool on) { MainMenuBar::instance()->mViewTape()->setChecked(on); });
    QObject::connect(memory, &MemoryContainer::viewTickChanged, memory,
                     [](bool on) { MainMenuBar::instance()->mViewMem()->setChecked(on); });
    QObject::connect(memory, &MemoryContainer::keyInputFocusRequested, memory,
                     [] { MainWindow::instance()->efKeyInput()->setFocus(Qt::OtherFocusReason); });
    // "Load File..." does what File > Open... does; the view's closing step follows.
    QObject::connect(memory, &MemoryContainer::loadFileRequested, memory,
                     [] { guardHandler(&App::_mFileLoad_Action); });
    QObject::connect(memory, &MemoryContainer::saveFileRequested, memory, [](const MemoryParts& parts) {
        guardHandler([&] { WFileData::instance()->setParts(parts); });
    });
}

void updateHelpTags() { CalcContainer::getInstance()->UpdHelpTagKeyEq(); }

void drawDisplay() {
    CalcContainer* face = CalcContainer::getInstance();
    face->DspNumber(Calculator::dspLine);
    face->UpdateDisplay();
}

QWidget* showMainWindow() {
    MainWindow* window = MainWindow::instance();
    MainMenuBar* bar = MainMenuBar::instance();
    // Once per bar: start-up may run again (tests), and a bar deleted is made anew.
    static QPointer<MainMenuBar> commandsOn;
    if (commandsOn != bar) {
        connectMenuCommands(bar);
        commandsOn = bar;
    }
    window->setPanels(CalcContainer::getInstance(), TapeContainer::getInstance(),
                      MemoryContainer::getInstance());
    window->Event_Open(shell().availableScreenArea());
    showMenus(!Global_Variables::bOFF);
    window->Event_EnableMenuItems();
    window->show();
    // Typed keys work from the start, also where no window manager hands out the focus.
    window->activateWindow();
    return window;
}

void raiseMainWindow() {
    // Asked while a start-up box waits, there is no main window yet: the box comes forward.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!qobject_cast<MainWindow*>(window) || !window->isVisible()) continue;
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->raise();
        window->activateWindow();
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

} // namespace Tarvo::Panels

#include "app/FaceRequests.h"

#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/MainWindow.h"
#include "engine/Global_Variables.h"
#include "face/CalcContainer.h"
#include "common/HandlerGuard.h"
#include "common/ShellServices.h"
#include "settings/SettingsWindow.h"

#include <QMenu>

namespace Tarvo {

void connectFaceRequests(CalcContainer& face) {
    KeyDriver& driver = face.driver();
    QObject::connect(&driver, &KeyDriver::helpRequested, &face, [] {
        guardHandler([] { openAddress(QString::fromStdString(Global_Variables::appWebHelp)); });
    });
    QObject::connect(&driver, &KeyDriver::settingsRequested, &face,
                     [] { guardHandler([] { SettingsWindow::showInstance(); }); });
    // Queued: the key's release still comes before the quit road runs.
    QObject::connect(&driver, &KeyDriver::quitRequested, &face, [] { App::requestQuit(); });
    QObject::connect(&driver, &KeyDriver::powerChanged, &face, [](bool on) {
        showMenus(on);
        // While off the shortcuts of the power-bound items must not act either.
        MainWindow::instance()->Event_EnableMenuItems();
    });
}

void showMenus(bool on) {
    MainMenuBar* bar = MainMenuBar::instance();
    for (QMenu* menu : {bar->MenuFile(), bar->MenuEdit(), bar->MenuView()})
        menu->menuAction()->setVisible(on);
}

} // namespace Tarvo

#include "app/App.h"
#include "about/WAbout.h"
#include "app/FileActions.h"
#include "app/MainMenuBar.h"
#include "app/MainWindow.h"
#include "app/MenuItems.h"
#include "common/ShellServices.h"
#include "app/WFileData.h"
#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "common/HandlerGuard.h"
#include "common/Layout.h"
#include "common/PasteReader.h"
#include "settings/SettingsWindow.h"
#include "tape/TapeContainer.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

namespace {

void layout() { MainWindow::instance()->UpdateLayout(); }

bool presetSize(double scale) {
    Global_Variables::scrScale = scale;
    MainWindow::instance()->UpdateLayoutPlaced(Tarvo::shell().availableScreenArea(),
                                               MainWindow::Placement::Centred);
    return true;
}

// A panel that appears moves the window back onto the screen; the tape prints while shown.
bool togglePanel(bool& shown, QAction* item) {
    shown = !shown;
    if (shown)
        MainWindow::instance()->UpdateLayoutPlaced(Tarvo::shell().availableScreenArea(),
                                                   MainWindow::Placement::Inside);
    else layout();
    Tarvo::printWhileTapeShown();
    item->setChecked(shown);
    return true;
}

} // namespace

bool App::_mViewSmall_Action() { return presetSize(Tarvo::kSmallScale); }
bool App::_mViewMedium_Action() { return presetSize(Tarvo::kMediumScale); }
bool App::_mViewLarge_Action() { return presetSize(Tarvo::kLargeScale); }

// The largest face whose window, with its shown panels, menu bar and frame, fits the screen.
bool App::_mViewFull_Action() {
    return presetSize(MainWindow::instance()->largestScale(Tarvo::shell().availableScreenArea()));
}

bool App::_mViewMinus5_Action() {
    Global_Variables::scrScale = std::max(Global_Variables::scrScale - Tarvo::kScaleStep, Tarvo::kMinScale);
    layout();
    return true;
}

bool App::_mViewPlus5_Action() {
    Global_Variables::scrScale = Global_Variables::scrScale + Tarvo::kScaleStep;
    layout();
    return true;
}

bool App::_mViewTape_Action() {
    return togglePanel(Global_Variables::bWinTape, MainMenuBar::instance()->mViewTape());
}
bool App::_mViewMem_Action() {
    togglePanel(Global_Variables::bWinMem, MainMenuBar::instance()->mViewMem());
    // The view is refreshed only while shown: bring it up to date as it appears.
    if (Global_Variables::bWinMem) Global_Variables::objMem->UpdValues();
    return true;
}

bool App::_mEditCopy_Action() {
    QGuiApplication::clipboard()->setText(Tarvo::copyText(Calculator::Stk[1]));
    return true;
}

bool App::_mEditPaste_Action() {
    Tarvo::pasteIntoX();
    return true;
}

bool App::_mEditReset_Action() {
    Calculator::InitMemory();
    Calculator::EndOfEditing();
    // The reset drew its placeholder line: show the line of the mode (line 000 in program mode).
    Global_Variables::objCalc->UpdateDisplay();
    TapeContainer::getInstance()->clearRows();
    return true;
}

bool App::_mFileSettings_Action() {
    Calculator::EndOfEditing();
    Global_Variables::objCalc->UpdateDisplay();
    SettingsWindow::showInstance();
    return true;
}

bool App::_mFileAbout_Action() {
    WAbout::showInstance();
    return true;
}

bool App::_mFileSave_Action() {
    WFileData::instance()->setParts(Tarvo::MemoryParts{}); // the whole file
    return true;
}

bool App::_mFileLoad_Action() {
    File_Actions::MemoryLoad();
    Calculator::EndOfEditing();
    Global_Variables::objCalc->UpdateDisplay();
    return true;
}

void Tarvo::connectMenuCommands(MainMenuBar* bar) {
    // Defaults puts back the factory panel flags: the panels follow as after View > Paper Tape.
    SettingsWindow::setPanelFlagsApplier([] {
        layout();
        printWhileTapeShown();
        MainWindow::instance()->Event_EnableMenuItems();
    });
    const auto rows = menuItems();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QAction* action = bar->itemAt(i);
        if (rows[i].kind == ItemKind::Quit) {
            QObject::connect(action, &QAction::triggered, bar, &App::requestQuit);
        } else if (bool (*command)() = rows[i].command) {
            QObject::connect(action, &QAction::triggered, action, [command] {
                Tarvo::guardHandler([command] {
                    command();
                    MainWindow::instance()->Event_EnableMenuItems();
                });
            });
        }
    }
}

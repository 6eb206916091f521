#include "app/Panels.h"

#include "app/App.h"
#include "app/MainWindow.h"
#include "engine/Global_Variables.h"
#include "face/HandlerGuard.h"

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <vector>

namespace Tarvo::Panels {

namespace {

std::vector<std::function<void()>>& closeHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

// Closing the main window takes the one quit road, also while another window
// (settings, About, save) would keep the application alive.
class CloseQuits : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) App::requestQuit();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void makePanels() {
    // The face, the tape and the memory view are built on their own branches;
    // their getInstance calls go here, with the tape's and the memory view's
    // Event_Close added as close hooks in that order.
}

void updateHelpTags() {
    // CalcContainer::UpdHelpTagKeyEq, once the face is in place.
}

void drawDisplay() {
    // CalcContainer::DspNumber(Calculator::dspLine) comes first once the face is in place.
    Global_Variables::objCalc->UpdateDisplay();
}

QWidget* showMainWindow() {
    static QPointer<MainWindow> window;
    if (!window) {
        window = new MainWindow;
        window->installEventFilter(new CloseQuits(window));
    }
    window->show();
    return window;
}

void addCloseHook(std::function<void()> hook) { closeHooks().push_back(std::move(hook)); }

void runCloseHooks() {
    for (const auto& hook : closeHooks()) guardHandler(hook);
}

void clearCloseHooks() { closeHooks().clear(); }

} // namespace Tarvo::Panels

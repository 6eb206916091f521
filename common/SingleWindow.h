#pragma once
// One window of a kind at a time (the settings window, the About window): the accessor
// returns the open one or builds a new one; showing it again only raises it.

#include "common/ShellServices.h"
#include "common/WindowPlacement.h"

#include <QPointer>
#include <QWidget>

namespace Tarvo {

// build() makes a hidden window whose opening has run; called only when none is open.
template <class Window, class Build>
Window* singleWindow(QPointer<Window>& open, Build&& build) {
    if (open.isNull()) open = build();
    return open.data();
}

template <class Window>
Window* showAndRaise(Window* window) {
    // Opened over the main window; once open, it stays where the user put it.
    if (!window->isVisible()) placeOverMainWindow(*window, shell().availableScreenArea());
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace Tarvo

#pragma once
// What the face asks of the application: the help page (f ON), the settings
// window (g ON), the quit road (ON while ON quits) and the menus that follow
// the power (ON). Start-up connects them once the face exists.

class CalcContainer;

namespace Tarvo {

void connectFaceRequests(CalcContainer& face);

// The File, Edit and View menus are shown exactly while the calculator is on.
void showMenus(bool on);

} // namespace Tarvo

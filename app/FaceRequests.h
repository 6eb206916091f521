#pragma once
// What the face asks of the application: the help page (f ON), the settings
// window (g ON), the quit road (ON while ON quits) and the menus that follow
// the power (ON); and the engine's sound, speech and stop box. Start-up calls
// both once the face exists.

class CalcContainer;

namespace Tarvo {

void connectFaceRequests(CalcContainer& face);

// Installs the Qt sound, speech and stop box as Global_Variables::platform for
// the life of the process.
void installPlatform();

// The File, Edit and View menus are shown exactly while the calculator is on.
void showMenus(bool on);

} // namespace Tarvo

#pragma once
// Where start-up reaches the three panels and the main window: the face
// (CalcContainer), the paper tape (TapeContainer), the memory view
// (MemoryContainer). Start-up makes them once each and hands them to the main
// window, which places them and sends typed keys to the face.

class MemoryContainer;
class QWidget;
class TapeContainer;

namespace Tarvo::Panels {

// Makes the face, the tape and the memory view once each and puts them in
// Global_Variables::objCalc, objTape, objMem; the face is also what the other windows
// reach through Tarvo::faceAccess.
void makePanels();
// Ties the panels' signals to the View menu ticks, the key field, the
// calculator file loader and the save dialog.
void connectPanels(TapeContainer* tape, MemoryContainer* memory);
// The key help tags name the loaded keyboard equivalents.
void updateHelpTags();
// DspNumber(Calculator::dspLine), then UpdateDisplay, on the face.
void drawDisplay();
// Makes the main window once, runs its opening (embedding the panels) and shows it.
QWidget* showMainWindow();
// Brings the shown main window to the front (a later start asked), and any
// window that holds the input over it.
void raiseMainWindow();

} // namespace Tarvo::Panels

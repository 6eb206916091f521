#pragma once
// Where start-up and quit reach the three panels and the main window: the
// face (CalcContainer), the paper tape (TapeContainer), the memory view
// (MemoryContainer). Start-up makes them once each; quit closes the tape,
// then the memory view, after the state files are written.

#include <functional>

class MemoryContainer;
class QWidget;
class TapeContainer;

namespace Tarvo::Panels {

// Makes the face, the tape and the memory view once each and puts them in
// Global_Variables::objCalc, objTape, objMem.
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
// Run at quit, in the order added: the tape's close, then the memory view's.
void addCloseHook(std::function<void()> hook);
void runCloseHooks();
// Drops every close hook (a new start-up in tests).
void clearCloseHooks();

} // namespace Tarvo::Panels

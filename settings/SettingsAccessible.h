#pragma once
// What a screen reader finds in the settings window: a window named by its title, each popup
// named by its label, with the chosen item as its value. (Qt's own popup on Linux takes the
// chosen item for its name too, so a reader would hear "FIX" where the label says "Number
// Format".)

namespace Tarvo {

// Makes the settings window's interfaces for Qt; installing twice is once.
void installSettingsAccessibility();

} // namespace Tarvo

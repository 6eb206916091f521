#pragma once
// What a screen reader finds in the About window: a dialog named by its title label, whose
// links are links, named by the text they show, described by their address, followed through
// their action as by the mouse.

namespace Tarvo {

// Makes the About window's interfaces for Qt; installing twice is once.
void installAboutAccessibility();

} // namespace Tarvo

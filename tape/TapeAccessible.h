#pragma once
// What a screen reader finds on the paper tape: each tool button a push button named by its
// title, described by what it does, pressed through its action as by the mouse. The rows
// are a two-column table through the list's own interface and the model's column titles.

namespace Tarvo {

// Makes the tape's interfaces for Qt; installing twice is once.
void installTapeAccessibility();

} // namespace Tarvo

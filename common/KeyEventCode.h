#pragma once
// The character code of a typed key, shared by the calculator's key field and the
// key-equivalents editor.

class QKeyEvent;

namespace Tarvo {

// Backspace 8, Tab 9, Return/Enter 13, Escape 27 and Delete 127 even when Qt gives no text;
// otherwise the first character of the event's text. -1 for auto-repeats and for keys that
// type nothing (Shift, Ctrl, arrows, function keys).
int keyEventCode(const QKeyEvent& event);

} // namespace Tarvo

#pragma once
// Opens the media library (media/MediaModule.h) at run time: on the first sound or spoken
// word, or ahead of it once the window has painted. A library that cannot be opened is
// silence.

class QWidget;

namespace Tarvo {

class MediaModule;

// The library's module, opened on the first call; nullptr when it cannot be opened.
MediaModule* mediaModule();

// Opens the media library on a thread of its own once `shown` has painted its first frame,
// so that the first sound or spoken word does not wait for it and the start does not either.
// A first sound before it is open waits for that thread; a library missing stays silence.
void openMediaAfterFirstPaint(QWidget* shown);

// Ends the process with `code` once everything of the program has gone. With the media library
// open, the end skips the libraries' own exit-time teardown: Qt 6.4's sound output shuts down
// there without waiting for its sound server, and aborts when the server speaks meanwhile (a
// stream just closed, any program starting a sound).
[[noreturn]] void endProcess(int code);

} // namespace Tarvo

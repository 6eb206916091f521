#pragma once
// Opens the media library (media/MediaModule.h) at run time: on the first sound or spoken
// word, or ahead of it once the window has painted. A library that cannot be opened is
// silence.

class QWidget;

namespace Tarvo {

class MediaModule;

// The library's module, opened on the first call; nullptr when it cannot be opened.
MediaModule* mediaModule();

// Opens the media library once `shown` has painted its first frame, so that the first sound or
// spoken word does not wait for it and the first frame does not either. A library missing
// stays silence.
void openMediaAfterFirstPaint(QWidget* shown);

// Ends the process with `code` once everything of the program has gone. With the media library
// open, the end skips the libraries' own exit-time teardown: there Qt 6.4's sound output
// (QPulseAudioEngine::release) disconnects from its sound server without the lock of libpulse's
// reading thread, and a message arriving meanwhile (a stream just closed, any program starting
// a sound) aborts the process ("Assertion 'pd' failed ... pa_pdispatch_run()").
[[noreturn]] void endProcess(int code);

} // namespace Tarvo

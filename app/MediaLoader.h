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

} // namespace Tarvo

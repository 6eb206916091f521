#pragma once
// Pictures and sounds of the resources folder, one accessor per name of
// ResourceTable.h. A picture is kept once found and looked for again while it is
// missing; a sound is looked for once per folder. Missing pictures are named in
// one non-modal box after the event that asked for them, each name once.
// The sounds live in the media library (ResourceSounds.cpp, opened on the first sound
// by app/MediaModule.h), so the program starts without the multimedia modules: the
// program itself never calls the sound accessors below, only that library and tests do.

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QSoundEffect;

namespace Tarvo::Resources {

// The folder the files are read from: ProgramFiles::resources() until set.
QString folder();
// Points the accessors at another folder and forgets every kept picture, sound and
// reported name, as at program start; an empty path goes back to the default. For
// tests and tools.
void setFolder(const QString& path);
// Counts setFolder calls: the sound store starts over when it changes.
int folderGeneration();

// Receives the names of pictures found missing since the last report. The default
// shows a non-modal box that takes no focus.
using MissingReport = std::function<void(const QStringList& names)>;
void setMissingReport(MissingReport report);

// The picture of a table name (premultiplied ARGB) read afresh and not kept, or a null
// picture while it is missing (reported as picture() reports it).
QImage load(std::string_view name);
// The kept picture of a table name (premultiplied ARGB), or nullptr while it is missing.
const QImage* picture(std::string_view name);
// The shared sound of a table name in folder, or nullptr when it was missing at its
// first look there. Defined in the media library.
QSoundEffect* sound(const QString& folder, int generation, std::string_view name);
// Plays "Click.wav" ... of folder at volume 0..100; a play asked while the sound still
// loads is heard once it is ready. A missing or unknown sound is silence. Defined in the
// media library.
void playSound(const QString& folder, int generation, const std::string& file, std::int64_t volume);

inline QSoundEffect* sound(std::string_view name) { return sound(folder(), folderGeneration(), name); }
inline void playSound(const std::string& file, std::int64_t volume) {
    playSound(folder(), folderGeneration(), file, volume);
}
inline QSoundEffect* Click() { return sound("Click"); }
inline QSoundEffect* ClickUp() { return sound("ClickUp"); }
inline QSoundEffect* Glass() { return sound("Glass"); }
inline QSoundEffect* RunStop() { return sound("RunStop"); }
inline QSoundEffect* StaplerDown() { return sound("StaplerDown"); }
inline QSoundEffect* Swift() { return sound("Swift"); }
inline QSoundEffect* TypeReturn() { return sound("TypeReturn"); }
inline QSoundEffect* Error() { return sound("Error"); }

const QImage* d00();
const QImage* d01();
const QImage* d02();
const QImage* d03();
const QImage* d04();
const QImage* d05();
const QImage* d06();
const QImage* d07();
const QImage* d08();
const QImage* d09();
const QImage* dminus();
const QImage* cE();
const QImage* ciu();
const QImage* cnu();
const QImage* cP();
const QImage* cru();
const QImage* cuu();
const QImage* cod();
const QImage* crd();
const QImage* cBlank();
const QImage* dpoint();
const QImage* dcoma();
const QImage* DspFrm();
const QImage* KxNxN();
const QImage* KxUxN();
const QImage* KxNxF();
const QImage* KxUxF();
const QImage* KxNxG();
const QImage* KxUxG();
const QImage* buBlack();
const QImage* buGreen();

} // namespace Tarvo::Resources

#pragma once
// Pictures and sounds of the resources folder, one accessor per name of
// ResourceTable.h. A picture is kept once found and looked for again while it is
// missing; a sound is looked for once per process. Missing pictures are named in
// one non-modal box after the event that asked for them, each name once.

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QSoundEffect;

namespace Tarvo::Resources {

// The folder the files are read from: applicationDirPath() + "/resources" until set.
QString folder();
// Points the accessors at another folder and forgets every kept picture, sound and
// reported name, as at program start; an empty path goes back to the default. For
// tests and tools.
void setFolder(const QString& path);

// Receives the names of pictures found missing since the last report. The default
// shows a non-modal box that takes no focus.
using MissingReport = std::function<void(const QStringList& names)>;
void setMissingReport(MissingReport report);

// The kept picture of a table name (premultiplied ARGB), or nullptr while it is missing.
const QImage* picture(std::string_view name);
// The shared sound of a table name, or nullptr when it was missing at its first look.
QSoundEffect* sound(std::string_view name);

// Plays "Click.wav" ... at volume 0..100; a play asked while the sound still loads is
// heard once it is ready. A missing or unknown sound is silence.
void playSound(const std::string& file, std::int64_t volume);

QSoundEffect* Click();
QSoundEffect* ClickUp();
QSoundEffect* Glass();
QSoundEffect* RunStop();
QSoundEffect* StaplerDown();
QSoundEffect* Swift();
QSoundEffect* TypeReturn();
QSoundEffect* Error();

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

#pragma once
// Pictures of the resources folder, one accessor per name of common/ResourceTable.h.
// A picture is kept once found and looked for again while it is missing. Missing
// pictures are named in one non-modal box after the event that asked for them, each
// name once. The sounds of the same folder live in the media library
// (media/ResourceSounds.h), so the program starts without the multimedia modules; it
// hands that library folder() and folderGeneration() with each sound.

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <string_view>

namespace Tarvo::Resources {

// The folder the files are read from: ProgramFiles::resources() until set.
QString folder();
// Points the accessors at another folder and forgets every kept picture and reported
// name (and, through folderGeneration(), every sound), as at program start; an empty
// path goes back to the default. For tests and tools.
void setFolder(const QString& path);
// Counts setFolder calls: the media library's sound store starts over when it changes.
int folderGeneration();

// Receives the names of pictures found missing since the last report. The default
// shows a non-modal box that takes no focus.
using MissingReport = std::function<void(const QStringList& names)>;
void setMissingReport(MissingReport report);

// The picture of a table name (premultiplied ARGB) read afresh and not kept, or a null
// picture while it is missing (reported as picture() reports it).
QImage load(std::string_view name);
// Names a picture of the table in the next missing report (once), as a picture that cannot
// be read is: for a picture that cannot be made from it.
void reportMissing(std::string_view name);
// The kept picture of a table name (premultiplied ARGB), or nullptr while it is missing.
const QImage* picture(std::string_view name);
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

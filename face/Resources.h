#pragma once
// A picture is kept once found and looked for again while it is missing. The sounds live in
// media/ResourceSounds.h, so the program starts without the multimedia modules.

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <string_view>

namespace Tarvo::Resources {

// The folder the files are read from: ProgramFiles::resources() until set.
QString folder();
// Forgets every kept picture, reported name and (through folderGeneration()) sound; an
// empty path goes back to the default. For tests and tools.
void setFolder(const QString& path);
// Counts setFolder calls: the media library's sound store starts over when it changes.
int folderGeneration();

// The default shows a non-modal box that takes no focus.
using MissingReport = std::function<void(const QStringList& names)>;
void setMissingReport(MissingReport report);

// Read afresh and not kept; null while missing (reported as picture() reports it).
QImage load(std::string_view name);
// For a picture that cannot be made from it.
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

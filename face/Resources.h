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
const QImage* d07();
const QImage* cE();
const QImage* DspFrm();
const QImage* KxNxN();
const QImage* KxUxN();
const QImage* KxUxF();
const QImage* buBlack();
const QImage* buGreen();

} // namespace Tarvo::Resources

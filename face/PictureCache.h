#pragma once
// The user's cache folder of made pictures (DrawnPictures.h decides what goes in). A file's
// access time is its last use: a write sets it, a read from the cache renews it. The folder
// is kept under a bound by removing the files used longest ago.

#include "face/FacePictures.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

namespace Tarvo {

inline constexpr qint64 kPictureCacheBound = 64 * 1024 * 1024; // bytes
// A larger picture is made again at each need rather than kept: reading it back costs
// about what making it does, and a few of them would fill the cache.
inline constexpr qint64 kLargestCachedPicture = kPictureCacheBound / 4;

// The picture of file in folder, or a null picture for anything but a regular file (a
// link is not followed) holding what its name says, as readPictureFile reads it.
QImage readCachedPicture(const QString& folder, const QString& file, QSize device, SourceStamp stamp);
// Writes the picture as writePictureFile does, making the folder when missing.
bool writeCachedPicture(const QString& folder, const QString& file, const QImage& picture, SourceStamp stamp);
// Removes the pictures used longest ago until the folder's pictures hold at most bound
// bytes, and the temporary files of writes a crash cut short. Anything else in the folder
// is left alone.
void trimPictureCache(const QString& folder, qint64 bound = kPictureCacheBound);

} // namespace Tarvo

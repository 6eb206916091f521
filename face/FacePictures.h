#pragma once
// The face's pictures at the size they are drawn, made from the full-size pictures of the
// resources folder: a keyboard stretched to its canvas, a key cut from a keyboard and
// stretched to the key, the display frame composed for a digit count and stretched to its
// canvas. Made pictures are kept in files (the generator writes those of the default scale
// beside the pictures, the program those of other scales in the user's cache folder), each
// stamped with the size and time of the picture it was made from, so a start reads a few
// small files instead of decoding whole keyboards. The generator shares this file.

#include "common/RegularFile.h"
#include "face/DesignGeometry.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

namespace Tarvo {

// Full is a picture at its own size: the display characters, read at every start, and the
// keyboards and the frame, read to make the pictures of a size not made before. Editor is a
// keyboard stretched as a board for the key-equivalents editor: a kind of its own, so the
// editor's size never stands for the face's board size last asked for.
enum class PictureKind { Full, Board, Key, Frame, Editor };

// The key-equivalents editor's keyboard: a quarter of the keyboard's design size.
inline constexpr QSize kEditorPictureSize(600, 240);

struct PictureId {
    std::string_view source; // a picture of the resource table
    PictureKind kind;
    int item = 0; // the KeyIndex of a key, the digit count of a frame
    bool operator==(const PictureId&) const = default;
};

// The size and time of a full-size picture file; a made picture with another stamp is stale.
// Whole seconds: an install copies the time only to the second.
struct SourceStamp {
    qint64 size = -1;
    qint64 modified = 0; // seconds since the epoch
    bool operator==(const SourceStamp&) const = default;
};
SourceStamp stampOf(const QString& path);

// A key's rectangle of a keyboard picture, at design size; transparent where the
// picture is missing.
QImage cutKey(const QImage* keyboard, const DesignGeometry& key);
// The frame picture for a digit count: five slices of dspFrm composed into the back frame's size.
QImage composeFrame(const QImage& dspFrm, std::int64_t nDigits);
// The picture id made from source (its full-size picture) at device pixels.
QImage makePicture(const PictureId& id, const QImage& source, QSize device);

// "KxNxN-key07-55x42.pic" and the like.
QString pictureFileName(const PictureId& id, QSize device);
// How a file holds its pixels: Plain as they are in memory, read without decoding (the
// pictures of every start); Runs as runs of equal pixels, compressed, for the mostly flat
// pictures read less often (the full-size keyboards: half a PNG's decoding time, in a
// smaller file than the PNG).
enum class PictureEncoding : std::uint32_t { Plain = 0, Runs = 1 };

// Writes a made picture with its source's stamp and the file's own name, through a
// temporary file renamed over path; false when the file could not be written, and then
// path is as it was.
bool writePictureFile(const QString& path, const QImage& picture, SourceStamp stamp,
                      PictureEncoding encoding = PictureEncoding::Plain);
// Whether a file name is one writePictureFile writes under before its rename; a write cut
// short by a crash leaves it behind.
bool isPictureWriteName(const QString& fileName);
// The picture of a file written by writePictureFile, or a null picture when the path holds
// no regular file (or a link, when refused), or a file of another name, size or stamp, cut
// short or damaged.
QImage readPictureFile(const QString& path, QSize device, SourceStamp stamp,
                       LinkRule links = LinkRule::Follow);

// Every picture the face draws at scale (one device pixel per logical pixel), with its
// size there: what the generator writes for the default scale.
struct SizedPicture {
    PictureId id;
    QSize device;
};
std::vector<SizedPicture> facePicturesAt(double scale);
// Of those, the ones a View size shows before any f, g or user mode: the boards, the plain
// keyboard's keys and the frames. The generator writes them for the View menu's sizes.
std::vector<SizedPicture> unshiftedFacePicturesAt(double scale);
// The keyboards and the frame at their own size, which every other size is made from: the
// generator writes them as Runs beside the face's pictures.
std::vector<SizedPicture> fullSizePictures();

} // namespace Tarvo

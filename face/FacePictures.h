#pragma once
// The face's pictures at their drawn size, made from the resources' full-size pictures. Made
// pictures are kept in files stamped with their source's size and time, so a start reads a few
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

// Editor is a board for the key-equivalents editor, a kind of its own so the editor's size
// never stands for the face's board size last asked for.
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

// Transparent where the keyboard picture is missing.
QImage cutKey(const QImage* keyboard, const DesignGeometry& key);
// The frame picture for a digit count: five slices of dspFrm composed into the back frame's size.
QImage composeFrame(const QImage& dspFrm, std::int64_t nDigits);
QImage makePicture(const PictureId& id, const QImage& source, QSize device);

// "KxNxN-key07-55x42.pic" and the like.
QString pictureFileName(const PictureId& id, QSize device);
// Plain is read without decoding (the pictures of every start); Runs compresses the mostly flat
// full-size keyboards: half a PNG's decoding time, in a smaller file.
enum class PictureEncoding : std::uint32_t { Plain = 0, Runs = 1 };

// Through a temporary file renamed over path, so a failed write (false) leaves path as it was.
bool writePictureFile(const QString& path, const QImage& picture, SourceStamp stamp,
                      PictureEncoding encoding = PictureEncoding::Plain);
// The temporary name writePictureFile uses; a crash can leave one behind.
bool isPictureWriteName(const QString& fileName);
// Null for no regular file (or a refused link), or a stale, misnamed or damaged one.
QImage readPictureFile(const QString& path, QSize device, SourceStamp stamp,
                       LinkRule links = LinkRule::Follow);

// What the generator writes for the default scale (one device pixel per logical pixel).
struct SizedPicture {
    PictureId id;
    QSize device;
};
std::vector<SizedPicture> facePicturesAt(double scale);
// Those a View size shows before any f, g or user mode; written for the View menu's sizes.
std::vector<SizedPicture> unshiftedFacePicturesAt(double scale);
// The sources of every other size; the generator writes them as Runs.
std::vector<SizedPicture> fullSizePictures();

} // namespace Tarvo

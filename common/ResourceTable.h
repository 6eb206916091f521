/*
 * Two constant tables: kResourceTable lists each resource file with its kind and, for pictures,
 * its size, and kDisplayGlyphs maps each character the display can show to a picture row by name.
 * The two are joined only by those names, so a picture renamed in one table must be renamed in the
 * other. Every glyph picture is a row of the resource table: 20 of them cell-sized and 2
 * separator-sized. The counts in the array types must match the rows. A row added past the count
 * fails to compile. A count larger than the rows would leave value-initialized rows with an empty
 * name.
 */
#pragma once
// The picture and sound files of the resources folder beside the executable.
// The generator writes one file per row; the face's pictures (face/Resources.h) and the
// media library's sounds (media/ResourceSounds.h) open them by the same rows. Pictures
// are "<name>.png", sounds "<name>.wav".

#include "common/Layout.h"

#include <array>
#include <string_view>

namespace Tarvo {

// The kind of a row; sound rows carry no size, so their width and height stay 0.
enum class ResourceKind { Picture, Sound };

// One resource file, named without its extension; name views a string literal, so the table stays
// constexpr and owns no storage.
struct ResourceRow {
    std::string_view name;
    ResourceKind kind;
    int width, height; // pixels, one per design unit; 0 for sounds
};

// Display cells and separators, in design units.
inline constexpr int kCellWidth = 80;
// A cell is 80 by 120 design units, and so 80 by 120 pixels in its file.
inline constexpr int kCellHeight = 120;
// Size of the separator pictures dpoint and dcoma; 20 is a quarter of kCellWidth.
inline constexpr int kSeparatorWidth = 20;
inline constexpr int kSeparatorHeight = 36;

// clang-format off
inline constexpr std::array<ResourceRow, 39> kResourceTable = {{
    {"Click",       ResourceKind::Sound,   0,               0},
    {"ClickUp",     ResourceKind::Sound,   0,               0},
    {"Glass",       ResourceKind::Sound,   0,               0},
    {"RunStop",     ResourceKind::Sound,   0,               0},
    {"StaplerDown", ResourceKind::Sound,   0,               0},
    {"Swift",       ResourceKind::Sound,   0,               0},
    {"TypeReturn",  ResourceKind::Sound,   0,               0},
    {"Error",       ResourceKind::Sound,   0,               0},
    {"d00",         ResourceKind::Picture, kCellWidth,      kCellHeight},
    {"d01",         ResourceKind::Picture, kCellWidth,      kCellHeight},
    {"d02",         ResourceKind::Picture, kCellWidth,      kCellHeight},
    {"d03",         ResourceKind::Picture, kCellWidth,      kCellHeight},
    {"d04",         ResourceKind::Picture, kCellWidth,      kCellHeight},
    {"d05",         ResourceKind::Picture, kCellWidth,      kCellHeight},
    {"d06",         ResourceKind::Picture, kCellWidth,      kCellHeight},
    {"d07",         ResourceKind::Picture, kCellWidth,      kCellHeight},
    {"d08",         ResourceKind::Picture, kCellWidth,      kCellHeight},
    {"d09",         ResourceKind::Picture, kCellWidth,      kCellHeight},
    {"dminus",      ResourceKind::Picture, kCellWidth,      kCellHeight},
    {"cE",          ResourceKind::Picture, kCellWidth,      kCellHeight},
    {"ciu",         ResourceKind::Picture, kCellWidth,      kCellHeight},
    {"cnu",         ResourceKind::Picture, kCellWidth,      kCellHeight},
    {"cP",          ResourceKind::Picture, kCellWidth,      kCellHeight},
    {"cru",         ResourceKind::Picture, kCellWidth,      kCellHeight},
    {"cuu",         ResourceKind::Picture, kCellWidth,      kCellHeight},
    {"cod",         ResourceKind::Picture, kCellWidth,      kCellHeight},
    {"crd",         ResourceKind::Picture, kCellWidth,      kCellHeight},
    {"cBlank",      ResourceKind::Picture, kCellWidth,      kCellHeight},
    {"dpoint",      ResourceKind::Picture, kSeparatorWidth, kSeparatorHeight},
    {"dcoma",       ResourceKind::Picture, kSeparatorWidth, kSeparatorHeight},
    {"DspFrm",      ResourceKind::Picture, kBackFrameWidth, kBackFrameHeight},
    {"KxNxN",       ResourceKind::Picture, kFaceWidth,      kKeyboardHeight},
    {"KxUxN",       ResourceKind::Picture, kFaceWidth,      kKeyboardHeight},
    {"KxNxF",       ResourceKind::Picture, kFaceWidth,      kKeyboardHeight},
    {"KxUxF",       ResourceKind::Picture, kFaceWidth,      kKeyboardHeight},
    {"KxNxG",       ResourceKind::Picture, kFaceWidth,      kKeyboardHeight},
    {"KxUxG",       ResourceKind::Picture, kFaceWidth,      kKeyboardHeight},
    {"buBlack",     ResourceKind::Picture, 60,              60},
    {"buGreen",     ResourceKind::Picture, 60,              60},
}};
// clang-format on

// The display character of each cell picture; '.' and ',' are the separators.
struct DisplayGlyph {
    // The character as it appears in the display text; each occurs once in the table, and 'r' and
    // 'R' are separate glyphs with different pictures.
    char character;
    // A row name of kResourceTable rather than a file name: it has no extension.
    std::string_view picture;
};

// clang-format off
inline constexpr std::array<DisplayGlyph, 22> kDisplayGlyphs = {{
    {'0', "d00"}, {'1', "d01"}, {'2', "d02"}, {'3', "d03"}, {'4', "d04"},
    {'5', "d05"}, {'6', "d06"}, {'7', "d07"}, {'8', "d08"}, {'9', "d09"},
    {'-', "dminus"}, {'E', "cE"}, {'I', "ciu"}, {'N', "cnu"}, {'P', "cP"},
    {'R', "cru"}, {'U', "cuu"}, {'o', "cod"}, {'r', "crd"},
    {' ', "cBlank"}, {'.', "dpoint"}, {',', "dcoma"},
}};
// clang-format on

} // namespace Tarvo

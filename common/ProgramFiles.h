#pragma once
// Where the program's own files are. In the build tree they sit beside the executable
// (resources/, icons/, libtarvo_media.so); an install puts them where Linux expects them,
// relative to the executable's bin/ folder (share/tarvo-q9x/, share/icons/hicolor/,
// lib/tarvo-q9x/), so an install tree can be moved as a whole.

#include <QIcon>
#include <QString>

#include <array>

namespace Tarvo::ProgramFiles {

// The icon's sizes in pixels, as the generator draws them into icons/hicolor/<n>x<n>/apps/.
inline constexpr std::array<int, 6> kIconSizes{16, 32, 48, 64, 128, 256};

// The pictures and sounds: "<bin>/resources" when it exists, else the installed folder
// when that exists, else "<bin>/resources" (whose missing pictures are then reported).
QString resources();
// The media library as QLibrary takes it (no suffix), in the same layout as resources().
QString mediaLibrary();
// The program's icon at every size the generator drew, read when first drawn; empty when
// the icon files are missing.
QIcon icon();

} // namespace Tarvo::ProgramFiles

#pragma once
// Pieces the side panels and the small windows share: the panels' grey, fonts of a
// pixel size, a widget painted in one colour, a rimmed pane, a centred title.

#include <QColor>
#include <QFont>

class QFrame;
class QLabel;
class QString;
class QWidget;

namespace Tarvo {

inline const QColor kPanelGrey(0x46, 0x46, 0x46);

// The windows' rectangles were drawn for texts of set pixel heights; the desktop's font size
// (in points, grown by its dots per inch) would overflow them, so the fonts keep the pixel
// size and take only the family from the desktop. The system font's size in these windows:
inline constexpr int kSystemFontPixels = 13;
QFont pixelFont(int pixels, bool bold = false);

// Paints the widget's background in colour; a plain QWidget paints none.
void fillWith(QWidget* widget, const QColor& colour);

// A frame filled with fill inside a one-pixel rim.
QFrame* makeRimmedPane(QWidget* parent, const char* name, const QColor& fill, const QColor& rim);

// A centred title in a font pixels high.
QLabel* makeTitle(QWidget* parent, const char* name, const QString& text, int pixels, const QColor& colour);

} // namespace Tarvo

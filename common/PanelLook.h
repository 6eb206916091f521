#pragma once
// Pieces the side panels and the key editor share: the panels' grey, a widget
// painted in one colour, a rimmed pane, a centred title.

#include <QColor>

class QFrame;
class QLabel;
class QString;
class QWidget;

namespace Tarvo {

inline const QColor kPanelGrey(0x46, 0x46, 0x46);

// Paints the widget's background in colour; a plain QWidget paints none.
void fillWith(QWidget* widget, const QColor& colour);

// A frame filled with fill inside a one-pixel rim.
QFrame* makeRimmedPane(QWidget* parent, const char* name, const QColor& fill, const QColor& rim);

// A centred title in a font pixels high.
QLabel* makeTitle(QWidget* parent, const char* name, const QString& text, int pixels, const QColor& colour);

} // namespace Tarvo

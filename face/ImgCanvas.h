#pragma once
// The face's annunciator labels: they keep their design rectangle so the face can place
// them at any scale.

#include "face/DesignGeometry.h"

#include <QLabel>

namespace Tarvo {

// An annunciator: bold, centred, near-black, one line, on no background of its own.
class CustLabel : public QLabel, public DesignGeometry {
public:
    CustLabel(QWidget* parent, const QString& name, const QString& text, const DesignGeometry& design);

    // Text height in pixels, kept unrounded (10.8 at scale 0.27).
    void setTextPixelSize(double px);
    double textPixelSize() const { return textPixelSize_; }

    static constexpr double kFontSize = 40.0;   // the size scaling starts from
    static constexpr double kDesignSize = 46.0; // the size before the first layout

private:
    double textPixelSize_ = 0.0;
};

} // namespace Tarvo

#include "face/CalcContainer.h"

#include "engine/Settings_Vars.h"

// Stand-in until the display drawing reaches this branch: an empty strip of the right size.
void CalcContainer::DspNumber(const std::string& text) {
    (void)text;
    QImage strip(static_cast<int>(Settings_Vars::nDigitsInRange() * 100 + 80), 138,
                 QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    dspPic_ = strip;
    Display_->update();
}

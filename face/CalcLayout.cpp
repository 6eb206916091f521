#include "face/CalcContainer.h"

#include "engine/Global_Variables.h"

using Tarvo::scaledRect;

// Positions, sizes and the annunciators' text size only: visibility, enabled state,
// texts and timers stay as they are, so calling it again changes nothing.
void CalcContainer::UpdateLayout() {
    const double s = Global_Variables::scrScale;

    backFrame_->setGeometry(scaledRect({0, 0, 2400, 440}, s));
    backFrame_->repaint();
    Display_->setGeometry(scaledRect(*Display_, s));
    Display_->repaint();

    for (Tarvo::CustLabel* label : {lblUser_, lblF_, lblG_, lblAngle_, lblSequence_, lblPrgm_}) {
        label->setGeometry(scaledRect(*label, s));
        label->setTextPixelSize(Tarvo::CustLabel::kFontSize * s);
    }
    for (KbdKeyMaster* key : keys_) key->setGeometry(scaledRect(*key, s));
    for (Tarvo::KeyboardCanvas* canvas : {kbdFon_, kbdNormal_}) {
        canvas->setGeometry(scaledRect(*canvas, s));
        canvas->repaint();
    }
}

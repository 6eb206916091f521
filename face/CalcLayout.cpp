#include "face/CalcContainer.h"

#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"

using Tarvo::scaledRect;

// Positions, sizes and the annunciators' text size only: visibility, enabled state,
// texts and timers stay as they are, so calling it again changes nothing.
void CalcContainer::UpdateLayout() {
    const double s = Global_Variables::scrScale;

    backFrame_->setGeometry(scaledRect({0, 0, 2400, 440}, s));
    backFrame_->repaint();
    Display_->setGeometry(Tarvo::displayGeometry(Settings_Vars::nDigits, s));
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

void CalcContainer::refreshFrame() {
    // The digit count can change between layouts (settings, a loaded file): the display
    // follows it here, never from a paint.
    Display_->setGeometry(Tarvo::displayGeometry(Settings_Vars::nDigits, Global_Variables::scrScale));
    backFrame_->update();
}

// The settings window calls this when the digit count or the brightness changes: the
// display takes its new width before the new line is drawn into it.
void CalcContainer::RepaintBackFrame() {
    refreshFrame();
    backFrame_->repaint();
}

void CalcContainer::DspNumber(const std::string& text) { Display_->showLine(text); }

#include "face/CalcContainer.h"

#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "engine/DisplayColor.h"

// Brings everything the face shows, apart from the key presses, into line with the state.
void CalcContainer::UpdateDisplay() {
    namespace G = Global_Variables;
    if (G::bOFF) {
        kbdFon_->hide();
        for (QWidget* w : std::initializer_list<QWidget*>{lblUser_, lblF_, lblG_, lblAngle_, lblSequence_,
                                                          lblPrgm_, Display_})
            w->hide();
        G::colorDsp = Tarvo::Color{105, 115, 90};
        backFrame_->update();
        return; // keys, display line and memory view stay as they are
    }
    const std::string& last = Calculator::LastFn;
    G::colorDsp = Tarvo::displayColor(Settings_Vars::iDspBrth);
    refreshFrame();
    Display_->show();
    lblAngle_->show();
    lblSequence_->show();
    lblUser_->setVisible(Calculator::bUser);
    // Exact prefixes: "42|21" (LBL) shows neither F nor G.
    lblF_->setVisible(last == "42");
    lblG_->setVisible(last == "43");
    lblAngle_->setText(QString::fromStdString(G::angMode));
    lblSequence_->setText(QString::fromStdString(Calculator::lblSeq));
    lblPrgm_->setVisible(Calculator::bPrgMode);
    kbdFon_->setVisible(last == "42" && Settings_Vars::bHilight);
    for (KbdKeyMaster* key : keys_) key->update();
    if (!Calculator::bPrgRun) DspNumber(Calculator::dspLine); // a run keeps "  RUNNIN9  "
    if (G::bWinMem) G::objMem->UpdValues();
}

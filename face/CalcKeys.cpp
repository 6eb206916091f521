#include "face/CalcContainer.h"

// Stand-ins until the key dispatch lands in its own files: a press and a release only
// draw the key held and released; the timers have nothing to run yet.

void CalcContainer::kbdDown(int index) {
    if (KbdKeyMaster* key = Key(index)) {
        key->down = true;
        key->repaint();
    }
}

void CalcContainer::kbdUp(int index) {
    if (KbdKeyMaster* key = Key(index)) {
        key->down = false;
        key->repaint();
    }
}

void CalcContainer::RSTimer_Action() {}

void CalcContainer::PSETimer_Action() {}

#include "tape/TapeContainer.h"

TapeContainer* TapeContainer::getInstance() {
    static TapeContainer* instance = new TapeContainer();
    return instance;
}

TapeContainer::TapeContainer(QWidget* parent) : QWidget(parent) {
    setObjectName("TapeContainer");
}

void TapeContainer::PrintKey(const std::string& keyText, const std::string& displayText) {
    (void)keyText;
    (void)displayText;
}

void TapeContainer::Event_Open() {}

void TapeContainer::Event_Close() {}

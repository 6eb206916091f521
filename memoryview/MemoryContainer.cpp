#include "memoryview/MemoryContainer.h"

MemoryContainer* MemoryContainer::getInstance() {
    static MemoryContainer* instance = new MemoryContainer();
    return instance;
}

MemoryContainer::MemoryContainer(QWidget* parent) : QWidget(parent) {
    setObjectName("MemoryContainer");
}

void MemoryContainer::UpdValues() {}

void MemoryContainer::Event_Open() {}

void MemoryContainer::Event_Close() {}

void MemoryContainer::UpdLayout() {}

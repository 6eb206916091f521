#pragma once
// The memory view: program steps, stack and registers as three lists, and the
// flags as check boxes. The face refreshes it through Global_Variables::objMem
// after each display refresh; the main window embeds it, sizes it through
// UpdLayout and calls Event_Open/Event_Close.

#include "engine/Services.h"

#include <QWidget>

class MemoryContainer : public QWidget, public Tarvo::MemoryServices {
    Q_OBJECT
public:
    static MemoryContainer* getInstance();

    void UpdValues() override;
    void Event_Open();
    void Event_Close();
    void UpdLayout();

private:
    explicit MemoryContainer(QWidget* parent = nullptr);
};

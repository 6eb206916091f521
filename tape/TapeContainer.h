#pragma once
// The paper tape: a two-column list of printed key and display texts, four
// tool buttons below it, kept in "PaperData.txt" between runs. The engine
// reaches it through Global_Variables::objTape; the main window embeds it and
// calls Event_Open/Event_Close, as an embedded widget gets no such events.

#include "engine/Services.h"

#include <QWidget>

class TapeContainer : public QWidget, public Tarvo::TapeServices {
    Q_OBJECT
public:
    static TapeContainer* getInstance();

    void PrintKey(const std::string& keyText, const std::string& displayText) override;
    void Event_Open();
    void Event_Close();

private:
    explicit TapeContainer(QWidget* parent = nullptr);
};

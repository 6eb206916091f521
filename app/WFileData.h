#pragma once
// The save dialog: four boxes choose the parts of a calculator file (stack,
// registers, program, settings); Ok builds the file and asks where to save
// it. One instance at a time, not modal, deleted when closed; callers show it
// through instance() and then set the boxes with setParts.

#include "common/MemoryParts.h"

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace Tarvo {
class JsonWriter;
}

class WFileData : public QDialog {
    Q_OBJECT
public:
    // The open dialog, raised; or a new one, shown with all four boxes ticked.
    static WFileData* instance();
    // The open dialog or nullptr, without making one.
    static WFileData* current();

    // The four boxes: ticked where parts says so; what is ticked now.
    void setParts(const Tarvo::MemoryParts& parts);
    Tarvo::MemoryParts parts() const;

    QPushButton* buOk = nullptr;
    QPushButton* buCancel = nullptr;

    // Saves the ticked parts; none ticked: a plain box and the dialog stays.
    // Closes after a save or a cancelled save chooser; a failed write throws
    // and leaves the dialog open.
    void buOk_Action();
    void buCancel_Action();

    // The calculator file of the ticked parts, read from the state now.
    Tarvo::JsonWriter buildFile() const;

private:
    WFileData();

    QCheckBox* cbStk_ = nullptr;
    QCheckBox* cbRegs_ = nullptr;
    QCheckBox* cbPrgm_ = nullptr;
    QCheckBox* cbPref_ = nullptr;
};

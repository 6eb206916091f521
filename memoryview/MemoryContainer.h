#pragma once
// Its controls are made when it is first shown or looked at: most sessions never show it.
// Listing and layout live in MemoryContainer.cpp, editing in MemoryEditing.cpp.

#include "common/MemoryParts.h"
#include "engine/Services.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QTableView;

namespace Tarvo {
class MemoryListModel;

enum class MemList { Reg, Stk, Prg };
enum class MemItem { Insert, Delete, Copy, Paste, Clear, Load, Save, Reset, RollUp, RollDown };
} // namespace Tarvo

class MemoryContainer : public QWidget, public Tarvo::MemoryServices {
    Q_OBJECT
public:
    // The application's one view comes from getInstance; tests make their own.
    explicit MemoryContainer(QWidget* parent = nullptr);
    static MemoryContainer* getInstance();

    // Each look makes the controls if they are not made yet.
    QTableView* lbPrg() const { return build(), lbPrg_; }
    QTableView* lbStk() const { return build(), lbStk_; }
    QTableView* lbReg() const { return build(), lbReg_; }
    QCheckBox* cbFlag(int n) const;
    QFrame* bckPrg() const { return build(), bckPrg_; }
    QFrame* bckStkFin() const { return build(), bckStkFin_; }
    QFrame* bckReg() const { return build(), bckReg_; }

    void setVisible(bool visible) override;

    // Does nothing until Event_Open has made the rows.
    void UpdValues() override;
    // Virtual, with UpdLayout, for tests of the main window, which stand in for the view.
    virtual void Event_Open();
    void Event_Close();
    // After the main window has sized the panel.
    virtual void UpdLayout();

    // The right-aligned key-code column of a program line; any line text.
    static QString PrgmDisplay(std::int64_t line);

    // The selected row of the register or stack list, -1 for none.
    int SelectedRow(Tarvo::MemList list) const;
    // row -1: a press below the last row.
    void lbReg_CellClick(int row);
    void lbStk_CellClick(int row);
    void lbPrg_CellClick(int row);
    // False, with no closing step, when the item changed nothing (a refused paste).
    bool RunItem(Tarvo::MemList list, Tarvo::MemItem item, int row);
    void cbFlag_Action(int n, bool ticked);

signals:
    void viewTickChanged(bool ticked);
    void keyInputFocusRequested();
    void loadFileRequested();
    void saveFileRequested(const Tarvo::MemoryParts& parts);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build() const;
    void makeControls();
    // The rows and colours Event_Open sets.
    void fillRows();
    void makeLists();
    void makeFlags();
    void updProgramRows();
    void listClick(Tarvo::MemList list, int row);
    std::optional<Tarvo::MemItem> popUpMenu(Tarvo::MemList list, int row);
    double* valueAt(Tarvo::MemList list, int row) const;

    QFrame* bckPrg_ = nullptr;
    QFrame* bckStkFin_ = nullptr;
    QFrame* bckReg_ = nullptr;
    QLabel* stxPrgMem_ = nullptr;
    QLabel* stxStack_ = nullptr;
    QLabel* stxStoRegs_ = nullptr;
    QTableView* lbPrg_ = nullptr;
    QTableView* lbStk_ = nullptr;
    QTableView* lbReg_ = nullptr;
    Tarvo::MemoryListModel* prgModel_ = nullptr;
    Tarvo::MemoryListModel* stkModel_ = nullptr;
    Tarvo::MemoryListModel* regModel_ = nullptr;
    std::array<QCheckBox*, 10> cbFlag_{};
    bool built_ = false;
    bool opened_ = false; // Event_Open ran: the rows are filled when built
};

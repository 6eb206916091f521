// The memory view's editing: row clicks, the three context menus, their
// actions and the flag boxes.
#include "memoryview/MemoryContainer.h"

#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/ProgramMemory.h"
#include "common/FaceAccess.h"
#include "common/PasteReader.h"
#include "memoryview/MemoryList.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QTableView>

#include <algorithm>
#include <span>

namespace {

using Tarvo::MemItem;
using Tarvo::MemList;

// One entry of a context menu; item matters only when text is not "-".
struct MenuRow {
    const char* text; // "-" for a separator
    MemItem item;
    bool lineItem = false; // program menu: only for lines 1 to 999
};

// clang-format off
constexpr MenuRow kRegMenu[] = {
    {"Insert", MemItem::Insert}, {"Delete", MemItem::Delete}, {"-", {}},
    {"Copy", MemItem::Copy},     {"Paste", MemItem::Paste},   {"Clear", MemItem::Clear},
    {"-", {}},                   {"Load File...", MemItem::Load}, {"Save File...", MemItem::Save},
    {"-", {}},                   {"Reset Registers", MemItem::Reset},
};
constexpr MenuRow kStkMenu[] = {
    {"Copy", MemItem::Copy},     {"Paste", MemItem::Paste},   {"Clear", MemItem::Clear},
    {"-", {}},                   {"\u2191Roll Up", MemItem::RollUp}, {"\u2193Roll Down", MemItem::RollDown},
    {"-", {}},                   {"Load File...", MemItem::Load}, {"Save File...", MemItem::Save},
    {"-", {}},                   {"Reset Stack", MemItem::Reset},
};
// The separator is a lineItem too, so outside the program lines the menu is just Load, Save, a
// separator and Reset Program.
constexpr MenuRow kPrgMenu[] = {
    {"Load File...", MemItem::Load},      {"Save File...", MemItem::Save},         {"-", {}},
    {"Insert Line", MemItem::Insert, true}, {"Delete Line", MemItem::Delete, true}, {"Clear Line", MemItem::Clear, true},
    {"-", {}, true},                      {"Reset Program", MemItem::Reset},
};
// clang-format on

std::span<const MenuRow> menuOf(MemList list) {
    switch (list) {
    case MemList::Reg: return kRegMenu;
    case MemList::Stk: return kStkMenu;
    default: return kPrgMenu;
    }
}

// Row 0, the logic-mode line, is no program line here.
bool isProgramLine(int row) { return row >= 1 && row <= Tarvo::kLastLine; }

// r is in range when RunItem calls this, since valueAt checked it.
void registerItem(MemItem item, int r) {
    auto& reg = Calculator::StoReg;
    const auto at = reg.begin() + r;
    switch (item) {
    case MemItem::Insert:
        // Insert shifts registers r onward down one, losing the last, and writes X (Stk[1]) into
        // r; for example, inserting at 2 moves the old register 2 to 3.
        std::move_backward(at, reg.end() - 1, reg.end());
        *at = Calculator::Stk[1];
        break;
    case MemItem::Delete:
        // Delete shifts the registers after r up one and zeroes the last.
        std::move(at + 1, reg.end(), at);
        reg.back() = 0.0;
        break;
    case MemItem::Reset: reg.fill(0.0); break;
    // Copy, Paste, Clear, Load and Save are handled in RunItem.
    default: break;
    }
}

void stackItem(MemItem item) {
    auto& s = Calculator::Stk; // 1 X, 2 Y, 3 Z, 4 T
    // Rotates X to T and leaves Stk[0] alone: roll up puts the old T in X and moves the others up
    // one; roll down puts the old Y in X and the old X in T.
    if (item == MemItem::RollUp) std::rotate(s.begin() + 1, s.begin() + 4, s.end());
    if (item == MemItem::RollDown) std::rotate(s.begin() + 1, s.begin() + 2, s.end());
    if (item == MemItem::RollUp || item == MemItem::RollDown) Calculator::bLift = true;
    // Reset zeroes every element, index 0 included.
    if (item == MemItem::Reset) s.fill(0.0);
}

void programItem(MemItem item, int row) {
    auto& lines = Calculator::PrgLst;
    if (item == MemItem::Reset) {
        for (auto& line : lines) line.clear();
        Calculator::PrgLinesChanged();
        Calculator::prgLine = 0;
        return;
    }
    const auto at = lines.begin() + row;
    if (item == MemItem::Insert) {
        // Insert empties the line at row and pushes the later lines down one; the last line's step
        // is lost.
        std::move_backward(at, lines.end() - 1, lines.end());
        at->clear();
    } else if (item == MemItem::Delete) {
        // Delete pulls the later lines up one and empties the last.
        std::move(at + 1, lines.end(), at);
        lines.back().clear();
    } else if (item == MemItem::Clear) {
        at->clear();
    }
    Calculator::PrgLinesChanged();
}

} // namespace

// The program list has no picked row; its highlight is prgLine.
int MemoryContainer::SelectedRow(MemList list) const {
    build();
    if (list == MemList::Reg) return regModel_->selected;
    if (list == MemList::Stk) return stkModel_->selected;
    return -1;
}

// Stack row r maps to Stk[4 - r], for example row 3 (X) to Stk[1]; the program list always gives
// nullptr.
double* MemoryContainer::valueAt(MemList list, int row) const {
    if (list == MemList::Reg && row >= 0 && row < Calculator::kRegisterCount)
        return &Calculator::StoReg[static_cast<std::size_t>(row)];
    if (list == MemList::Stk && row >= 0 && row < Calculator::kStackSize)
        return &Calculator::Stk[static_cast<std::size_t>(4 - row)];
    return nullptr;
}

void MemoryContainer::lbReg_CellClick(int row) { listClick(MemList::Reg, row); }
void MemoryContainer::lbStk_CellClick(int row) { listClick(MemList::Stk, row); }

// A click on the selected row only deselects it.
void MemoryContainer::listClick(MemList list, int row) {
    build();
    // A press below the last row (row -1) is ignored.
    if (valueAt(list, row) == nullptr) return;
    Tarvo::MemoryListModel* model = list == MemList::Reg ? regModel_ : stkModel_;
    // For example, with row 2 selected, a click on 2 deselects and opens no menu, while a click on
    // 5 selects it and opens the menu.
    model->selected = row == model->selected ? -1 : row;
    (list == MemList::Reg ? lbReg_ : lbStk_)->viewport()->update();
    if (model->selected < 0) return;
    emit keyInputFocusRequested();
    if (const auto item = popUpMenu(list, row)) RunItem(list, *item, row);
}

void MemoryContainer::lbPrg_CellClick(int row) {
    build();
    // A click on the current line changes nothing and opens no menu.
    if (row < 0 || row > Tarvo::kLastLine || row == Calculator::prgLine) return;
    Calculator::prgLine = row;
    // In program mode the calculator's display also moves to the new line.
    if (Calculator::bPrgMode) {
        Calculator::DisplayPrg();
        Tarvo::faceAccess().ShowDisplayLine(Calculator::dspLine);
    }
    Calculator::EndOfEditing();
    Global_Variables::objCalc->UpdateDisplay();
    lbPrg_->viewport()->update();
    emit keyInputFocusRequested();
    // The run timer may move the line while the menu is open: act on the row clicked.
    if (const auto item = popUpMenu(MemList::Prg, row)) RunItem(MemList::Prg, *item, row);
}

std::optional<MemItem> MemoryContainer::popUpMenu(MemList list, int row) {
    QMenu menu(this);
    menu.setObjectName("MemoryMenu");
    // Rows marked lineItem are skipped outside the program lines; the register and stack menus
    // mark none.
    for (const MenuRow& r : menuOf(list)) {
        if (r.lineItem && !isProgramLine(row)) continue;
        if (QString(r.text) == "-") {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromUtf8(r.text));
        // The action's data carries the item as an int, read back after exec.
        action->setData(static_cast<int>(r.item));
    }
    const QAction* chosen = menu.exec(QCursor::pos());
    // Closing the menu without a choice gives nullopt.
    if (chosen == nullptr) return std::nullopt;
    return static_cast<MemItem>(chosen->data().toInt());
}

bool MemoryContainer::RunItem(MemList list, MemItem item, int row) {
    build();
    double* value = valueAt(list, row);
    const bool lineItem = item == MemItem::Insert || item == MemItem::Delete || item == MemItem::Clear;
    // On the program list only line items need a program line, and value is nullptr and unused
    // there; on the other lists every item needs a row that valueAt resolves.
    if (list == MemList::Prg ? lineItem && !isProgramLine(row) : value == nullptr) return false;
    switch (item) {
    case MemItem::Copy:
        // The shortest form that reads back the same value, for example 0.1 as "0.1".
        QGuiApplication::clipboard()->setText(QString::number(*value, 'g', QLocale::FloatingPointShortest));
        break;
    case MemItem::Paste:
        if (const std::optional<double> pasted =
                Tarvo::readPastedNumber(QGuiApplication::clipboard()->text())) {
            *value = *pasted;
            break;
        }
        Global_Methods::PlaySound(Global_Methods::Sound::Error); // refused as Edit > Paste refuses it
        return false;
    case MemItem::Load: emit loadFileRequested(); break;
    case MemItem::Save:
        emit saveFileRequested({list == MemList::Stk, list == MemList::Reg, list == MemList::Prg, false});
        break;
    default:
        // Clear on the program list empties the line through programItem; on the other lists it
        // zeroes the one value.
        if (list == MemList::Prg) programItem(item, row);
        else if (item == MemItem::Clear) *value = 0.0;
        else if (list == MemList::Stk) stackItem(item);
        else registerItem(item, row);
        break;
    }
    // Every item that passed the checks ends editing and refreshes the display, Copy, Load and
    // Save included.
    Calculator::EndOfEditing();
    Global_Variables::objCalc->UpdateDisplay();
    return true;
}

void MemoryContainer::cbFlag_Action(int n, bool ticked) {
    build();
    // An index out of range is ignored; the box already shows the tick the user gave.
    if (n >= 0 && n < Calculator::kFlagCount) Calculator::bFlag[static_cast<std::size_t>(n)] = ticked;
}

/*
 * Tests for MemoryContainer, the panel that lists program lines, stack and registers in three
 * table views with ten flag boxes, and runs the items of their pop-up menus on the Calculator
 * state. MemoryGui builds a fresh container for each test and points Global_Variables::objMem at
 * it; open() runs Event_Open and clears fake.log so that faceUpdates() and sounds() count only
 * what follows. Items are run directly through RunItem or through real clicks, with MenuPick
 * choosing in the pop-up that opens. The default locale is changed by some tests and reset in
 * TearDown.
 */
#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "common/Colors.h"
#include "memoryview/MemoryContainer.h"
#include "tests/gui/PanelTestSupport.h"
#include "tests/support/Keys.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <memory>

namespace {

using Tarvo::MemItem;
using Tarvo::MemList;
namespace C = Calculator;

class MemoryGui : public TarvoTest::PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        Global_Variables::objMem = nullptr;
        view = std::make_unique<MemoryContainer>();
        Global_Variables::objMem = view.get();
        Global_Variables::bWinMem = true;
    }
    void TearDown() override {
        view.reset();
        // Paste and copy tests set other default locales; the C locale is restored for later
        // tests.
        QLocale::setDefault(QLocale::c());
        PanelTest::TearDown();
    }
    void open() {
        view->Event_Open();
        // Drops what opening logged, so counts start from zero.
        fake.log.clear();
    }
    static QString cell(QTableView* list, int row, int column) {
        return list->model()->index(row, column).data().toString();
    }
    QRect geometryOf(const char* name) const { return view->findChild<QWidget*>(name)->geometry(); }

    std::unique_ptr<MemoryContainer> view;
};

TEST_F(MemoryGui, rows_show_the_state_after_one_scripted_refresh) {
    Settings_Vars::fixMode = "SCI";
    Settings_Vars::nDecs = 2;
    C::Stk = {2.0, 1234.5, -0.5, 0.0, 1e10};
    C::bLift = false;
    C::StoReg[0] = 3.0;
    C::StoReg[19] = -7.0;
    C::StoReg[20] = -12.345678;
    C::bFlag[3] = true;
    C::PrgLst[0] = "42|26";
    const char* steps[] = {"36", "7", "44|3", "44|25", "42|21|11", "45|40|1", "42|21|11|5"};
    for (int k = 1; k <= 7; ++k) C::PrgLst[static_cast<std::size_t>(k)] = steps[k - 1];
    open();

    const struct {
        int row;
        const char* label;
        double value;
    } stack[] = {{0, "T", 1e10}, {1, "Z", 0.0}, {2, "Y", -0.5}, {3, "X", 1234.5}, {4, "Lst", 2.0}};
    for (const auto& s : stack) {
        EXPECT_EQ(cell(view->lbStk(), s.row, 0), s.label);
        EXPECT_EQ(cell(view->lbStk(), s.row, 1).toStdString(), Global_Methods::Display(s.value));
    }
    EXPECT_EQ(cell(view->lbStk(), 1, 1), "+0.00E+00") << "zero in SCI";
    EXPECT_EQ(cell(view->lbReg(), 0, 0), "0");
    EXPECT_EQ(cell(view->lbReg(), 19, 0), "19");
    EXPECT_EQ(cell(view->lbReg(), 19, 1).toStdString(), Global_Methods::Display(-7.0));
    // Register 20 is labelled "[ I ]" and shown with five decimals, not in the SCI form the other
    // rows use.
    EXPECT_EQ(cell(view->lbReg(), 20, 0), "[ I ]");
    EXPECT_EQ(cell(view->lbReg(), 20, 1), "-12.34568");
    EXPECT_EQ(view->lbReg()->model()->rowCount(), 21);
    EXPECT_EQ(view->lbPrg()->model()->rowCount(), 1000);
    for (int n = 0; n < 10; ++n) EXPECT_EQ(view->cbFlag(n)->isChecked(), n == 3) << n;

    EXPECT_EQ(cell(view->lbPrg(), 0, 0), QString::fromUtf8("Logic Mode \u2192"));
    EXPECT_EQ(cell(view->lbPrg(), 0, 1), "ALG");
    const char* column1[] = {"001-      36", "002-       7", "003-    44 3", "004-   44 25",
                             "005-42,21,11", "006-45,40, 1", "007-",         "008-"};
    for (int k = 1; k <= 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(cell(view->lbPrg(), k, 1), column1[k - 1]);
        EXPECT_EQ(cell(view->lbPrg(), k, 0).toStdString(),
                  C::CodeToKeySeq(C::PrgLst[static_cast<std::size_t>(k)]));
    }
    EXPECT_EQ(cell(view->lbPrg(), 8, 0), "");
    EXPECT_EQ(cell(view->lbPrg(), 999, 1), "999-");

    C::StoReg[20] = 0.0;
    C::bLift = true;
    C::PrgLst[0] = "36";
    view->UpdValues();
    EXPECT_EQ(cell(view->lbReg(), 20, 1), "+0.00000");
    // With bLift set, the X label gains an up arrow.
    EXPECT_EQ(cell(view->lbStk(), 3, 0), QString::fromUtf8("X\u2191"));
    EXPECT_EQ(cell(view->lbPrg(), 0, 1), "RPN");
}

TEST_F(MemoryGui, refresh_before_the_rows_exist_writes_nothing) {
    C::Stk[1] = 5.0;
    view->UpdValues();
    EXPECT_EQ(view->lbPrg()->model()->rowCount(), 0);
    EXPECT_EQ(view->lbReg()->model()->rowCount(), 0);
    // Before Event_Open the program and register tables have no rows; the X row keeps its initial
    // text though Stk[1] is 5.
    EXPECT_EQ(cell(view->lbStk(), 3, 1), "+8,888,888,888,888.000");
}

// One part is right-aligned in 8 characters; two parts are joined by a space; three by commas, a
// single-digit later part padded to two; four give nothing. A ten-character step gets six spaces
// in front.
TEST(MemoryView, PrgmDisplay_lays_out_the_code_column) {
    struct Row {
        const char* step;
        const char* column;
    };
    // clang-format off
    const Row table[] = {
        {"", ""},           {"36", "      36"},  {"7", "       7"},       {"44|3", "    44 3"},
        {"44|25", "   44 25"}, {"4|5", "    4 5"}, {"42|21|11", "42,21,11"}, {"45|40|1", "45,40, 1"},
        {"1|2|3", "1, 2, 3"}, {"42|21|11|5", ""},  {"|", "    "},           {"||", ",,"},
        {"abcdefghij", "      abcdefghij"},
    };
    // clang-format on
    TarvoTest::RestoreProcessStart();
    // RestoreProcessStart before and after keeps these PrgLst writes from reaching other tests.
    for (const Row& r : table) {
        SCOPED_TRACE(r.step);
        C::PrgLst[12] = r.step;
        EXPECT_EQ(MemoryContainer::PrgmDisplay(12), r.column);
    }
    C::PrgLst[0] = "36";
    for (std::int64_t outside : std::initializer_list<std::int64_t>{-1, 1000, INT64_MIN, INT64_MAX})
        EXPECT_EQ(MemoryContainer::PrgmDisplay(outside), "      36") << outside;
    TarvoTest::RestoreProcessStart();
}

TEST_F(MemoryGui, layout_follows_the_width) {
    struct Row {
        int width;
        std::vector<std::pair<const char*, QRect>> rects;
        int leftFlags;
        int rightFlags;
    };
    // clang-format off
    const Row table[] = {
        {850,
         {{"bckPrg", {0, 0, 290, 300}},   {"bckStkFin", {290, 0, 270, 300}}, {"bckReg", {560, 0, 290, 300}},
          {"stxPrgMem", {10, 0, 270, 20}}, {"lbPrg", {10, 20, 270, 270}},     {"stxStack", {300, 0, 250, 20}},
          {"lbStk", {300, 20, 250, 125}},  {"stxStoRegs", {570, 0, 270, 20}}, {"lbReg", {570, 20, 270, 270}}},
         345, 450},
        {600,
         {{"bckPrg", {0, 0, 204, 300}},   {"bckStkFin", {204, 0, 192, 300}}, {"bckReg", {396, 0, 204, 300}},
          {"stxPrgMem", {10, 0, 184, 20}}, {"lbPrg", {10, 20, 184, 270}},     {"stxStack", {214, 0, 172, 20}},
          {"lbStk", {214, 20, 172, 125}},  {"stxStoRegs", {406, 0, 184, 20}}, {"lbReg", {406, 20, 184, 270}}},
         220, 325},
    };
    // clang-format on
    for (const Row& r : table) {
        SCOPED_TRACE(r.width);
        view->resize(r.width, 300);
        view->UpdLayout();
        for (const auto& [name, rect] : r.rects) EXPECT_EQ(geometryOf(name), rect) << name;
        for (int n = 0; n < 10; ++n)
            EXPECT_EQ(view->cbFlag(n)->geometry(),
                      QRect(n < 5 ? r.leftFlags : r.rightFlags, 160 + 25 * (n % 5), 60, 25))
                << n;
    }
}

// expect runs after the item, checking what that row and item must have changed.
struct ItemCase {
    const char* name;
    MemList list;
    MemItem item;
    int row;
    bool acts;
    std::function<void()> expect;
};

// Each register holds its index plus one, so reg(i) == i + 1; the stack is Lst 5, X 1, Y 2, Z 3, T
// 4; each program line holds its own number.
void fillState() {
    for (int i = 0; i < C::kRegisterCount; ++i) C::StoReg[static_cast<std::size_t>(i)] = i + 1;
    C::Stk = {5.0, 1.0, 2.0, 3.0, 4.0};
    for (int k = 0; k < C::kProgramLines; ++k) C::PrgLst[static_cast<std::size_t>(k)] = std::to_string(k);
    C::prgLine = 7;
}

double reg(int i) { return C::StoReg[static_cast<std::size_t>(i)]; }
const std::string& line(int k) { return C::PrgLst[static_cast<std::size_t>(k)]; }

TEST_F(MemoryGui, each_item_on_each_row_changes_the_state_as_chosen) {
    // clang-format off
    const ItemCase table[] = {
        {"insert_on_R0_shifts_all_up_and_loses_I", MemList::Reg, MemItem::Insert, 0, true,
         [] { EXPECT_EQ(reg(0), 1.0); EXPECT_EQ(reg(1), 1.0); EXPECT_EQ(reg(2), 2.0); EXPECT_EQ(reg(20), 20.0); }},
        {"insert_on_I_only_stores_X", MemList::Reg, MemItem::Insert, 20, true,
         [] { EXPECT_EQ(reg(19), 20.0); EXPECT_EQ(reg(20), 1.0); }},
        {"delete_on_R0_shifts_down_and_clears_I", MemList::Reg, MemItem::Delete, 0, true,
         [] { EXPECT_EQ(reg(0), 2.0); EXPECT_EQ(reg(19), 21.0); EXPECT_EQ(reg(20), 0.0); }},
        {"delete_on_I_only_clears_I", MemList::Reg, MemItem::Delete, 20, true,
         [] { EXPECT_EQ(reg(19), 20.0); EXPECT_EQ(reg(20), 0.0); }},
        {"clear_one_register", MemList::Reg, MemItem::Clear, 5, true,
         [] { EXPECT_EQ(reg(5), 0.0); EXPECT_EQ(reg(4), 5.0); EXPECT_EQ(reg(6), 7.0); }},
        {"reset_registers_clears_I_too", MemList::Reg, MemItem::Reset, 3, true,
         [] { for (double v : C::StoReg) EXPECT_EQ(v, 0.0); }},
        {"no_register_row_does_nothing", MemList::Reg, MemItem::Clear, -1, false,
         [] { EXPECT_EQ(reg(0), 1.0); }},
        {"roll_up", MemList::Stk, MemItem::RollUp, 0, true,
         [] { EXPECT_EQ(C::Stk, (std::array<double, 5>{5, 4, 1, 2, 3})); }},
        {"roll_down", MemList::Stk, MemItem::RollDown, 4, true,
         [] { EXPECT_EQ(C::Stk, (std::array<double, 5>{5, 2, 3, 4, 1})); }},
        {"clear_T_row", MemList::Stk, MemItem::Clear, 0, true,
         [] { EXPECT_EQ(C::Stk, (std::array<double, 5>{5, 1, 2, 3, 0})); }},
        {"clear_LAST_X_row", MemList::Stk, MemItem::Clear, 4, true,
         [] { EXPECT_EQ(C::Stk, (std::array<double, 5>{0, 1, 2, 3, 4})); }},
        {"reset_stack_clears_LAST_X", MemList::Stk, MemItem::Reset, 2, true,
         [] { EXPECT_EQ(C::Stk, (std::array<double, 5>{})); }},
        {"no_stack_row_does_nothing", MemList::Stk, MemItem::RollUp, 5, false,
         [] { EXPECT_EQ(C::Stk[1], 1.0); }},
        {"insert_line", MemList::Prg, MemItem::Insert, 5, true,
         [] { EXPECT_EQ(line(4), "4"); EXPECT_EQ(line(5), ""); EXPECT_EQ(line(6), "5"); EXPECT_EQ(line(999), "998"); }},
        {"insert_line_999_only_empties_it", MemList::Prg, MemItem::Insert, 999, true,
         [] { EXPECT_EQ(line(998), "998"); EXPECT_EQ(line(999), ""); }},
        {"delete_line", MemList::Prg, MemItem::Delete, 5, true,
         [] { EXPECT_EQ(line(5), "6"); EXPECT_EQ(line(998), "999"); EXPECT_EQ(line(999), ""); }},
        {"delete_line_999_only_empties_it", MemList::Prg, MemItem::Delete, 999, true,
         [] { EXPECT_EQ(line(998), "998"); EXPECT_EQ(line(999), ""); }},
        {"clear_line", MemList::Prg, MemItem::Clear, 7, true,
         [] { EXPECT_EQ(line(6), "6"); EXPECT_EQ(line(7), ""); EXPECT_EQ(line(8), "8"); }},
        {"reset_program_empties_line_0", MemList::Prg, MemItem::Reset, 0, true,
         [] { for (const auto& l : C::PrgLst) EXPECT_EQ(l, ""); EXPECT_EQ(C::prgLine, 0); }},
        {"line_items_refused_on_row_0", MemList::Prg, MemItem::Clear, 0, false,
         [] { EXPECT_EQ(line(0), "0"); }},
        {"line_items_refused_past_999", MemList::Prg, MemItem::Delete, 1000, false,
         [] { EXPECT_EQ(line(999), "999"); }},
    };
    // clang-format on
    open();
    for (const ItemCase& c : table) {
        SCOPED_TRACE(c.name);
        // Typing a digit starts entry, so bEdit is set; an item that acts ends entry and sets
        // bLift with one face update, while a refused one leaves entry on and draws nothing.
        TarvoTest::Type("8");
        fillState();
        fake.log.clear();
        EXPECT_EQ(view->RunItem(c.list, c.item, c.row), c.acts);
        if (c.acts) {
            EXPECT_FALSE(C::bEdit);
            EXPECT_TRUE(C::bLift);
            EXPECT_EQ(faceUpdates(), 1u);
        } else {
            EXPECT_TRUE(C::bEdit);
            EXPECT_EQ(faceUpdates(), 0u);
        }
        c.expect();
    }
}

// Picks the item whose text starts with `text` in the menu that pops up next,
// or dismisses it when text is empty; records the items it saw.
struct MenuPick {
    explicit MenuPick(QString text) : text_(std::move(text)) {
        // The zero-delay timer fires at the next event-loop pass, which is the pop-up's own loop
        // once the click has opened the menu; with no pop-up then, pick() does nothing.
        QTimer::singleShot(0, [this] { pick(); });
    }
    void pick() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (QAction* a : menu->actions()) seen.push_back(a->isSeparator() ? QString("-") : a->text());
        if (text_.isEmpty()) {
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        for (QAction* a : menu->actions()) {
            if (!a->isSeparator() && a->text().startsWith(text_)) {
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        // No item matched: the menu is closed without choosing.
        menu->close();
    }
    QString text_;
    std::vector<QString> seen;
};

class MemoryClicks : public MemoryGui {
protected:
    void SetUp() override {
        MemoryGui::SetUp();
        open();
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void click(QTableView* list, int row) {
        const QRect r = list->visualRect(list->model()->index(row, 1));
        // A row past the model has an invalid rectangle, so the press lands at 5, 265, below the
        // rows.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.isValid() ? r.center() : QPoint(5, 265));
    }
};

TEST_F(MemoryClicks, a_register_row_click_runs_the_chosen_item_from_the_real_menu) {
    QSignalSpy focus(view.get(), &MemoryContainer::keyInputFocusRequested);
    C::Stk[1] = 42.0;
    MenuPick pick("Insert");
    click(view->lbReg(), 2);
    EXPECT_EQ(view->SelectedRow(MemList::Reg), 2);
    EXPECT_EQ(focus.size(), 1);
    EXPECT_EQ(reg(2), 42.0);
    EXPECT_EQ(faceUpdates(), 1u);
    // Insert on R2 stores X, 42, there, asks once for the key field's focus and draws the face
    // once.
    EXPECT_EQ(pick.seen, (std::vector<QString>{"Insert", "Delete", "-", "Copy", "Paste", "Clear", "-",
                                               "Load File...", "Save File...", "-", "Reset Registers"}));
    fake.log.clear();
    // Clicking the selected row clears the selection instead of opening the menu, with no focus
    // request.
    click(view->lbReg(), 2); // the selected row: no menu, nothing else
    EXPECT_EQ(view->SelectedRow(MemList::Reg), -1);
    EXPECT_EQ(faceUpdates(), 0u);
    EXPECT_EQ(focus.size(), 1);
}

TEST_F(MemoryClicks, a_stack_row_click_offers_the_rolls_and_a_dismissal_changes_nothing) {
    C::Stk = {5, 1, 2, 3, 4};
    {
        // Roll down on stack row 3 takes X, 1, round to T: {5, 1, 2, 3, 4} becomes {5, 2, 3, 4,
        // 1}.
        MenuPick pick(QString::fromUtf8("\u2193Roll"));
        click(view->lbStk(), 3);
        EXPECT_EQ(C::Stk, (std::array<double, 5>{5, 2, 3, 4, 1}));
        EXPECT_EQ(pick.seen.size(), 11u);
    }
    {
        TarvoTest::Type("7");
        fake.log.clear();
        // Dismissing the menu keeps row 0 selected and leaves entry and the face untouched.
        MenuPick dismiss("");
        click(view->lbStk(), 0);
        EXPECT_EQ(dismiss.seen.size(), 11u);
        EXPECT_EQ(view->SelectedRow(MemList::Stk), 0);
        EXPECT_TRUE(C::bEdit);
        EXPECT_EQ(faceUpdates(), 0u);
    }
}

TEST_F(MemoryClicks, a_program_row_click_makes_it_current_before_the_menu) {
    QSignalSpy saves(view.get(), &MemoryContainer::saveFileRequested);
    C::prgLine = 3;
    C::PrgLst[5] = "36";
    MenuPick pick("Save");
    click(view->lbPrg(), 5);
    EXPECT_EQ(C::prgLine, 5);
    // The clicked line becomes current before the menu opens, so the face is drawn once then and
    // once after Save.
    EXPECT_EQ(faceUpdates(), 2u) << "one refresh before the menu, one after the item";
    ASSERT_EQ(saves.size(), 1);
    // Saving from the program list presets only the third member of MemoryParts; registers preset
    // the second and the stack the first.
    EXPECT_EQ(saves.at(0).at(0).value<Tarvo::MemoryParts>(), (Tarvo::MemoryParts{false, false, true, false}));
    EXPECT_EQ(pick.seen, (std::vector<QString>{"Load File...", "Save File...", "-", "Insert Line",
                                               "Delete Line", "Clear Line", "-", "Reset Program"}));
    fake.log.clear();
    click(view->lbPrg(), 5); // the current line: nothing at all
    EXPECT_EQ(faceUpdates(), 0u);
}

TEST_F(MemoryClicks, in_program_mode_the_clicked_line_is_drawn_before_the_menu) {
    C::bPrgMode = true;
    C::prgLine = 1;
    C::PrgLst[4] = "44|3";
    MenuPick dismiss("");
    click(view->lbPrg(), 4);
    EXPECT_EQ(C::prgLine, 4);
    // In program mode the face draws the new line and updates before the menu is shown; that line
    // starts " 004-".
    const std::vector<std::string> before_menu = {"draw " + C::dspLine, "update"};
    EXPECT_EQ(fake.log, before_menu);
    EXPECT_EQ(C::dspLine.substr(0, 5), " 004-");
}

TEST_F(MemoryClicks, row_0_menu_has_no_line_items_and_a_press_below_the_rows_does_nothing) {
    // With prgLine at -1 row 0 is not yet current, so the click makes it current and the menu
    // opens.
    C::prgLine = -1; // as at process start
    MenuPick pick("Reset");
    click(view->lbPrg(), 0);
    // Row 0 offers no line items; Reset Program sets prgLine to 0.
    EXPECT_EQ(pick.seen, (std::vector<QString>{"Load File...", "Save File...", "-", "Reset Program"}));
    EXPECT_EQ(C::prgLine, 0);
    fake.log.clear();
    click(view->lbStk(), 7); // below the five stack rows
    EXPECT_EQ(view->SelectedRow(MemList::Stk), -1);
    EXPECT_EQ(faceUpdates(), 0u);
}

TEST_F(MemoryClicks, load_runs_the_closing_step_whatever_the_loader_did) {
    QSignalSpy loads(view.get(), &MemoryContainer::loadFileRequested);
    TarvoTest::Type("9");
    fake.log.clear();
    MenuPick pick("Load");
    click(view->lbReg(), 0);
    // Nothing answers loadFileRequested here, yet entry still ends and the face is drawn once.
    EXPECT_EQ(loads.size(), 1);
    EXPECT_FALSE(C::bEdit);
    EXPECT_EQ(faceUpdates(), 1u);
}

TEST_F(MemoryClicks, the_wheel_scrolls_program_and_registers_but_not_the_stack) {
    auto wheel = [](QTableView* list) {
        const int before = list->rowAt(0);
        // A delta of -120 is one wheel notch downwards; the return value is how many rows the top
        // row moved.
        QWheelEvent e(QPointF(20, 20), list->viewport()->mapToGlobal(QPointF(20, 20)), {}, QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list->viewport(), &e);
        return list->rowAt(0) - before;
    };
    EXPECT_GT(wheel(view->lbPrg()), 0);
    EXPECT_GT(wheel(view->lbReg()), 0);
    EXPECT_EQ(wheel(view->lbStk()), 0);
}

TEST_F(MemoryClicks, a_flag_box_writes_only_its_flag) {
    TarvoTest::Type("4");
    fake.log.clear();
    QTest::mouseClick(view->cbFlag(3), Qt::LeftButton);
    EXPECT_TRUE(C::bFlag[3]);
    // Only flag 3 changes, entry stays on and the face is not drawn.
    for (int n = 0; n < 10; ++n) EXPECT_EQ(C::bFlag[static_cast<std::size_t>(n)], n == 3);
    EXPECT_TRUE(C::bEdit);
    EXPECT_TRUE(fake.log.empty());
    // Typed keys, the space that speaks X among them, stay with the calculator's key field.
    for (QWidget* w : view->findChildren<QWidget*>())
        EXPECT_EQ(w->focusPolicy(), Qt::NoFocus) << w->objectName().toStdString();
    // A second click clears the flag again.
    QTest::mouseClick(view->cbFlag(3), Qt::LeftButton);
    EXPECT_FALSE(C::bFlag[3]);
}

TEST_F(MemoryGui, program_highlight_follows_the_current_line_only_inside_the_list) {
    open();
    view->resize(850, 300);
    view->UpdLayout();
    auto rowColour = [this](int row) {
        QTableView* list = view->lbPrg();
        const QRect r = list->visualRect(list->model()->index(row, 1));
        // Sampled 3 pixels inside the code cell's right edge, halfway down.
        return list->viewport()->grab().toImage().pixelColor(r.right() - 3, r.center().y());
    };
    const QColor blue(0, 0, 200), dsp(210, 230, 180);
    const struct {
        std::int64_t line;
        QColor row0, row1;
    } table[] = {{-1, dsp, dsp}, {0, blue, dsp}, {1, dsp, blue}, {1000, dsp, dsp}, {INT64_MIN, dsp, dsp}};
    for (const auto& c : table) {
        SCOPED_TRACE(c.line);
        C::prgLine = c.line;
        EXPECT_EQ(rowColour(0), c.row0);
        EXPECT_EQ(rowColour(1), c.row1);
    }
    // Row 999 must be scrolled into view before it can be sampled.
    view->lbPrg()->scrollToBottom();
    C::prgLine = 1000;
    EXPECT_EQ(rowColour(999), dsp);
    C::prgLine = 999;
    EXPECT_EQ(rowColour(999), blue);
}

TEST_F(MemoryGui, paste_reads_numbers_and_refuses_the_rest_without_changes) {
    struct Row {
        const char* locale;
        const char* text;
        std::optional<double> stored;
    };
    // Numbers are read in the default locale, so "1,5" gives 1.5 under de_DE; text, an empty
    // string, inf and an overflow such as 1e400 are refused.
    const Row table[] = {
        {"C", "2.5", 2.5},       {"de_DE", "1,5", 1.5},      {"C", "abc", std::nullopt},
        {"C", "", std::nullopt}, {"C", "inf", std::nullopt}, {"C", "1e400", std::nullopt},
    };
    open();
    for (const Row& r : table) {
        SCOPED_TRACE(std::string(r.locale) + " '" + r.text + "'");
        QLocale::setDefault(QLocale(QString::fromLatin1(r.locale)));
        TarvoTest::Type("6");
        C::StoReg[4] = 9.0;
        C::Stk[1] = 6.0;
        fake.log.clear();
        QApplication::clipboard()->setText(QString::fromUtf8(r.text));
        EXPECT_EQ(view->RunItem(MemList::Reg, MemItem::Paste, 4), r.stored.has_value());
        EXPECT_EQ(view->RunItem(MemList::Stk, MemItem::Paste, 3), r.stored.has_value());
        EXPECT_EQ(reg(4), r.stored.value_or(9.0));
        EXPECT_EQ(C::Stk[1], r.stored.value_or(6.0));
        EXPECT_EQ(C::bEdit, !r.stored);
        // Each accepted paste ends entry and draws the face once, two in all; each refused one
        // sounds Error.wav and changes nothing.
        EXPECT_EQ(faceUpdates(), r.stored ? 2u : 0u);
        EXPECT_EQ(sounds(), r.stored ? std::vector<std::string>{} : std::vector<std::string>(2, "Error.wav"));
    }
}

TEST_F(MemoryGui, copy_then_paste_gives_the_same_double) {
    open();
    for (const char* locale : {"C", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (double v : {0.1, 1.0 / 3.0, 1e-300, -2.0 / 3.0, 1e300}) {
            SCOPED_TRACE(std::string(locale) + " " + std::to_string(v));
            C::Stk[0] = v;
            // Stack row 4 is LAST X, which is Stk[0].
            ASSERT_TRUE(view->RunItem(MemList::Stk, MemItem::Copy, 4));
            ASSERT_TRUE(view->RunItem(MemList::Reg, MemItem::Paste, 7));
            // The bits must match, not just the values, under both locales.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(reg(7)), std::bit_cast<std::uint64_t>(v));
        }
    }
    C::StoReg[0] = 0.1;
    view->RunItem(MemList::Reg, MemItem::Copy, 0);
    // The loop leaves de_DE as the default, yet the copied text is "0.1" with a point.
    EXPECT_EQ(QApplication::clipboard()->text(), "0.1");
}

TEST_F(MemoryGui, save_presets_the_list_own_part) {
    QSignalSpy saves(view.get(), &MemoryContainer::saveFileRequested);
    open();
    view->RunItem(MemList::Reg, MemItem::Save, 0);
    view->RunItem(MemList::Stk, MemItem::Save, 0);
    ASSERT_EQ(saves.size(), 2);
    EXPECT_EQ(saves.at(0).at(0).value<Tarvo::MemoryParts>(), (Tarvo::MemoryParts{false, true, false, false}));
    EXPECT_EQ(saves.at(1).at(0).value<Tarvo::MemoryParts>(), (Tarvo::MemoryParts{true, false, false, false}));
}

// At either width the picture shows the current program line lit and the other lines
// and the registers in the display colour.
TEST_F(MemoryGui, screenshots_at_two_scales_show_the_current_line_lit) {
    C::Stk = {2.0, 0.6666666666666666, -3.5, 0.0, 1e10};
    C::bLift = true;
    for (int i = 0; i < 21; ++i) C::StoReg[static_cast<std::size_t>(i)] = i * 1.5;
    C::StoReg[20] = -4.0;
    C::bFlag[1] = C::bFlag[7] = true;
    const char* steps[] = {"42|21|11", "44|3", "45|25", "36", "20", "43|32"};
    for (int k = 1; k <= 6; ++k) C::PrgLst[static_cast<std::size_t>(k)] = steps[k - 1];
    C::prgLine = 2;
    open();
    view->UpdValues();
    for (int width : {720, 1200}) {
        view->resize(width, 300);
        view->UpdLayout();
        const QImage shot = TarvoTest::SaveScreenshot(*view, width == 720 ? "memory-0.3" : "memory-0.5");
        SCOPED_TRACE(width);
        // The picture is the whole panel at its set size, width by 300.
        EXPECT_EQ(shot.size(), QSize(width, 300));
        // Near a cell's top-left corner, clear of its text.
        const auto at = [this](QTableView* list, int row, int column) {
            const QRect cell = list->visualRect(list->model()->index(row, column));
            // Four pixels inside the cell's top-left corner, mapped into panel coordinates because
            // the picture is of the whole panel.
            return list->viewport()->mapTo(view.get(), cell.topLeft() + QPoint(4, 4));
        };
        const QColor display = Tarvo::toQColor(Global_Variables::colorDsp);
        EXPECT_EQ(shot.pixelColor(at(view->lbPrg(), 2, 0)), QColor(0, 0, 200));
        EXPECT_EQ(shot.pixelColor(at(view->lbPrg(), 2, 1)), QColor(0, 0, 200));
        EXPECT_EQ(shot.pixelColor(at(view->lbPrg(), 3, 1)), display);
        EXPECT_EQ(shot.pixelColor(at(view->lbReg(), 0, 1)), display);
        // Guards the checks above: if both colours were the same, the lit line could not be told
        // apart.
        EXPECT_NE(display, QColor(0, 0, 200));
    }
}

} // namespace

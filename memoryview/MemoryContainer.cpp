/*
 * Builds the memory panel: a program-line list, a stack list, a storage-register list and the flag
 * check boxes. Its controls are made by build() on the first show or the first accessor call.
 * Event_Open marks the view opened and fills the rows if they are built; otherwise build fills
 * them later, because opened_ is already set. UpdValues copies the calculator's stack, registers,
 * flags and program into the models and tells each view once through Refreshed. An event filter on
 * each list's viewport turns presses into the CellClick handlers and swallows the views' own mouse
 * handling.
 */
#include "memoryview/MemoryContainer.h"

#include "engine/Calculator.h"
#include "engine/DisplayLines.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/PatternFormat.h"
#include "engine/ProgramMemory.h"
#include "common/Colors.h"
#include "common/HandlerGuard.h"
#include "common/Layout.h"
#include "common/PanelLook.h"
#include "memoryview/MemoryList.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QTableView>

#include <array>
#include <utility>

namespace {

const QColor kTitleColor(0xFA, 0xFA, 0xFA);
// Top to bottom; UpdValues fills row r from Stk[4 - r], so T shows Stk[4], X shows Stk[1] and Lst
// shows Stk[0].
constexpr const char* kStackLabels[] = {"T", "Z", "Y", "X", "Lst"};
// The X row is drawn bold and gets the lift arrow in its label.
constexpr int kXRow = 3;
constexpr std::int64_t kLogicLine = 0;

QString fromStd(const std::string& s) { return QString::fromStdString(s); }

} // namespace

MemoryContainer* MemoryContainer::getInstance() {
    // Made on first call, without a parent, and never deleted.
    static MemoryContainer* instance = new MemoryContainer();
    return instance;
}

MemoryContainer::MemoryContainer(QWidget* parent) : QWidget(parent) {
    setObjectName("MemoryContainer");
    setAccessibleName("Memory Content");
    Tarvo::fillWith(this, Tarvo::kPanelGrey);
    resize(Tarvo::kMemoryWidth, Tarvo::kMemoryHeight);
}

void MemoryContainer::setVisible(bool visible) {
    // Built before showing, so the controls exist when the widget appears.
    if (visible) build();
    QWidget::setVisible(visible);
}

void MemoryContainer::build() const {
    if (built_) return;
    // Once only, also when a look from a const accessor asks for it.
    auto* self = const_cast<MemoryContainer*>(this);
    // Set before makeControls, because makeControls calls UpdLayout, whose build() call must
    // return at once rather than recurse.
    self->built_ = true;
    self->makeControls();
    // Event_Open ran before the first build, so the rows are filled now.
    if (opened_) self->fillRows();
    // Shown along with its parent rather than by setVisible: the new controls show too.
    if (isVisible())
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->show();
}

void MemoryContainer::showEvent(QShowEvent* event) {
    // Also reached when a parent shows this widget, which does not go through this widget's
    // setVisible.
    build();
    QWidget::showEvent(event);
}

void MemoryContainer::makeControls() {
    // The panes are made first; later siblings are drawn over earlier ones, so the titles, lists
    // and boxes sit above the panes.
    bckPrg_ = Tarvo::makeRimmedPane(this, "bckPrg", Tarvo::kPanelGrey, Qt::black);
    bckStkFin_ = Tarvo::makeRimmedPane(this, "bckStkFin", Tarvo::kPanelGrey, Qt::black);
    bckReg_ = Tarvo::makeRimmedPane(this, "bckReg", Tarvo::kPanelGrey, Qt::black);
    stxPrgMem_ = Tarvo::makeTitle(this, "stxPrgMem", "Program Memory", 14, kTitleColor);
    stxStack_ = Tarvo::makeTitle(this, "stxStack", "Stack Registers", 14, kTitleColor);
    stxStoRegs_ = Tarvo::makeTitle(this, "stxStoRegs", "Storage Registers", 14, kTitleColor);
    makeLists();
    makeFlags();
    // Last, because the layout reads every control made above.
    UpdLayout();
}

void MemoryContainer::makeLists() {
    // The two alignments are for column 0 and column 1 of each list.
    prgModel_ = new Tarvo::MemoryListModel(Qt::AlignHCenter, Qt::AlignLeft, this);
    stkModel_ = new Tarvo::MemoryListModel(Qt::AlignHCenter, Qt::AlignRight, this);
    regModel_ = new Tarvo::MemoryListModel(Qt::AlignHCenter, Qt::AlignHCenter, this);
    const auto makeList = [this](const char* name, const char* title, Tarvo::MemoryListModel* model,
                                 int width) {
        auto* list = new QTableView(this);
        Tarvo::SetUpMemoryList(list, name, model, width);
        list->setAccessibleName(title);
        list->setFont(Tarvo::pixelFont(14));
        return list;
    };
    // The widths are column 0's; column 1 stretches over the rest.
    lbPrg_ = makeList("lbPrg", "Program Memory", prgModel_, 100);
    lbStk_ = makeList("lbStk", "Stack Registers", stkModel_, 45);
    lbReg_ = makeList("lbReg", "Storage Registers", regModel_, 30);

    // The program list marks the current line; the others the row the user picked.
    // The line is -1 at process start and after a return with none pending: no row then.
    auto* prgCells = new Tarvo::MemoryCellDelegate(
        [] {
            const std::int64_t line = Calculator::prgLine;
            // For example, prgLine 12 highlights row 12; -1 or a line past kLastLine highlights
            // none.
            return line >= 0 && line <= Tarvo::kLastLine ? static_cast<int>(line) : -1;
        },
        lbPrg_);
    // The line column uses a 12-pixel pixel font; the key-code column uses the system fixed font
    // at 14 pixels.
    prgCells->columnFont[0] = Tarvo::pixelFont(12);
    QFont code = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    code.setPixelSize(14);
    prgCells->columnFont[1] = code;
    lbPrg_->setItemDelegate(prgCells);
    // The highlight is read from the model's selected at each paint, so a change needs only a
    // viewport update.
    lbStk_->setItemDelegate(new Tarvo::MemoryCellDelegate([this] { return stkModel_->selected; }, lbStk_));
    lbReg_->setItemDelegate(new Tarvo::MemoryCellDelegate([this] { return regModel_->selected; }, lbReg_));

    // Five fixed rows; the placeholder values stand until the first UpdValues replaces column 1.
    stkModel_->SetRows(5);
    stkModel_->boldRow = kXRow;
    for (int r = 0; r < 5; ++r) {
        stkModel_->SetText(r, 0, kStackLabels[r]);
        stkModel_->SetText(r, 1, "+8,888,888,888,888.000");
    }
    // The filter goes on the viewports, since that is where the mouse events arrive.
    for (QTableView* list : {lbPrg_, lbStk_, lbReg_}) list->viewport()->installEventFilter(this);
}

void MemoryContainer::makeFlags() {
    for (int n = 0; n < Calculator::kFlagCount; ++n) {
        auto* box = new QCheckBox(QString("Flag %1").arg(n), this);
        box->setObjectName(QString("cbFlag%1").arg(n));
        box->setFocusPolicy(Qt::NoFocus);
        // The design's 60 pixels hold the box and "Flag 0" only at a 13-pixel sans face.
        QFont f("Helvetica Neue");
        f.setStyleHint(QFont::SansSerif);
        f.setPixelSize(13);
        box->setFont(f);
        // The pane behind is grey under any scheme: the square keeps a white fill and a black
        // tick, where a dark scheme's would be dark on dark.
        QPalette pal = box->palette();
        pal.setColor(QPalette::WindowText, kTitleColor);
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::Text, Qt::black);
        box->setPalette(pal);
        // Flags 0 to 4 start in a column at x 320 and the rest at x 440, 25 pixels apart; for
        // example, flag 7 starts at (440, 210). UpdLayout moves them later.
        box->setGeometry(n < 5 ? 320 : 440, 160 + 25 * (n % 5), 60, 25);
        connect(box, &QCheckBox::clicked, this,
                [this, n](bool ticked) { Tarvo::guardHandler([&] { cbFlag_Action(n, ticked); }); });
        cbFlag_[static_cast<std::size_t>(n)] = box;
    }
}

QCheckBox* MemoryContainer::cbFlag(int n) const {
    build();
    // An index out of range gives nullptr.
    return n >= 0 && n < Calculator::kFlagCount ? cbFlag_[static_cast<std::size_t>(n)] : nullptr;
}

void MemoryContainer::UpdLayout() {
    build(); // called only for a view about to show
    const int w = width();
    // The program and register panes each take 290/kMemoryWidth of the current width, so 290
    // pixels at the design width; the stack pane gets the rest.
    const int prgWidth = static_cast<int>(w * 290.0 / Tarvo::kMemoryWidth);
    bckPrg_->setGeometry(0, 0, prgWidth, Tarvo::kMemoryHeight);
    bckReg_->setGeometry(w - prgWidth, 0, prgWidth, Tarvo::kMemoryHeight);
    // Reads bckReg_'s width, so it must follow the line that sizes it.
    bckStkFin_->setGeometry(prgWidth, 0, w - prgWidth - bckReg_->width(), Tarvo::kMemoryHeight);
    stxPrgMem_->setGeometry(10, 0, prgWidth - 20, 20);
    lbPrg_->setGeometry(10, 20, stxPrgMem_->width(), 270);
    const int stkLeft = bckStkFin_->x();
    stxStack_->setGeometry(stkLeft + 10, 0, bckStkFin_->width() - 20, 20);
    lbStk_->setGeometry(stkLeft + 10, 20, bckStkFin_->width() - 20, 125);
    // Flags 0 to 4 are right-aligned 20 pixels left of this middle; the rest start 25 pixels right
    // of it.
    const int middle = static_cast<int>(stkLeft + bckStkFin_->width() / 2.0);
    int leftTop = 160;
    int rightTop = 160;
    for (int n = 0; n < Calculator::kFlagCount; ++n) {
        QCheckBox* box = cbFlag_[static_cast<std::size_t>(n)];
        // Each column of boxes keeps its own running top, both starting at 160.
        int& top = n < 5 ? leftTop : rightTop;
        box->move(n < 5 ? middle - 20 - box->width() : middle + 25, top);
        top += box->height();
    }
    stxStoRegs_->setGeometry(bckReg_->x() + 10, 0, bckReg_->width() - 20, 20);
    lbReg_->setGeometry(bckReg_->x() + 10, 20, bckReg_->width() - 20, 270);
}

void MemoryContainer::Event_Open() {
    opened_ = true;
    emit viewTickChanged(true);
    // Without a build yet, the fill waits for build(), which sees opened_.
    if (built_) fillRows();
}

void MemoryContainer::fillRows() {
    // The panes take the display background colour current at this call.
    const QColor bk = Tarvo::toQColor(Global_Variables::colorBkgnd);
    for (QFrame* pane : {bckPrg_, bckStkFin_, bckReg_}) Tarvo::fillWith(pane, bk);
    // SetRows empties every cell before the texts below are written.
    prgModel_->SetRows(Calculator::kProgramLines);
    for (int k = 0; k < Calculator::kProgramLines; ++k) prgModel_->SetText(k, 0, fromStd(Tarvo::LineText(k)));
    regModel_->SetRows(Calculator::kRegisterCount);
    for (int r = 0; r < Calculator::kRegisterCount; ++r) regModel_->SetText(r, 0, QString::number(r));
    UpdValues();
}

void MemoryContainer::Event_Close() { emit viewTickChanged(false); }

void MemoryContainer::UpdValues() {
    // The face's first refresh at start-up comes before the rows exist; a view never
    // shown has none to refresh.
    if (!built_ || prgModel_->rowCount() == 0 || regModel_->rowCount() == 0) return;
    for (int r = 0; r < 5; ++r)
        stkModel_->SetText(r, 1, fromStd(Global_Methods::Display(Calculator::Stk[4 - r])));
    // The X label carries an up arrow while bLift is set.
    stkModel_->SetText(kXRow, 0, Calculator::bLift ? QString::fromUtf8("X\u2191") : QString("X"));

    const int iRow = Calculator::kIndexRegister;
    // Registers below the index register use the general display; the index row gets its own label
    // and a fixed pattern instead.
    for (int r = 0; r < iRow; ++r)
        regModel_->SetText(r, 1, fromStd(Global_Methods::Display(Calculator::StoReg[r])));
    static constexpr Tarvo::NumberPattern kIndexPattern("+####0.00000;-####0.00000;+####0.00000");
    regModel_->SetText(iRow, 0, "[ I ]");
    regModel_->SetText(iRow, 1, fromStd(kIndexPattern.Format(Calculator::StoReg[iRow])));

    for (int n = 0; n < Calculator::kFlagCount; ++n)
        cbFlag_[static_cast<std::size_t>(n)]->setChecked(Calculator::bFlag[static_cast<std::size_t>(n)]);

    // All program texts are written before the Refreshed calls, so one dataChanged per model
    // covers every write.
    updProgramRows();
    stkModel_->Refreshed();
    regModel_->Refreshed();
    prgModel_->Refreshed();
}

void MemoryContainer::updProgramRows() {
    prgModel_->SetText(0, 1, Calculator::PrgLst[kLogicLine] == "42|26" ? "ALG" : "RPN");
    prgModel_->SetText(0, 0, QString::fromUtf8("Logic Mode \u2192"));
    for (int k = 1; k <= Tarvo::kLastLine; ++k) {
        const std::string& step = Calculator::PrgLst[static_cast<std::size_t>(k)];
        // An empty step leaves column 0 blank.
        prgModel_->SetText(k, 0, step.empty() ? QString() : fromStd(Calculator::CodeToKeySeq(step)));
        prgModel_->SetText(k, 1, fromStd(Tarvo::LineText(k)) + '-' + PrgmDisplay(k));
    }
}

QString MemoryContainer::PrgmDisplay(std::int64_t line) {
    if (line < 0 || line > Tarvo::kLastLine) line = 0;
    const std::string& step = Calculator::PrgLst[static_cast<std::size_t>(line)];
    if (step.empty()) return {};
    // A step of more than three codes has no code column here.
    return fromStd(Tarvo::CodeColumn(step, Tarvo::CodeCommas::AsCharacters).value_or(std::string()));
}

// The lists act on a press themselves: the platform's selection never runs,
// and the stack list does not scroll.
bool MemoryContainer::eventFilter(QObject* watched, QEvent* event) {
    using Click = void (MemoryContainer::*)(int);
    // Pairs each list's viewport with its click handler; the order only sets the search order.
    const std::array<std::pair<QTableView*, Click>, 3> lists{{{lbReg_, &MemoryContainer::lbReg_CellClick},
                                                              {lbStk_, &MemoryContainer::lbStk_CellClick},
                                                              {lbPrg_, &MemoryContainer::lbPrg_CellClick}}};
    const auto type = event->type();
    for (const auto& [list, click] : lists) {
        if (watched != list->viewport()) continue;
        // The wheel is swallowed only on the stack list; the other two still scroll by wheel.
        if (type == QEvent::Wheel) return list == lbStk_;
        // Swallowing release and double-click keeps the view's own click handling from running.
        if (type == QEvent::MouseButtonDblClick || type == QEvent::MouseButtonRelease) return true;
        // Any other event on a matched viewport gets the default handling.
        if (type != QEvent::MouseButtonPress) break;
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        // indexAt gives an invalid index with row -1 for a press below the last row.
        Tarvo::guardHandler([&] { (this->*click)(list->indexAt(at).row()); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

#include "app/WFileData.h"

#include "app/FileActions.h"
#include "app/Ftypes.h"
#include "common/ShellServices.h"
#include "app/StateFiles.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/JsonWriter.h"
#include "engine/Settings_Vars.h"
#include "common/HandlerGuard.h"
#include "common/SingleWindow.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <string>

namespace {

QPointer<WFileData>& openDialog() {
    static QPointer<WFileData> dialog;
    return dialog;
}

QFrame* line(QWidget* parent, const char* name, int top) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(0, top, 200, 1);
    frame->setStyleSheet(QStringLiteral("background-color: black;"));
    return frame;
}

QCheckBox* box(QWidget* parent, const char* name, const QString& text, int top) {
    auto* check = new QCheckBox(text, parent);
    check->setObjectName(QLatin1String(name));
    check->setAccessibleName(text);
    check->setGeometry(30, top, 150, 20);
    QFont font = check->font();
    font.setPixelSize(14);
    check->setFont(font);
    check->setChecked(true);
    return check;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, int left) {
    auto* push = new QPushButton(text, parent);
    push->setObjectName(QLatin1String(name));
    push->setAccessibleName(text);
    push->setGeometry(left, 200, 80, 20);
    return push;
}

} // namespace

WFileData* WFileData::instance() {
    return Tarvo::showAndRaise(Tarvo::singleWindow(openDialog(), [] { return new WFileData; }));
}

WFileData* WFileData::current() { return openDialog(); }

WFileData::WFileData() {
    setObjectName(QStringLiteral("WFileData"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Untitled"));
    setFixedSize(200, 240);
    setModal(false);

    auto* title = new QLabel(QStringLiteral("Select the data to Save"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setGeometry(0, 0, 200, 30);
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setPixelSize(16);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: black;"));

    line(this, "Line4", 30);
    cbStk = box(this, "cbStk", QStringLiteral("Stack Registers"), 40);
    cbRegs = box(this, "cbRegs", QStringLiteral("Storage Registers"), 70);
    line(this, "Line1", 100);
    cbPrgm = box(this, "cbPrgm", QStringLiteral("Program Memory"), 110);
    line(this, "Line2", 140);
    cbPref = box(this, "cbPref", QStringLiteral("Settings Data"), 150);
    line(this, "Line3", 180);
    buCancel = button(this, "buCancel", QStringLiteral("Cancel"), 10);
    buOk = button(this, "buOk", QStringLiteral("Ok"), 110);
    buOk->setDefault(true);
    buOk->setAutoDefault(true);
    buCancel->setAutoDefault(false);

    setTabOrder(cbRegs, cbPrgm);
    setTabOrder(cbPrgm, cbStk);
    setTabOrder(cbStk, cbPref);
    setTabOrder(cbPref, buOk);
    setTabOrder(buOk, buCancel);

    connect(buOk, &QPushButton::clicked, this, [this] { Tarvo::guardHandler([this] { buOk_Action(); }); });
    connect(buCancel, &QPushButton::clicked, this, [this] { buCancel_Action(); });
}

void WFileData::buOk_Action() {
    if (!cbStk->isChecked() && !cbRegs->isChecked() && !cbPrgm->isChecked() && !cbPref->isChecked()) {
        Tarvo::shell().plainBox(QStringLiteral("At least One data type should be selected"));
        return;
    }
    File_Actions::FileSave(Ftypes::MemType(), QStringLiteral("Memory.q9x"), buildFile());
    close();
}

void WFileData::buCancel_Action() { close(); }

Tarvo::JsonWriter WFileData::buildFile() const {
    namespace C = Calculator;
    Tarvo::JsonWriter root;
    root.addString("ID", "Q9X").addString("TYPE", "MEMORY").addString("LOGIC", "RPN");
    if (cbStk->isChecked()) {
        Tarvo::JsonWriter stk;
        stk.addReal("X", C::Stk[1])
            .addReal("Y", C::Stk[2])
            .addReal("Z", C::Stk[3])
            .addReal("T", C::Stk[4])
            .addReal("LX", C::Stk[0]);
        root.addObject("STK", stk);
    }
    if (cbRegs->isChecked()) {
        Tarvo::JsonWriter reg;
        for (int i = 0; i < C::kRegisterCount; ++i)
            reg.addReal("R" + Tarvo::zeroPadded(i, 2), C::StoReg[static_cast<std::size_t>(i)]);
        root.addObject("REG", reg);
    }
    if (cbPrgm->isChecked()) {
        Tarvo::JsonWriter prg;
        for (int i = 0; i < C::kProgramLines; ++i) {
            const std::string& text = C::PrgLst[static_cast<std::size_t>(i)];
            if (!text.empty()) prg.addString(Tarvo::zeroPadded(i, 3), text);
        }
        root.addObject("PRG", prg);
    }
    if (cbPref->isChecked()) {
        Tarvo::JsonWriter sett;
        sett.addString("ANGL", Global_Variables::angMode)
            .addString("FIXM", Settings_Vars::fixMode)
            .addInt("DECS", Settings_Vars::nDecs)
            .addInt("NDIG", Settings_Vars::nDigits);
        root.addObject("SETT", sett);
    }
    return root;
}

/*
 * Builds the save dialog by hand with absolute geometry in a fixed 200 by 240 window. The single
 * instance lives in a static QPointer, which clears itself when the dialog is deleted on close. Ok
 * reads the four boxes into MemoryParts and passes File_Actions' calculator file for them to
 * FileSave.
 */
#include "app/WFileData.h"

#include "app/FileActions.h"
#include "app/Ftypes.h"
#include "common/ShellServices.h"
#include "engine/JsonWriter.h"
#include "common/HandlerGuard.h"
#include "common/PanelLook.h"
#include "common/SingleWindow.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

QPointer<WFileData>& openDialog() {
    // QPointer goes null once the dialog deletes itself on close, so current then returns nullptr
    // and instance makes a new one.
    static QPointer<WFileData> dialog;
    return dialog;
}

// A one-pixel-high separator across the full 200-pixel width.
QFrame* line(QWidget* parent, const char* name, int top) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(0, top, 200, 1);
    // In the text's colour: black on a light window, light on a dark one.
    frame->setBackgroundRole(QPalette::WindowText);
    frame->setAutoFillBackground(true);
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
    // Every box starts ticked, which is why a new dialog shows all four parts chosen.
    check->setChecked(true);
    return check;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, int left) {
    auto* push = new QPushButton(text, parent);
    push->setObjectName(QLatin1String(name));
    push->setAccessibleName(text);
    // Both buttons sit on the row at y 200, within the 240-pixel height.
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
    setFont(Tarvo::pixelFont(Tarvo::kSystemFontPixels));

    auto* title = new QLabel(QStringLiteral("Select the data to Save"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setGeometry(0, 0, 200, 30);
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setPixelSize(16);
    title->setFont(titleFont);

    line(this, "Line4", 30);
    cbStk_ = box(this, "cbStk", QStringLiteral("Stack Registers"), 40);
    cbRegs_ = box(this, "cbRegs", QStringLiteral("Storage Registers"), 70);
    line(this, "Line1", 100);
    cbPrgm_ = box(this, "cbPrgm", QStringLiteral("Program Memory"), 110);
    line(this, "Line2", 140);
    cbPref_ = box(this, "cbPref", QStringLiteral("Settings Data"), 150);
    line(this, "Line3", 180);
    buCancel = button(this, "buCancel", QStringLiteral("Cancel"), 10);
    buOk = button(this, "buOk", QStringLiteral("Ok"), 110);
    buOk->setDefault(true);
    buOk->setAutoDefault(true);
    buCancel->setAutoDefault(false);

    // Tab order runs registers, program, stack, settings, then Ok and Cancel, which differs from
    // the top-to-bottom layout.
    setTabOrder(cbRegs_, cbPrgm_);
    setTabOrder(cbPrgm_, cbStk_);
    setTabOrder(cbStk_, cbPref_);
    setTabOrder(cbPref_, buOk);
    setTabOrder(buOk, buCancel);

    // Only Ok's handler runs under guardHandler; Cancel just closes.
    connect(buOk, &QPushButton::clicked, this, [this] { Tarvo::guardHandler([this] { buOk_Action(); }); });
    connect(buCancel, &QPushButton::clicked, this, [this] { buCancel_Action(); });
}

void WFileData::buOk_Action() {
    // With no box ticked the dialog stays open after the box is shown.
    if (!parts().any()) {
        Tarvo::shell().plainBox(QStringLiteral("At least One data type should be selected"));
        return;
    }
    File_Actions::FileSave(Ftypes::MemType(), QStringLiteral("Memory.q9x"), buildFile());
    // This is reached only if FileSave returns; a throw skips it and the dialog stays open.
    close();
}

void WFileData::buCancel_Action() { close(); }

void WFileData::setParts(const Tarvo::MemoryParts& parts) {
    cbStk_->setChecked(parts.stack);
    cbRegs_->setChecked(parts.registers);
    cbPrgm_->setChecked(parts.program);
    cbPref_->setChecked(parts.settings);
}

Tarvo::MemoryParts WFileData::parts() const {
    // The order (stack, registers, program, settings) must match the order setParts reads from
    // MemoryParts.
    return {cbStk_->isChecked(), cbRegs_->isChecked(), cbPrgm_->isChecked(), cbPref_->isChecked()};
}

Tarvo::JsonWriter WFileData::buildFile() const { return File_Actions::MemoryFile(parts()); }

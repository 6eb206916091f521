#include "settings/SettingsWindow.h"

#include "engine/Calculator.h"
#include "engine/DisplayColor.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "common/FaceAccess.h"
#include "common/HandlerGuard.h"
#include "common/PanelLook.h"
#include "settings/KeyEquivContainer.h"
#include "settings/SettingsAccessible.h"
#include "common/SingleWindow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <string>

using Global_Methods::Sound;

namespace {

struct GroupRow {
    const char* name;
    const char* caption;
    QRect rect;
};

enum Group : int { Numbers, Sounds, Interface, Behavior, Keyboard, GroupCount };

constexpr GroupRow kGroups[GroupCount] = {
    {"gNumbers", "Numbers", {20, 5, 290, 130}},
    {"gSounds", "Sounds", {330, 5, 290, 130}},
    {"gInterface", "Interface", {20, 145, 600, 55}},
    {"gBehavior", "Behavior", {20, 210, 600, 80}},
    {"gKeyboard", "Keyboard Shortcuts", {10, 310, 620, 330}},
};

// A popup's items: the words split at '|', or the numbers first..last.
QStringList itemTexts(const Settings_Vars::PopupItems& items) {
    if (!items.words.empty()) return QString::fromUtf8(items.words).split(QLatin1Char('|'));
    QStringList texts;
    for (std::int64_t n = items.first; n <= items.last; ++n) texts << QString::number(n);
    return texts;
}

void speak(const std::string& text) {
    if (Settings_Vars::bSpeak) Global_Variables::platform->Speak(text);
}

void drawDisplayLine() { Tarvo::faceAccess().ShowDisplayLine(Calculator::dspLine); }

// Format, decimals and separator show X even in program mode.
void showX() {
    Calculator::DisplayX();
    drawDisplayLine();
}

QRect inGroup(const QRect& windowRect, Group group) {
    return windowRect.translated(-kGroups[group].rect.topLeft());
}

// Only the digits choice keeps the program line in program mode: its width changed.
void showDigitCount() {
    Tarvo::faceAccess().RepaintBackFrame();
    if (Calculator::bPrgMode) {
        Calculator::DisplayPrg();
    } else {
        Calculator::DisplayX();
    }
    drawDisplayLine();
}

} // namespace

struct SettingsWindow::PopupRow {
    Group group;
    const char* name;
    QRect rect; // window coordinates; every popup and label is 20 high
    const char* labelName;
    QRect labelRect;
    const char* labelText;
    const Settings_Vars::SettingRow* setting; // its items and what each one sets
    const char* helpTag;
    void (*after)(); // what the choice shows, says or plays once written; may be none
};

// Sound previews play after the write: at the new volume, silent when just switched off; turning
// spoken feedback off is silent too. The frame is repainted also while the calculator is off: the
// colour is the chosen one. The face applies the highlight at its next display update.
const std::array<SettingsWindow::PopupRow, SettingsWindow::PopupCount>& SettingsWindow::popupRows() {
    // clang-format off
    using Settings_Vars::Setting;
    static const std::array<PopupRow, PopupCount> rows = {{
        {Numbers, "ppNumFormat", {190, 30, 80, 20}, "lblNumFormat", {30, 30, 150, 20}, "Number Format",
         &Setting("FIXM"), "Select the display number format",
         [] {
             speak("Display format set to " + Settings_Vars::fixMode);
             showX();
         }},
        {Numbers, "ppNdecs", {190, 55, 80, 20}, "lblNdecs", {30, 55, 150, 20}, "Number of Decimals",
         &Setting("DECS"), "Select the number of decimals to show",
         [] {
             speak("Number of decimals set to " + std::to_string(Settings_Vars::nDecs));
             showX();
         }},
        {Numbers, "ppDecSep", {190, 80, 80, 20}, "lblDecSep", {30, 80, 150, 20}, "Decimal Separator",
         &Setting("DSEP"), "Select comma or period for decimal separation",
         [] {
             Settings_Vars::MatchThousandsSep();
             showX();
         }},
        {Numbers, "ppNdigits", {190, 105, 80, 20}, "lblNdigits", {30, 105, 150, 20}, "Number of Digits",
         &Setting("NDIG"), "Select the number of digits to show in the display",
         [] {
             speak("Number of digits set to " + std::to_string(Settings_Vars::nDigits));
             showDigitCount();
         }},
        {Sounds, "ppClkSound", {500, 30, 80, 20}, "lblClkSound", {340, 30, 150, 20}, "Click Sound",
         &Setting("BCLK"), "Enable Key click feedback sound",
         [] { Global_Methods::PlaySound(Sound::ClickUp); }},
        {Sounds, "ppClkVol", {500, 55, 80, 20}, "lblClkVol", {340, 55, 150, 20}, "Click Volume",
         &Setting("VCLK"), "Set the Key click volume",
         [] { Global_Methods::PlaySound(Sound::ClickUp); }},
        {Sounds, "ppEffSound", {500, 80, 80, 20}, "lblEffSound", {340, 80, 150, 20}, "Sound Effects",
         &Setting("BEFX"), "Enable other feedback sound",
         [] { Global_Methods::PlaySound(Sound::StaplerDown); }},
        {Sounds, "ppEffVol", {500, 105, 80, 20}, "lblEffVol", {340, 105, 150, 20}, "Effects Volume",
         &Setting("VEFX"), "Set other sound effects volume",
         [] { Global_Methods::PlaySound(Sound::StaplerDown); }},
        {Interface, "ppDspBrght", {190, 170, 80, 20}, "lblDspBrght", {30, 170, 150, 20}, "Display Brightness",
         &Setting("BRGH"), "Set the display brightness",
         [] {
             Global_Variables::colorDsp = Tarvo::displayColor(Settings_Vars::iDspBrth);
             Tarvo::faceAccess().RepaintBackFrame();
         }},
        {Interface, "ppHighLight", {500, 170, 80, 20}, "lblHighLight", {340, 170, 150, 20}, "Highlight 'f' and 'g'",
         &Setting("HIGH"), "Enable \"f\" and \"g\" functions highlight", nullptr},
        {Behavior, "ppInsPrgm", {160, 235, 110, 20}, "lblInsPrgm", {30, 235, 130, 20}, "Insert Program Line",
         &Setting("PRGIN"), "Behavior for entering new key codes In PRGM mode.",
         [] { speak("Program Insert line mode"); }},
        {Behavior, "ppExecPrgm", {160, 260, 110, 20}, "lblPrgmExec", {30, 260, 130, 20}, "Program Execution",
         &Setting("FAST"), "Select Program execution speed.",
         [] {
             speak(Settings_Vars::bFast ? "Program execution speed set to fast"
                                        : "Program execution speed set to normal");
         }},
        {Behavior, "ppSpoken", {500, 235, 80, 20}, "lblSpoken", {310, 235, 150, 20}, "Spoken Feedback",
         &Setting("SPEAK"), "Enable key function spoken feedback",
         [] { speak("Spoken Feedback Enabled"); }},
        {Behavior, "ppOnKey", {440, 260, 140, 20}, "lblOPT", {310, 260, 130, 20}, "ON Key Function ",
         &Setting("ONKEY"), "Select ON key behavior", nullptr},
    }};
    // clang-format on
    return rows;
}

SettingsWindow* SettingsWindow::getInstance() {
    return Tarvo::singleWindow(instance_, [] {
        auto* window = new SettingsWindow;
        window->Event_Open();
        return window;
    });
}

SettingsWindow* SettingsWindow::showInstance() { return Tarvo::showAndRaise(getInstance()); }

SettingsWindow::SettingsWindow()
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    // First: the title set below already reaches a listening reader.
    Tarvo::installSettingsAccessibility();
    setObjectName(QStringLiteral("SettingsWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Calculator Settings"));
    setFixedSize(640, 690);
    setFont(Tarvo::pixelFont(Tarvo::kSystemFontPixels));
    buildControls();
    // The editor opens before the window's own opening refills it.
    kbdEquiv_->Event_Open();
}

void SettingsWindow::buildControls() {
    std::array<QGroupBox*, GroupCount> groups{};
    for (int g = 0; g < GroupCount; ++g) {
        groups[g] = new QGroupBox(QString::fromUtf8(kGroups[g].caption), this);
        groups[g]->setObjectName(QString::fromUtf8(kGroups[g].name));
        groups[g]->setGeometry(kGroups[g].rect);
    }
    for (int p = 0; p < PopupCount; ++p) {
        const PopupRow& row = popupRows()[p];
        auto* label = new QLabel(QString::fromUtf8(row.labelText), groups[row.group]);
        label->setObjectName(QString::fromUtf8(row.labelName));
        label->setGeometry(inGroup(row.labelRect, row.group));
        auto* box = new QComboBox(groups[row.group]);
        box->setObjectName(QString::fromUtf8(row.name));
        box->setAccessibleName(label->text().trimmed());
        box->setGeometry(inGroup(row.rect, row.group));
        box->addItems(itemTexts(row.setting->popup));
        box->setToolTip(QString::fromUtf8(row.helpTag));
        box->setEnabled(false); // UpdItems enables it once it shows its setting
        label->setBuddy(box);
        connect(box, &QComboBox::currentIndexChanged, this, [this, p](int i) {
            if (i >= 0) Tarvo::guardHandler([&] { changed(Popup(p), i); });
        });
        pp_[p] = box;
    }
    findChild<QLabel*>(QStringLiteral("lblClkSound"))
        ->setToolTip(QStringLiteral("Key click feedback sound ON or OFF"));

    gKeyboard_ = groups[Keyboard];
    gKeyboard_->setFocusPolicy(Qt::StrongFocus); // the editor hands the focus here at opening
    kbdEquiv_ = new KeyEquivContainer(gKeyboard_);
    kbdEquiv_->setObjectName(QStringLiteral("kbdEquiv"));
    kbdEquiv_->move(QPoint(20, 340) - kGroups[Keyboard].rect.topLeft());

    buDefault_ = new QPushButton(QStringLiteral("Defaults"), this);
    buDefault_->setObjectName(QStringLiteral("buDefault"));
    buDefault_->setGeometry(90, 650, 80, 20);
    buDefault_->setToolTip(QStringLiteral("Set default factory settings"));
    buOk_ = new QPushButton(QStringLiteral("Close"), this);
    buOk_->setObjectName(QStringLiteral("buOk"));
    buOk_->setGeometry(470, 650, 80, 20);
    buOk_->setToolTip(QStringLiteral("Close the settings window"));
    connect(buDefault_, &QPushButton::clicked, this,
            [this] { Tarvo::guardHandler([this] { buDefault_Action(); }); });
    connect(buOk_, &QPushButton::clicked, this, [this] { Tarvo::guardHandler([this] { buOk_Action(); }); });
}

void SettingsWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        Tarvo::guardHandler([this] { buOk_Action(); });
        return;
    default: QWidget::keyPressEvent(event);
    }
}

void SettingsWindow::Event_Open() { UpdItems(); }

// A combo box set to its current index emits nothing, so the popups are set with their
// signals blocked and enabled afterwards: nothing is written, played, spoken or drawn.
void SettingsWindow::setQuietly(Popup popup, int index) {
    QComboBox* box = pp_[popup];
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(index < box->count() ? index : -1);
    box->setEnabled(true);
}

void SettingsWindow::UpdItems() {
    for (int p = 0; p < PopupCount; ++p) setQuietly(Popup(p), Settings_Vars::ItemOf(*popupRows()[p].setting));
    kbdEquiv_->BuildCurrentEquiv();
}

// Each popup's handler writes its choice, then does what its row says.
void SettingsWindow::changed(Popup popup, int item) {
    const PopupRow& row = popupRows()[popup];
    Settings_Vars::SetFromItem(*row.setting, item);
    if (row.after) row.after();
}

void SettingsWindow::buOk_Action() { close(); }

// Factory settings in the popups and the editor. A changed digit count resizes the display
// at once, and the factory panel flags are laid out, so the View menu's ticks and the window
// agree. Otherwise the face keeps its look and help tags until it next redraws; bTrace is kept.
void SettingsWindow::buDefault_Action() {
    const std::int64_t digits = Settings_Vars::nDigits;
    Settings_Vars::InitSettings();
    UpdItems();
    if (Settings_Vars::nDigits != digits) showDigitCount();
    if (panelFlagsApplier_) panelFlagsApplier_();
}

#include "face/CalcContainer.h"

#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/KeyTable.h"
#include "engine/Settings_Vars.h"
#include "common/HandlerGuard.h"
#include "common/Layout.h"
#include "face/HelpTags.h"
#include "face/KeyAccessible.h"
#include "engine/DisplayColor.h"

using Tarvo::scaledRect;

namespace {

constexpr int kPauseMs = 2000;
constexpr int kRunTickMs = 100;

CalcContainer* CalcObj = nullptr;

Tarvo::DesignGeometry annunciator(std::int64_t left, std::int64_t width) { return {left, 295, width, 50}; }

} // namespace

CalcContainer* CalcContainer::getInstance() {
    if (CalcObj == nullptr) {
        // Lives for the whole process, like the calculator it shows.
        CalcObj = new CalcContainer();
        Global_Variables::objCalc = CalcObj;
    }
    return CalcObj;
}

CalcContainer::CalcContainer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CalcContainer"));
    setAccessibleName(QStringLiteral("Calculator"));
    setFocusPolicy(Qt::NoFocus);
    resize(Tarvo::kFaceWidth, Tarvo::kFaceHeight);
    // Before the controls: a reader already listening asks for them as they are made.
    Tarvo::installFaceAccessibility();
    createControls();
}

CalcContainer::~CalcContainer() {
    if (CalcObj == this) CalcObj = nullptr;
    if (Global_Variables::objCalc == this) Global_Variables::objCalc = &Tarvo::NullFace();
    if (&Tarvo::faceAccess() == this) Tarvo::setFaceAccess(nullptr);
}

// Creation order is stacking order, bottom to top.
void CalcContainer::createControls() {
    auto* frame = new Tarvo::BackFrame(this);
    frame->setGeometry(0, 0, Tarvo::kBackFrameWidth, Tarvo::kBackFrameHeight);
    backFrame_ = frame;
    lblSequence_ = new Tarvo::CustLabel(frame, QStringLiteral("lblSequence"), QStringLiteral("STO+_"),
                                        annunciator(850, 180));
    lblPrgm_ = new Tarvo::CustLabel(frame, QStringLiteral("lblPrgm"), QStringLiteral("PRGM"),
                                    annunciator(1090, 160));
    lblG_ = new Tarvo::CustLabel(frame, QStringLiteral("lblG"), QStringLiteral("G"), annunciator(380, 70));
    lblF_ = new Tarvo::CustLabel(frame, QStringLiteral("lblF"), QStringLiteral("F"), annunciator(280, 70));
    lblAngle_ =
        new Tarvo::CustLabel(frame, QStringLiteral("lblAngle"), QStringLiteral("DEG"), annunciator(580, 180));
    Display_ = new Tarvo::DisplayCanvas(frame);
    Display_->setGeometry(Tarvo::displayGeometry(Settings_Vars::nDigits, 1.0));

    kbdNormal_ = new Tarvo::KeyboardCanvas(this, QStringLiteral("kbdNormal"), Tarvo::KeyboardLayer::Normal);
    kbdFon_ = new Tarvo::KeyboardCanvas(this, QStringLiteral("kbdFon"), Tarvo::KeyboardLayer::FLit);
    kbdFon_->setAttribute(Qt::WA_OpaquePaintEvent);
    kbdFon_->setAttribute(Qt::WA_TransparentForMouseEvents);
    kbdFon_->setEnabled(false);
    kbdFon_->hide();

    for (const Tarvo::KeyRow& row : Tarvo::kKeyTable) {
        auto* key = new KbdKeyMaster(this, row);
        const int i = row.index;
        connect(key, &KbdKeyMaster::mouseDown, this, [this, i] { Key_MouseDown(i); });
        connect(key, &KbdKeyMaster::mouseUp, this, [this, i] { Key_MouseUp(i); });
        keys_[static_cast<std::size_t>(i)] = key;
    }

    PSETimer_ = new QTimer(this);
    PSETimer_->setObjectName(QStringLiteral("PSETimer"));
    PSETimer_->setInterval(kPauseMs);
    PSETimer_->setSingleShot(true);
    connect(PSETimer_, &QTimer::timeout, this,
            [this] { Tarvo::guardHandler([this] { PSETimer_Action(); }); });
    RSTimer_ = new QTimer(this);
    RSTimer_->setObjectName(QStringLiteral("RSTimer"));
    RSTimer_->setInterval(kRunTickMs);
    connect(RSTimer_, &QTimer::timeout, this, [this] { Tarvo::guardHandler([this] { RSTimer_Action(); }); });

    lblUser_ =
        new Tarvo::CustLabel(this, QStringLiteral("lblUser"), QStringLiteral("USER"), annunciator(90, 160));
}

KbdKeyMaster* CalcContainer::Key(std::int64_t i) const {
    if (i < 0 || i >= static_cast<std::int64_t>(keys_.size())) return nullptr;
    return keys_[static_cast<std::size_t>(i)];
}

void CalcContainer::Event_Open() {
    refreshFrame();
    backFrame_->repaint();
    DspNumber(Calculator::dspLine);
    UpdKeyImgs();
}

bool CalcContainer::Key_MouseDown(int index) {
    Tarvo::guardHandler([this, index] { kbdDown(index); });
    return true;
}

void CalcContainer::Key_MouseUp(int index) {
    Tarvo::guardHandler([this, index] { kbdUp(index); });
}

void CalcContainer::RepaintKeyboards() {
    kbdNormal_->update();
    kbdFon_->update();
}

void CalcContainer::SetKeyHelpTag(int keyIndex, const std::string& text) {
    if (KbdKeyMaster* key = Key(keyIndex)) key->setToolTip(QString::fromStdString(text));
}

void CalcContainer::UpdKeyImgs() {
    const bool user = Calculator::bUser;
    for (KbdKeyMaster* key : keys_) {
        // The f key keeps its plain and f-lit pictures in USER mode too.
        if (key->Code == KbdKeyMaster::kFCode) key->setBoards("KxNxN", "KxNxF");
        else if (user) key->setBoards("KxUxN", "KxUxG");
        else key->setBoards("KxNxN", "KxNxG");
    }
    Tarvo::announceKeyWords(keys_, keyWordsAnnounced_);
}

void CalcContainer::kbdDown(int index) { driver_.kbdDown(index); }
void CalcContainer::kbdUp(int index) { driver_.kbdUp(index); }
void CalcContainer::PrgStart() { driver_.PrgStart(); }
void CalcContainer::RSTimer_Action() { driver_.RSTimer_Action(); }
void CalcContainer::PSETimer_Action() { driver_.PSETimer_Action(); }

void CalcContainer::UpdHelpTagKeyEq() {
    const auto tags = Tarvo::KeyHelpTags(Settings_Vars::keyAsciiEquiv);
    for (int i = 0; i < Tarvo::kKeyCount; ++i)
        if (const auto& tag = tags[static_cast<std::size_t>(i)]) SetKeyHelpTag(i, *tag);
}

std::optional<std::int64_t> CalcContainer::DriverControls::keyCode(int index) const {
    if (const KbdKeyMaster* key = face_.Key(index)) return key->Code;
    return std::nullopt;
}

void CalcContainer::DriverControls::drawKey(int index, bool down) {
    if (KbdKeyMaster* key = face_.Key(index)) {
        key->down = down;
        key->repaint();
    }
}

// Hidden, not invisible: a face not yet on screen still blinks.
bool CalcContainer::DriverControls::displayVisible() const { return !face_.Display_->isHidden(); }

void CalcContainer::DriverControls::setDisplayVisible(bool visible) { face_.Display_->setVisible(visible); }

void CalcContainer::DriverControls::startRunTimer() {
    face_.RSTimer_->setSingleShot(false);
    face_.RSTimer_->start();
}

void CalcContainer::DriverControls::stopRunTimer() { face_.RSTimer_->stop(); }

void CalcContainer::DriverControls::startPauseTimer() {
    face_.PSETimer_->setSingleShot(true);
    face_.PSETimer_->start();
}

void CalcContainer::DriverControls::stopPauseTimer() { face_.PSETimer_->stop(); }

// Positions, sizes and the annunciators' text size only: visibility, enabled state,
// texts and timers stay as they are, so calling it again changes nothing.
void CalcContainer::UpdateLayout() {
    const double s = Global_Variables::scrScale;
    bool changed = false;
    auto place = [&changed](QWidget* w, const QRect& r) {
        if (w->geometry() == r) return;
        w->setGeometry(r);
        changed = true;
    };

    place(backFrame_, scaledRect({0, 0, Tarvo::kBackFrameWidth, Tarvo::kBackFrameHeight}, s));
    place(Display_, Tarvo::displayGeometry(Settings_Vars::nDigits, s));
    for (Tarvo::CustLabel* label : annunciators()) {
        place(label, scaledRect(*label, s));
        const double px = Tarvo::CustLabel::kFontSize * s;
        if (label->textPixelSize() != px) {
            label->setTextPixelSize(px);
            changed = true;
        }
    }
    for (KbdKeyMaster* key : keys_) place(key, scaledRect(*key, s));
    for (Tarvo::KeyboardCanvas* canvas : {kbdFon_, kbdNormal_}) place(canvas, scaledRect(*canvas, s));
    // The face is drawn at once, in one paint: a paint per control hands the window system a
    // frame each. A layout that moves nothing leaves the face as it is drawn.
    if (!changed) return;
    preparePictures();
    repaint();
}

// What the paint after a new size, or the first show, draws: got at once rather than one
// widget after another.
void CalcContainer::preparePictures() {
    if (!isVisible()) return;
    std::vector<Tarvo::WantedPicture> wanted;
    const qreal dpr = devicePixelRatioF();
    const auto want = [&](const QWidget* w, const Tarvo::DrawnPicture& drawn, const Tarvo::PictureId& id) {
        if (!id.source.empty() && w->isVisibleTo(this) && drawn.stale(id, w->size(), dpr))
            wanted.push_back({id, Tarvo::devicePixels(w->size(), dpr)});
    };
    want(backFrame_, backFrame_->drawn(), Tarvo::BackFrame::shownPicture());
    for (const Tarvo::KeyboardCanvas* canvas : {kbdFon_, kbdNormal_})
        want(canvas, canvas->drawn(), canvas->shownPicture());
    for (const KbdKeyMaster* key : keys_) want(key, key->drawn(), key->shownPicture());
    Tarvo::prepareDrawnPictures(wanted);
}

void CalcContainer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Tarvo::guardHandler([this] { preparePictures(); });
}

void CalcContainer::refreshFrame() {
    // The digit count can change between layouts (settings, a loaded file): the display
    // follows it here, never from a paint.
    Display_->setGeometry(Tarvo::displayGeometry(Settings_Vars::nDigits, Global_Variables::scrScale));
    backFrame_->update();
}

// The settings window calls this when the digit count or the brightness changes: the
// display takes its new width before the new line is drawn into it.
void CalcContainer::RepaintBackFrame() {
    refreshFrame();
    backFrame_->repaint();
}

void CalcContainer::DspNumber(const std::string& text) { Display_->showLine(text); }

// Brings everything the face shows, apart from the key presses, into line with the state.
void CalcContainer::UpdateDisplay() {
    namespace G = Global_Variables;
    Tarvo::announceKeyWords(keys_, keyWordsAnnounced_);
    if (G::bOFF) {
        kbdFon_->hide();
        for (Tarvo::CustLabel* label : annunciators()) label->hide();
        Display_->hide();
        G::colorDsp = Tarvo::Color{105, 115, 90};
        backFrame_->update();
        return; // keys, display line and memory view stay as they are
    }
    const std::string& last = Calculator::LastFn;
    G::colorDsp = Tarvo::displayColor(Settings_Vars::iDspBrth);
    refreshFrame();
    Display_->show();
    lblAngle_->show();
    lblSequence_->show();
    lblUser_->setVisible(Calculator::bUser);
    // Exact prefixes: "42|21" (LBL) shows neither F nor G.
    lblF_->setVisible(last == "42");
    lblG_->setVisible(last == "43");
    lblAngle_->setText(QString::fromStdString(G::angMode));
    lblSequence_->setText(QString::fromStdString(Calculator::lblSeq));
    lblPrgm_->setVisible(Calculator::bPrgMode);
    kbdFon_->setVisible(last == "42" && Settings_Vars::bHilight);
    for (KbdKeyMaster* key : keys_) key->update();
    if (!Calculator::bPrgRun) DspNumber(Calculator::dspLine); // a run keeps "  RUNNIN9  "
    if (G::bWinMem) G::objMem->UpdValues();
}

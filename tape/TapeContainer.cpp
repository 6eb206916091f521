#include "tape/TapeContainer.h"

#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "common/Colors.h"
#include "common/AppendFile.h"
#include "common/HandlerGuard.h"
#include "common/Layout.h"
#include "common/PanelLook.h"
#include "common/ShellServices.h"
#include "face/Resources.h"
#include "common/TextFiles.h"
#include "tape/TapeFile.h"
#include "tape/TapeListDelegate.h"
#include "tape/TapeListModel.h"
#include "tape/buToolMaster.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QStyle>
#include <QTableView>
#include <QTimer>

using Global_Methods::Sound;

namespace {

const QString kTapeFile = QStringLiteral("PaperData.txt");
const QString kUnreadableFile = QStringLiteral("PaperData.unreadable.txt");
const QString kArchiveFile = QStringLiteral("PaperData.archive.txt");

QString tapeFolderFile(const QString& name) {
    return QDir(QString::fromStdString(Global_Variables::AppFolder)).filePath(name);
}

void plainBox(const char* text) { Tarvo::shell().plainBox(QString::fromUtf8(text)); }

} // namespace

TapeContainer* TapeContainer::getInstance() {
    static TapeContainer* instance = new TapeContainer();
    return instance;
}

TapeContainer::TapeContainer(QWidget* parent) : QWidget(parent) {
    setObjectName("TapeContainer");
    setAccessibleName("Paper Tape");
    Tarvo::fillWith(this, Tarvo::kPanelGrey);
    resize(Tarvo::kTapeWidth, 500);

    model_ = new Tarvo::TapeListModel(this);
    model_->setArchive([](const QByteArray& lines) {
        return Tarvo::appendLines(tapeFolderFile(kArchiveFile), lines, Tarvo::kTapeArchiveCap);
    });
    // Told from the event loop, not from inside the print that found it.
    connect(
        model_, &Tarvo::TapeListModel::archiveFailed, this,
        [this](bool dropped) { Tarvo::guardHandler([this, dropped] { tellArchiveFailed(dropped); }); },
        Qt::QueuedConnection);
}

// The list and the buttons of a tape hidden at start are made when it is first shown or
// looked at: a table view costs a sixth of the start.
void TapeContainer::build() const {
    if (bckRect_ != nullptr) return;
    const_cast<TapeContainer*>(this)->makeWidgets();
}

void TapeContainer::makeWidgets() {
    bckRect_ = Tarvo::makeRimmedPane(this, "bckRect", Qt::white, Qt::black);

    lbList_ = new QTableView(this);
    lbList_->setModel(model_);
    lbList_->setObjectName("lbList");
    lbList_->setAccessibleName("Paper Tape rows");
    lbList_->horizontalHeader()->hide();
    lbList_->verticalHeader()->hide();
    lbList_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    lbList_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    lbList_->horizontalHeader()->setStretchLastSection(true);
    lbList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbList_->setSelectionMode(QAbstractItemView::SingleSelection);
    lbList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lbList_->setDragEnabled(false);
    lbList_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lbList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbList_->setShowGrid(false);
    lbList_->setWordWrap(false);
    lbList_->setFocusPolicy(Qt::NoFocus);
    QPalette listPal = lbList_->palette();
    listPal.setColor(QPalette::Base, QColor(255, 255, 200));
    listPal.setColor(QPalette::AlternateBase, QColor(255, 255, 200));
    listPal.setColor(QPalette::Text, Qt::black);
    lbList_->setPalette(listPal);
    lbList_->setItemDelegate(new Tarvo::TapeListDelegate(lbList_));
    QFont listFont = lbList_->font();
    listFont.setPixelSize(12);
    lbList_->setFont(listFont);
    lbList_->verticalHeader()->setDefaultSectionSize(QFontMetrics(listFont).height() + 4);

    buClear_ = makeButton("buClear", "Clear", 190);
    buClear_->Speak = "Clear Tape";
    buCopy_ = makeButton("buCopy", "Copy", 130);
    buCopy_->Speak = "Copy Paper Tape to Clipboard";
    buPrintDsp_ = makeButton("buPrintDsp", "Print", 10);
    buPrintDsp_->Speak = "Print Display";
    buTrace_ = makeButton("buTrace", "Trace", 70);
    buTrace_->Speak = "Set Trace Mode";
    buTrace_->pSelected = &Tarvo::Resources::buGreen;
    connect(buClear_, &buToolMaster::MouseDown, this, &TapeContainer::buClear_MouseDown);
    connect(buCopy_, &buToolMaster::MouseDown, this, &TapeContainer::buCopy_MouseDown);
    connect(buPrintDsp_, &buToolMaster::MouseDown, this, &TapeContainer::buPrintDsp_MouseDown);
    connect(buTrace_, &buToolMaster::MouseDown, this, &TapeContainer::buTrace_MouseDown);

    auto makeTitle = [this](const char* name, const QString& text, int left) {
        QLabel* label = Tarvo::makeTitle(this, name, text, 12, QColor(0x01, 0x01, 0x01));
        label->setGeometry(left, 0, 120, 20);
        return label;
    };
    lblKeystroke_ = makeTitle("lblKeystroke", "Keystroke", 5);
    lblDisplay_ = makeTitle("lblDisplay", "Display", 125);
    showOpened();
    if (model_->rowCount() > 0) scrollToNewest();
    resizeEvent(nullptr);
}

// What the opening sets on the tape's own widgets.
void TapeContainer::showOpened() {
    const QColor frame = Tarvo::toQColor(Global_Variables::colorFrm);
    Tarvo::fillWith(bckRect_, frame);
    for (buToolMaster* b : {buClear_, buCopy_, buPrintDsp_, buTrace_}) b->frameColor = frame;
    buTrace_->bSelect = Settings_Vars::bTrace;
    buTrace_->update();
}

bool TapeContainer::event(QEvent* event) {
    // A tape neither shown nor hidden yet is drawn as shown (a grab); one hidden on purpose,
    // as the main window hides it, waits for its show or a look at its widgets.
    if (event->type() == QEvent::Polish && !testAttribute(Qt::WA_WState_ExplicitShowHide))
        Tarvo::guardHandler([this] { build(); });
    return QWidget::event(event);
}

void TapeContainer::setVisible(bool visible) {
    // Made before the show, so they show with the tape.
    if (visible) build();
    QWidget::setVisible(visible);
}

buToolMaster* TapeContainer::makeButton(const char* name, const QString& title, int left) {
    auto* b = new buToolMaster(this);
    b->setObjectName(name);
    b->setAccessibleName(title);
    b->oFontSize = 14;
    b->TitleNormal = b->TitleSelected = title;
    b->TitleColorNormal = b->TitleColorSelected = QColor(0xFA, 0xFA, 0xFA);
    b->pSelected = b->pNormal = &Tarvo::Resources::buBlack;
    b->setGeometry(left, 460, 50, 30);
    return b;
}

void TapeContainer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Tarvo::guardHandler([this] { loadPending(false); });
}

// The locks of the design: rectangle and list follow the height, the buttons
// keep 40 pixels above the bottom, Copy and Clear keep to the right edge.
void TapeContainer::resizeEvent(QResizeEvent*) {
    if (bckRect_ == nullptr) return;
    const int w = width();
    const int h = height();
    bckRect_->setGeometry(0, -1, w, h + 1);
    lbList_->setGeometry(5, 20, w - 10, std::max(0, h - 70));
    // The viewport is sized later; its width follows from the list's own.
    const int inner = lbList_->width() - 2 * lbList_->frameWidth() -
                      lbList_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lbList_);
    lbList_->setColumnWidth(0, static_cast<int>(inner * 0.45));
    buPrintDsp_->move(10, h - 40);
    buTrace_->move(70, h - 40);
    buCopy_->move(w - Tarvo::kTapeWidth + 130, h - 40);
    buClear_->move(w - Tarvo::kTapeWidth + 190, h - 40);
}

void TapeContainer::PrintKey(const std::string& keyText, const std::string& displayText) {
    loadPending(false);
    Global_Methods::PlaySound(Sound::TypeReturn);
    model_->append(QString::fromStdString(keyText), QString::fromStdString(displayText));
    // Placing the list's rows costs time in proportion to its length: do it
    // once per turn of the event loop, however many rows a program run prints.
    if (scrollPending_ || lbList_ == nullptr) return;
    scrollPending_ = true;
    QTimer::singleShot(0, this, [this] { Tarvo::guardHandler([this] { scrollToNewest(); }); });
}

void TapeContainer::scrollToNewest() {
    scrollPending_ = false;
    const int rows = model_->rowCount();
    if (rows == 0) return;
    lbList_->doItemsLayout();
    lbList_->scrollTo(model_->index(rows - 1, 0), QAbstractItemView::PositionAtTop);
}

QString TapeContainer::CopyText() const { return rows().copyText(); }

const Tarvo::TapeRows& TapeContainer::rows() const {
    loadPending(false);
    return model_->rows();
}

// What the file held is cleared with the rest: it is not read afterwards, and the file as it is
// now is the one the quit may replace.
void TapeContainer::clearRows() {
    if (unread_) known_ = Tarvo::fileStamp(tapeFolderFile(kTapeFile));
    unread_ = false;
    model_->clear();
}

void TapeContainer::pressButton(buToolMaster* button, Global_Methods::Sound sound) {
    Global_Methods::PlaySound(sound);
    button->down = true;
    button->update();
}

void TapeContainer::buClear_MouseDown() {
    pressButton(buClear_, Sound::Click);
    clearRows();
}

void TapeContainer::buCopy_MouseDown() {
    pressButton(buCopy_, Sound::Click);
    QGuiApplication::clipboard()->setText(CopyText());
}

void TapeContainer::buPrintDsp_MouseDown() {
    pressButton(buPrintDsp_, Sound::TypeReturn);
    if (Calculator::bPrgMode) {
        PrintKey(Calculator::dspLine, "L");
        return;
    }
    Calculator::EndOfEditing();
    PrintKey("X = " + Global_Methods::Display(Calculator::Stk[1]), "L");
}

void TapeContainer::buTrace_MouseDown() {
    pressButton(buTrace_, Sound::Click);
    Settings_Vars::bTrace = !Settings_Vars::bTrace;
    buTrace_->bSelect = Settings_Vars::bTrace;
    Global_Variables::bPrint = Settings_Vars::bTrace;
}

// One archive box at a time: a program running under the first keeps printing
// and may find the next, which waits until the first is closed.
void TapeContainer::tellArchiveFailed(bool dropped) {
    archiveBoxes_.push_back(dropped);
    if (archiveBoxOpen_) return;
    archiveBoxOpen_ = true;
    const auto closed = qScopeGuard([this] { archiveBoxOpen_ = false; });
    while (!archiveBoxes_.empty()) {
        const bool next = archiveBoxes_.front();
        archiveBoxes_.erase(archiveBoxes_.begin());
        plainBox(next ? "Error Saving Paper Tape archive: oldest rows dropped"
                      : "Error Saving Paper Tape archive");
    }
}

void TapeContainer::loadPending(bool boxNow) const {
    if (!unread_) return;
    unread_ = false;
    const QString path = tapeFolderFile(kTapeFile);
    known_ = Tarvo::fileStamp(path); // the file as read is the one the quit may replace
    // Reading fills the model and may set the file aside: the tape's state, not its look.
    if (known_->exists) const_cast<TapeContainer*>(this)->loadTape(path, boxNow);
}

void TapeContainer::loadTape(const QString& path, bool boxNow) {
    QString text;
    QString why;
    try {
        text = Tarvo::readTextFile(path, Tarvo::kTapeFileCap, &*known_);
        if (text.count(QChar('\n')) >= Tarvo::kTapeRowCap)
            why = QStringLiteral("it holds %1 rows or more").arg(Tarvo::kTapeRowCap);
    } catch (const Tarvo::Failure& failure) {
        why = failure.message();
    }
    if (!why.isEmpty()) {
        keepUnreadable_ = true;
        // The box's first line is the one it always had; what follows names the file, as
        // the state files' boxes do.
        const QString boxText = QStringLiteral("Error Loading Paper Tape content\r\r'%1' could not be read: "
                                               "%2.\rIt is set aside at quit; the tape starts empty.")
                                    .arg(kTapeFile, why);
        // Not from inside a show or a layout: a box waits for the user.
        if (boxNow) Tarvo::shell().plainBox(boxText);
        else
            QTimer::singleShot(0, this,
                               [boxText] { Tarvo::guardHandler([&] { Tarvo::shell().plainBox(boxText); }); });
        return;
    }
    model_->load(std::move(text));
}

void TapeContainer::Event_Open() {
    if (bckRect_ != nullptr) showOpened();
    clearRows();
    keepUnreadable_ = false;
    unread_ = true;
    // A tape shown from the start is read now, its box before the first frame as always.
    if (Global_Variables::bWinTape) loadPending(true);
    Global_Variables::bPrint = Settings_Vars::bTrace;
    emit viewTickChanged(true);
}

void TapeContainer::Event_Close() {
    const QString path = tapeFolderFile(kTapeFile);
    bool saved = true;
    if (unread_ && QFileInfo::exists(path)) {
        // Never read, never shown: the file stays exactly as it was.
        Global_Variables::bPrint = false;
        emit viewTickChanged(false);
        return;
    }
    loadPending(true); // unread, there was none: one there by the write is another writer's
    // Moved aside only while it is the file found unreadable, not one another writer put there.
    if (keepUnreadable_ && Tarvo::holdsKnown(path, *known_)) {
        // A copy set aside at an earlier quit stays: the newer one takes the next free name.
        QString aside = tapeFolderFile(kUnreadableFile);
        for (int n = 2; Tarvo::nameTaken(aside); ++n)
            aside = tapeFolderFile(QStringLiteral("PaperData.unreadable-%1.txt").arg(n));
        saved = !QFile::exists(path) || QFile::rename(path, aside);
        known_ = Tarvo::FileStamp{};
    }
    if (!saved || !Tarvo::writeTextFile(path, rows().fileBytes(), nullptr, &known_)) {
        plainBox("Error Saving Paper Tape content");
        return;
    }
    keepUnreadable_ = false;
    Global_Variables::bPrint = false;
    emit viewTickChanged(false);
}

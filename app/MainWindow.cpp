#include "app/MainWindow.h"

#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/MenuItems.h"
#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "common/KeyEventCode.h"
#include "common/Layout.h"
#include "common/ShellServices.h"
#include "common/WindowPlacement.h"
#include "face/CalcContainer.h"
#include "memoryview/MemoryContainer.h"
#include "tape/TapeContainer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <cmath>

using Global_Methods::Sound;

namespace {

using Tarvo::kMaxContentSize;
using Tarvo::kMemoryHeight;
using Tarvo::kMinFaceWidth;
using Tarvo::kTapeWidth;

constexpr double kFaceW = Tarvo::kFaceWidth;
constexpr double kFaceH = Tarvo::kFaceHeight;
constexpr double kFaceRatio = kFaceW / kFaceH;

int faceWidth(double s) { return static_cast<int>(std::max<double>(kMinFaceWidth, kFaceW * s)); }
int faceHeight(double s) { return static_cast<int>(std::max<double>(Tarvo::kMinFaceHeight, kFaceH * s)); }

// The KeyIndex a typed code maps to, or -1 when the table has none in 0..38.
int mappedIndex(int code) {
    const std::int64_t* index = Settings_Vars::keyAsciiEquiv.Find(code);
    if (!index || *index < 0 || *index > 38) return -1;
    return static_cast<int>(*index);
}

} // namespace

// A plain focusable widget, not a QLineEdit: it must see Tab and leave every menu shortcut
// to its item, and it keeps no text.
class KeyInputField : public QWidget {
public:
    explicit KeyInputField(MainWindow* owner, QWidget* parent) : QWidget(parent), window(owner) {
        setObjectName("efKeyInput");
        setAccessibleName("Key input");
        setFocusPolicy(Qt::StrongFocus);
        setGeometry(0, -50, 80, 22);
    }

protected:
    bool event(QEvent* e) override {
        // Tab would move the focus before keyPressEvent sees it; here it is x<>y.
        if (e->type() == QEvent::KeyPress) {
            keyPressEvent(static_cast<QKeyEvent*>(e));
            return true;
        }
        return QWidget::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        e->accept();
        const int code = Tarvo::keyEventCode(*e);
        if (code < 0) return;
        pressed[pairingKey(*e)] = code;
        window->efKeyInput_KeyDown(code);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        e->accept();
        if (e->isAutoRepeat()) return;
        // The key that comes up is the one that went down, whatever text its release brings
        // (Shift let go first turns the release of "+" into "="). A release whose press never
        // reached us (a menu shortcut took it) is not a key here.
        const auto held = pressed.find(pairingKey(*e));
        if (held == pressed.end()) return;
        const int code = held->second;
        pressed.erase(held);
        window->efKeyInput_KeyUp(code);
    }

private:
    // The physical key where the platform names it: a release can carry another Qt key than
    // its press.
    static quint32 pairingKey(const QKeyEvent& e) {
        return e.nativeScanCode() ? e.nativeScanCode() : 0x80000000u | static_cast<quint32>(e.key());
    }

    MainWindow* window;
    std::map<quint32, int> pressed; // key -> code of its press, for releases that bring no text
};

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("MainWindow");
    setWindowTitle(QString::fromLatin1(App::kLongName));
    MainMenuBar* bar = MainMenuBar::instance();
    setMenuBar(bar);
    // Shortcuts live on the window, so they act while the menus are hidden (Ctrl+Q when off).
    for (QMenu* menu : {bar->MenuFile(), bar->MenuEdit(), bar->MenuView()}) addActions(menu->actions());
    for (QMenu* menu : {bar->MenuFile(), bar->MenuEdit(), bar->MenuView()})
        connect(menu, &QMenu::aboutToShow, this, &MainWindow::Event_EnableMenuItems);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &MainWindow::Event_EnableMenuItems);

    central = new QWidget(this);
    central->setObjectName("MainContent");
    central->setAutoFillBackground(true);
    QPalette pal = central->palette();
    pal.setColor(QPalette::Window, QColor(50, 50, 50));
    central->setPalette(pal);
    central->setMinimumSize(Tarvo::kMinContentSize);
    central->setMaximumSize(kMaxContentSize);
    central->installEventFilter(this);
    setCentralWidget(central);
    keyField = new KeyInputField(this, central);
    setFocusProxy(keyField);
    resizeContent(Tarvo::kFirstContentSize);

    // A child by name, so a test can end the pause itself instead of waiting on the clock.
    resizeEnd.setParent(this);
    resizeEnd.setObjectName(QStringLiteral("resizeEnd"));
    resizeEnd.setSingleShot(true);
    resizeEnd.setInterval(150);
    connect(&resizeEnd, &QTimer::timeout, this, &MainWindow::Event_Resized);
    // The frame's size can become known with no event of its own to tell us: look now and then.
    framedFitPoll.setInterval(50);
    connect(&framedFitPoll, &QTimer::timeout, this, [this] {
        if (fitWhenFramed && ++framedFitTicks <= kFramedFitTicks) fitOnceFramed();
        else framedFitPoll.stop();
    });
    // Sees our other windows close, so the keys come back here (takeBackKeys).
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow() {
    // The one menu bar lives for the whole process: another window that showed it for a
    // while gives it back instead of deleting it with its children.
    if (auto* bar = qobject_cast<MainMenuBar*>(menuWidget())) bar->setParent(nullptr);
}

MainWindow* MainWindow::instance() {
    static QPointer<MainWindow> window;
    if (!window) {
        window = new MainWindow;
        Tarvo::setMainWindow(window);
    } else if (window->menuWidget() != MainMenuBar::instance()) window->setMenuBar(MainMenuBar::instance());
    return window;
}

QWidget* MainWindow::efKeyInput() const { return keyField; }

QSize MainWindow::contentSize() const { return central->size(); }

void MainWindow::setPanels(CalcContainer* calc, TapeContainer* paper, MemoryContainer* mem) {
    // A panel replaced is given back, so it outlives this window (the panels are single
    // instances that tests swap for stand-ins).
    for (QWidget* old : std::initializer_list<QWidget*>{face, tape, memory})
        if (old && old != calc && old != paper && old != mem && old->parentWidget() == central)
            old->setParent(nullptr);
    face = calc;
    tape = paper;
    memory = mem;
    for (QWidget* panel : std::initializer_list<QWidget*>{face, tape, memory})
        if (panel) panel->setParent(central);
}

void MainWindow::Event_Open(const QRect& available) {
    double s = std::max(Tarvo::kMinScale, std::min(Tarvo::kMaxScale, Global_Variables::scrScale));
    Global_Variables::scrScale = s;
    const int w = static_cast<int>(kFaceW * s);
    const int h = static_cast<int>(kFaceH * s);
    resizeContent(QSize(w, h));
    move(static_cast<int>(available.left() + (available.width() - w) / 2.0),
         static_cast<int>(available.top() + (available.height() - h) / 2.0));
    // Embedded panels get no open event of their own: open each as it is embedded.
    if (face) {
        face->setGeometry(0, 0, Tarvo::kFaceWidth, Tarvo::kFaceHeight);
        face->Event_Open();
    }
    if (tape) {
        tape->setGeometry(Tarvo::kFaceWidth, 0, kTapeWidth, Tarvo::kFaceHeight);
        tape->Event_Open();
    }
    if (memory) {
        memory->setGeometry(0, Tarvo::kFaceHeight, Tarvo::kMemoryWidth, kMemoryHeight);
        memory->Event_Open();
    }
    UpdateLayout();
    if (!fitsIn(available)) {
        // Saved on a larger screen, or grown past this one.
        giveWay(available);
    } else {
        // With a panel shown the window reaches right and down from the centred face.
        const QRect fitted = Tarvo::fittedFrame(frameGeometry(), available);
        if (fitted.topLeft() != pos()) move(fitted.topLeft());
    }
    openedScale = Global_Variables::scrScale;
    fitWhenFramed = available;
    framedFits = 0;
    framedFitTicks = 0;
    framedFitPoll.start();
}

void MainWindow::UpdateLayoutPlaced(const QRect& available, Placement how) {
    placing = Placing{available, how};
    UpdateLayout();
    placing.reset();
}

double MainWindow::largestScale(const QRect& available) const {
    const QSize chrome = chromeSize();
    const double width =
        available.width() - chrome.width() - (Global_Variables::bWinTape ? Tarvo::kTapeReserve : 0);
    const double height =
        available.height() - chrome.height() - (Global_Variables::bWinMem ? Tarvo::kMemoryReserve : 0);
    // Below the least the face would be drawn smaller than the least face the layout gives it.
    return std::max(Tarvo::kMinScale, std::min(width / kFaceW, height / kFaceH));
}

// The restored scale gives way to the largest that fits, centred. Where even the least cannot
// fit (both panels at a large desktop font), the window starts at the area's top-left corner
// and reaches right and down from there.
void MainWindow::giveWay(const QRect& available) {
    Global_Variables::scrScale = largestScale(available);
    const QSize frame = layoutSize(Global_Variables::scrScale) + chromeSize();
    const bool fits = frame.width() <= available.width() && frame.height() <= available.height();
    UpdateLayoutPlaced(available, fits ? Placement::Centred : Placement::TopLeft);
}

// The whole frame, as far as it is known, no larger than available.
bool MainWindow::fitsIn(const QRect& available) const {
    const QSize frame = Tarvo::frameOf(*this).size();
    return frame.width() <= available.width() && frame.height() <= available.height();
}

// The content's size at scale s: the face and the shown panels.
QSize MainWindow::layoutSize(double s) const {
    return {faceWidth(s) + (Global_Variables::bWinTape ? kTapeWidth : 0),
            faceHeight(s) + (Global_Variables::bWinMem ? kMemoryHeight : 0)};
}

void MainWindow::UpdateLayout() {
    layingOut = true;
    const double s = Global_Variables::scrScale;
    const int W = faceWidth(s);
    const int H = faceHeight(s);
    const bool tapeOn = Global_Variables::bWinTape;
    const bool memOn = Global_Variables::bWinMem;
    if (tapeOn && tape)
        tape->setGeometry(W, 0, kTapeWidth, memOn && W > kMinFaceWidth ? H + kMemoryHeight : H);
    if (memOn && memory) {
        memory->setGeometry(0, H, tapeOn && W == kMinFaceWidth ? W + kTapeWidth : W, kMemoryHeight);
        memory->UpdLayout();
    }
    auto showPanels = [&] {
        if (tape) tape->setVisible(tapeOn);
        if (memory) memory->setVisible(memOn);
    };
    showPanels();
    resizeContent(layoutSize(s));
    if (face) {
        face->setGeometry(0, 0, W, H);
        face->UpdateLayout();
    }
    showPanels();
    layingOut = false;
}

int MainWindow::menuBarHeight() const {
    // The bar shows with the window unless hidden on purpose, so count it before the first show too.
    const QWidget* bar = menuWidget();
    const bool barShown = bar && !(bar->isHidden() && bar->testAttribute(Qt::WA_WState_ExplicitShowHide));
    return barShown ? std::max(bar->sizeHint().height(), bar->minimumHeight()) : 0;
}

QSize MainWindow::chromeSize() const {
    const QMargins frame = Tarvo::frameMargins(*this);
    return {frame.left() + frame.right(), frame.top() + frame.bottom() + menuBarHeight()};
}

void MainWindow::resizeContent(const QSize& size) {
    lastLayoutSize = size;
    const int menuHeight = menuBarHeight();
    const QSize windowSize(size.width(), size.height() + menuHeight);
    lastWindowSize = windowSize;
    // Asking only for a new size keeps a window manager that clamps sizes from starting a loop.
    const bool resizing = central->size() != size;
    if (resizing) {
        // The content's own limit does not bound the frame; without this the window grows past it.
        setMaximumSize(kMaxContentSize.width(), kMaxContentSize.height() + menuHeight);
        central->resize(size);
    }
    if (placing) {
        // Size and position in one request: a move asked for apart from the resize could be
        // undone by the resize's late answer from the window system.
        const QMargins m = Tarvo::frameMargins(*this);
        const QSize frameSize = windowSize.grownBy(m);
        const QRect wanted =
            placing->how == Placement::Centred   ? Tarvo::frameCentredIn(frameSize, placing->area)
            : placing->how == Placement::TopLeft ? QRect(placing->area.topLeft(), frameSize)
                                                 : QRect(Tarvo::frameOf(*this).topLeft(), frameSize);
        const QRect frame = Tarvo::fittedFrame(wanted, placing->area);
        setGeometry(QRect(frame.topLeft() + QPoint(m.left(), m.top()), windowSize));
    } else if (resizing) {
        resize(windowSize);
    }
}

void MainWindow::Event_Resizing() {
    const QSize size = central->size();
    const double w = size.width();
    const double h = size.height();
    double s = w / h < kFaceRatio ? w / kFaceW : h / kFaceH;
    s = std::min(std::max(Tarvo::kMinScale, s), Tarvo::kMaxScale);
    Global_Variables::scrScale = s;
    UpdateLayout();
    resizeEnd.start();
}

void MainWindow::Event_Resized() { UpdateLayout(); }

// At a fractional desktop scale (a font DPI of 144 or 168) the window system rounds a size to
// whole device pixels, and a size comes back a pixel off what was asked: the same size.
bool MainWindow::sameOnScreen(int size, int asked) const {
    const qreal ratio = devicePixelRatioF();
    const int slack = ratio == std::floor(ratio) ? 0 : 1;
    return std::abs(size - asked) <= slack;
}

bool MainWindow::sameOnScreen(const QSize& size, const QSize& asked) const {
    return sameOnScreen(size.width(), asked.width()) && sameOnScreen(size.height(), asked.height());
}

// A window manager may answer a window asked larger than the screen with one cut to the screen
// (showing a panel at a large desktop font): no user step, the scale stays as the user chose.
bool MainWindow::takeScreenLimit(const QSize& content) {
    const QRect area = Tarvo::shell().availableScreenArea();
    const QSize asked = lastLayoutSize + chromeSize();
    const bool widthCut = content.width() < lastLayoutSize.width() && asked.width() > area.width();
    const bool heightCut = content.height() < lastLayoutSize.height() && asked.height() > area.height();
    const bool cutOnly = (widthCut || sameOnScreen(content.width(), lastLayoutSize.width())) &&
                         (heightCut || sameOnScreen(content.height(), lastLayoutSize.height()));
    if (!cutOnly) return false;
    lastLayoutSize = content;
    return true;
}

// What the content's resize was, once the window's own geometry has settled: a step of the
// user's drag, or no step at all.
void MainWindow::contentResized() {
    const QSize content = central->size();
    // The size the last layout asked for, as the window system could give it.
    if (sameOnScreen(content, lastLayoutSize)) return;
    // The window kept the size asked and only its content changed (the menu bar went to
    // another window, or came back): the layout is made again, at the same scale.
    if (sameOnScreen(size(), lastWindowSize)) {
        UpdateLayout();
        return;
    }
    if (!takeScreenLimit(content)) Event_Resizing();
}

// The window manager frames the window only once it is shown: the frame it adds is fitted
// into the screen as soon as it is known, and checked again at each move or resize until it
// fits, since a busy window manager can answer the first move late, or place the window after it.
void MainWindow::fitOnceFramed() {
    if (!fitWhenFramed || !isVisible()) return;
    // No frame yet, or no window manager at all: the fit at opening holds.
    const QMargins m = Tarvo::frameMargins(*this);
    if (m.isNull()) return;
    // The restored scale, still shown, gives way once the framed window proves too large.
    const bool tooLarge = openedScale == Global_Variables::scrScale && !fitsIn(*fitWhenFramed);
    openedScale.reset();
    if (tooLarge) {
        giveWay(*fitWhenFramed);
        return;
    }
    const QRect frame = geometry().marginsAdded(m);
    const QRect fitted = Tarvo::fittedFrame(frame, *fitWhenFramed);
    if (fitted == frame || ++framedFits > kMaxFramedFits) {
        fitWhenFramed.reset();
        return;
    }
    setGeometry(fitted.marginsRemoved(m));
}

bool MainWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        if (fitWhenFramed) QMetaObject::invokeMethod(this, &MainWindow::fitOnceFramed, Qt::QueuedConnection);
        break;
    default: break;
    }
    return QMainWindow::event(event);
}

namespace {

// A window the user works in and closes (settings, About, save, file chooser, a box), not a
// menu, popup list or tip.
bool isOtherWindow(const QWidget* w, const QWidget* main) {
    const Qt::WindowType type = w->windowType();
    return w != main && w->isWindow() && (type == Qt::Window || type == Qt::Dialog);
}

} // namespace

// Where no window manager chooses the next active window, closing another of our windows left
// none active and typed keys went nowhere. The calculator takes them back, unless another of
// our windows that takes keys is still open.
void MainWindow::takeBackKeys() {
    if (!isVisible() || isMinimized()) return;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && isOtherWindow(w, this) && !w->testAttribute(Qt::WA_ShowWithoutActivating))
            return;
    activateWindow();
    keyField->setFocus(Qt::ActiveWindowFocusReason);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && watched->isWidgetType() &&
        isOtherWindow(static_cast<QWidget*>(watched), this))
        QMetaObject::invokeMethod(this, &MainWindow::takeBackKeys, Qt::QueuedConnection);
    if (watched == central && event->type() == QEvent::Resize && !layingOut && !stepQueued &&
        central->size() != lastLayoutSize) {
        // Taken once the window's own geometry has settled: a layout run inside the resize
        // that brought it would be undone by the rest of that resize and counted twice.
        stepQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                stepQueued = false;
                contentResized();
            },
            Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) keyField->setFocus();
    QMainWindow::changeEvent(event);
}

// Closing the main window takes the one quit road, also while another window (settings,
// About, save) would keep the application alive.
void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    App::requestQuit();
}

void MainWindow::efKeyInput_KeyDown(int code) {
    if (code == 32) {
        Global_Variables::platform->Speak(Global_Methods::Display(Calculator::Stk[1]));
        return;
    }
    const int index = mappedIndex(code);
    if (index >= 0 && face) face->kbdDown(index);
    else Global_Methods::PlaySound(Sound::Error);
}

void MainWindow::efKeyInput_KeyUp(int code) {
    Global_Methods::PlaySound(Sound::ClickUp);
    if (code != 32) {
        const int index = mappedIndex(code);
        if (index >= 0 && face) face->kbdUp(index);
        else Global_Methods::PlaySound(Sound::Error);
    }
    Event_EnableMenuItems();
}

void MainWindow::Event_EnableMenuItems() {
    MainMenuBar* bar = MainMenuBar::instance();
    Tarvo::MenuFacts facts;
    facts.on = !Global_Variables::bOFF;
    facts.undo = Calculator::bUndo;
    if (facts.on) {
        const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
        facts.clipboardText = clip && clip->hasText();
    }
    const auto rows = Tarvo::menuItems();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].kind == Tarvo::ItemKind::Separator) continue;
        QAction* action = bar->itemAt(i);
        action->setEnabled(Tarvo::itemEnabled(rows[i].enabling, facts));
        if (rows[i].tick != Tarvo::Tick::None) action->setChecked(Tarvo::itemTicked(rows[i].tick));
    }
}

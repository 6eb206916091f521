/*
 * Holds the display's two widgets and its click menu. BackFrame paints the display colour, then
 * the frame picture drawn to its own size. DisplayCanvas keeps one rendered strip of the display
 * line and scales it to its rectangle. A press on the canvas asks the chooser for a menu item.
 * actOnDisplayMenu then acts on it, ends the entry and has the face redraw through
 * objCalc->UpdateDisplay().
 */
#include "face/DisplayPanel.h"

#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/KeyFrame.h"
#include "engine/Settings_Vars.h"
#include "face/DesignGeometry.h"
#include "face/DisplayRender.h"
#include "common/Accessibility.h"
#include "common/Colors.h"
#include "common/HandlerGuard.h"
#include "common/PasteReader.h"
#include "face/Resources.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace Tarvo {
namespace {

// exec blocks until the menu closes; a dismissed menu gives null, which matches no action and so
// yields None.
DisplayMenuItem menuChoice(QWidget* parent, const QPoint& globalPos) {
    QMenu menu(parent);
    menu.setObjectName(QStringLiteral("displayMenu"));
    QAction* copy = menu.addAction(QStringLiteral("Copy"));
    QAction* paste = menu.addAction(QStringLiteral("Paste"));
    menu.addSeparator();
    QAction* clear = menu.addAction(QStringLiteral("Clear"));
    const QAction* chosen = menu.exec(globalPos);
    return chosen == copy    ? DisplayMenuItem::Copy
           : chosen == paste ? DisplayMenuItem::Paste
           : chosen == clear ? DisplayMenuItem::Clear
                             : DisplayMenuItem::None;
}

DisplayMenuChooser& chooser() {
    // Starts as the QMenu chooser; setDisplayMenuChooser(nullptr) puts it back.
    static DisplayMenuChooser c = menuChoice;
    return c;
}

} // namespace

QRect displayGeometry(std::int64_t nDigits, double scale) {
    // For 10 digits the strip is 1080 wide, so the design rectangle is (90, 120, 1160, 160); at
    // scale 0.5 it becomes (45, 60, 580, 80).
    return scaledRect({90, 120, stripWidth(nDigits) + 80, 160}, scale);
}

void setDisplayMenuChooser(DisplayMenuChooser c) { chooser() = c ? std::move(c) : menuChoice; }

void actOnDisplayMenu(DisplayMenuItem item) {
    switch (item) {
    case DisplayMenuItem::None: return;
    case DisplayMenuItem::Copy: QGuiApplication::clipboard()->setText(copyText(Calculator::Stk[1])); break;
    // Returns before EndOfEditing and UpdateDisplay below, so the face is not refreshed twice.
    case DisplayMenuItem::Paste: pasteIntoX(); return; // ends the entry and redraws itself
    case DisplayMenuItem::Clear: Calculator::Key35(); break;
    }
    // Reached only by Copy and Clear.
    Calculator::EndOfEditing();
    Global_Variables::objCalc->UpdateDisplay();
}

BackFrame::BackFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("backFrame"));
    setAccessibleName(QStringLiteral("Display frame"));
    setFocusPolicy(Qt::NoFocus);
}

PictureId BackFrame::shownPicture() {
    return {"DspFrm", PictureKind::Frame, static_cast<int>(Settings_Vars::nDigitsInRange())};
}

// Without its picture the frame is the plain display colour.
void BackFrame::paintEvent(QPaintEvent*) {
    guardHandler([this] {
        QPainter p(this);
        p.fillRect(rect(), toQColor(Global_Variables::colorDsp));
        // The frame drawn into the canvas's size once per digit count and size.
        p.drawPixmap(0, 0, drawn_.get(shownPicture(), size(), devicePixelRatioF()));
    });
}

DisplayCanvas::DisplayCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Display"));
    setAccessibleName(QStringLiteral("Display"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void DisplayCanvas::showLine(std::string_view text) {
    // The face asks for the same line several times over at start: the strip is the same.
    const std::int64_t digits = Settings_Vars::nDigitsInRange();
    const int generation = Resources::folderGeneration();
    // The strip is redrawn only when its text, digit count or resources folder has changed;
    // otherwise the existing pixels are reused.
    if (strip_.isNull() || text != stripText_ || digits != stripDigits_ || generation != stripGeneration_) {
        renderDisplayLine(strip_, text, digits);
        stripText_ = text;
        stripDigits_ = digits;
        stripGeneration_ = generation;
    }
    // Paints at once rather than waiting for the event loop, so the new line shows even during a
    // long run of keys.
    repaint();
    const QString old = std::exchange(shownText_, displayedText(text));
    if (!accessibilityListening()) return;
    QAccessibleTextUpdateEvent updated(this, 0, old, shownText_);
    sendAccessibleEvent(updated);
    // The text update goes out on every call; the name change only when the spoken text differs.
    if (old == shownText_) return;
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    sendAccessibleEvent(renamed);
}

void DisplayCanvas::paintEvent(QPaintEvent*) {
    guardHandler([this] {
        // Until the first showLine nothing is painted.
        if (strip_.isNull()) return;
        QPainter p(this);
        p.fillRect(rect(), toQColor(Global_Variables::colorDsp));
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), strip_);
    });
}

// Any button opens the menu.
void DisplayCanvas::mousePressEvent(QMouseEvent* event) {
    // Accepted before the handler runs, so the press never reaches the parent widget.
    event->accept();
    guardHandler([this, event] { actOnDisplayMenu(chooser()(this, event->globalPosition().toPoint())); });
}

} // namespace Tarvo

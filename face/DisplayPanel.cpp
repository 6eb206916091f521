#include "face/DisplayPanel.h"

#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/KeyFrame.h"
#include "engine/Settings_Vars.h"
#include "face/DesignGeometry.h"
#include "face/DisplayRender.h"
#include "common/HandlerGuard.h"
#include "common/PasteReader.h"
#include "face/Resources.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace Tarvo {
namespace {

constexpr int kFrameWidth = 2400;
constexpr int kFrameHeight = 440;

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
    static DisplayMenuChooser c = menuChoice;
    return c;
}

} // namespace

QColor toQColor(const Color& c) { return QColor(c.r, c.g, c.b); }

QImage composeFrame(const QImage& dspFrm, std::int64_t nDigits) {
    const int w = stripWidth(nDigits);
    struct Slice {
        int targetX, targetWidth, sourceX, sourceWidth;
    };
    const Slice slices[] = {{0, 130, 0, 130},
                            {130, w, 130, 20},
                            {130 + w, 130, 1220, 130},
                            {260 + w, 1710 - w, 1400, 20},
                            {1970, 430, 1970, 430}};
    QImage frame(kFrameWidth, kFrameHeight, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter p(&frame);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const Slice& s : slices)
        p.drawImage(QRect(s.targetX, 0, s.targetWidth, kFrameHeight), dspFrm,
                    QRect(s.sourceX, 0, s.sourceWidth, kFrameHeight));
    return frame;
}

QRect displayGeometry(std::int64_t nDigits, double scale) {
    return scaledRect({90, 120, stripWidth(nDigits) + 80, 160}, scale);
}

void setDisplayMenuChooser(DisplayMenuChooser c) { chooser() = c ? std::move(c) : menuChoice; }

void actOnDisplayMenu(DisplayMenuItem item) {
    switch (item) {
    case DisplayMenuItem::None: return;
    case DisplayMenuItem::Copy: QGuiApplication::clipboard()->setText(copyText(Calculator::Stk[1])); break;
    case DisplayMenuItem::Paste: pasteIntoX(); return; // ends the entry and redraws itself
    case DisplayMenuItem::Clear: Calculator::Key35(); break;
    }
    Calculator::EndOfEditing();
    Global_Variables::objCalc->UpdateDisplay();
}

BackFrame::BackFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("backFrame"));
    setAccessibleName(QStringLiteral("Display frame"));
    setFocusPolicy(Qt::NoFocus);
}

const QImage* BackFrame::frameFor(std::int64_t nDigits) {
    const QImage* source = Resources::DspFrm();
    if (!source) return nullptr;
    if (source->cacheKey() != sourceKey_) {
        composed_.clear();
        sourceKey_ = source->cacheKey();
    }
    const std::int64_t n = std::clamp<std::int64_t>(nDigits, 10, 16);
    auto it = composed_.find(n);
    if (it == composed_.end()) it = composed_.emplace(n, composeFrame(*source, n)).first;
    return &it->second;
}

// Without its picture the frame is the plain display colour.
void BackFrame::paintEvent(QPaintEvent*) {
    guardHandler([this] {
        QPainter p(this);
        p.fillRect(rect(), toQColor(Global_Variables::colorDsp));
        if (const QImage* frame = frameFor(Settings_Vars::nDigitsInRange())) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(rect(), *frame);
        }
    });
}

DisplayCanvas::DisplayCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Display"));
    setAccessibleName(QStringLiteral("Display"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void DisplayCanvas::showLine(std::string_view text) {
    strip_ = renderDisplayLine(text, Settings_Vars::nDigitsInRange());
    repaint();
}

void DisplayCanvas::paintEvent(QPaintEvent*) {
    guardHandler([this] {
        if (strip_.isNull()) return;
        QPainter p(this);
        p.fillRect(rect(), toQColor(Global_Variables::colorDsp));
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), strip_);
    });
}

// Any button opens the menu.
void DisplayCanvas::mousePressEvent(QMouseEvent* event) {
    event->accept();
    guardHandler([this, event] { actOnDisplayMenu(chooser()(this, event->globalPosition().toPoint())); });
}

} // namespace Tarvo

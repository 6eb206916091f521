#include "face/KeyboardCanvas.h"

#include "engine/Calculator.h"
#include "common/HandlerGuard.h"
#include "common/Layout.h"
#include "face/Resources.h"

#include <QPaintEvent>
#include <QPainter>

namespace Tarvo {

KeyboardCanvas::KeyboardCanvas(QWidget* parent, const QString& name, KeyboardLayer layer)
    : QWidget(parent), DesignGeometry{0, kKeyboardTop, kFaceWidth, kKeyboardHeight}, layer_(layer) {
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(scaledRect(*this, 1.0));
}

std::string_view KeyboardCanvas::currentBoard() const {
    const bool user = Calculator::bUser;
    if (layer_ == KeyboardLayer::Normal) return user ? "KxUxN" : "KxNxN";
    return user ? "KxUxF" : "KxNxF";
}

const QImage* KeyboardCanvas::currentPicture() const { return Resources::picture(currentBoard()); }

void KeyboardCanvas::paintEvent(QPaintEvent*) {
    guardHandler([this] {
        QPainter p(this);
        // Clearing an opaque canvas means its own background; a transparent one was
        // already erased to what lies beneath it.
        if (testAttribute(Qt::WA_OpaquePaintEvent)) p.fillRect(rect(), palette().window());
        // A missing picture leaves the canvas cleared; the resources report the name.
        const QPixmap& pm = drawn_.get(shownPicture(), size(), devicePixelRatioF());
        if (!pm.isNull()) p.drawPixmap(0, 0, pm);
    });
}

} // namespace Tarvo

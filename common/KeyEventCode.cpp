/*
 * Maps a key event to one character code: control keys by a fixed table, other keys by their
 * text's first code point.
 */
#include "common/KeyEventCode.h"

#include <QKeyEvent>

namespace Tarvo {

int keyEventCode(const QKeyEvent& event) {
    // Held keys give -1, so one press counts once.
    if (event.isAutoRepeat()) return -1;
    switch (event.key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Delete: return 127;
    default: break;
    }
    const QList<uint> chars = event.text().toUcs4();
    if (chars.isEmpty()) return -1;
    return static_cast<int>(chars.front());
}

} // namespace Tarvo

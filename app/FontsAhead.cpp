#include "app/FontsAhead.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QThread>

namespace Tarvo {

FontsAhead::FontsAhead(std::shared_future<void> fontConfig, QList<QFont> fonts) {
    worker_ = QThread::create([fontConfig = std::move(fontConfig), fonts = std::move(fonts)] {
        // Two set-ups at once would each read everything, for one to be thrown away.
        fontConfig.wait();
        QFontDatabase::families();
        // Each font's fallback families are kept for every thread; its engine is the worker's own.
        for (const QFont& font : fonts) QFontMetrics(font).height();
    });
    // The window's thread waits on it when it needs a font first: not a low priority.
    worker_->start();
}

FontsAhead::~FontsAhead() {
    worker_->wait();
    delete worker_;
}

} // namespace Tarvo

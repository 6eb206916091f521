#include "app/FontsAhead.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QThread>

namespace Tarvo {

FontsAhead::FontsAhead(QList<QFont> fonts) {
    worker_ = QThread::create([fonts = std::move(fonts)] {
        QFontDatabase::families();
        // Each font's fallback families are kept for every thread; its engine is the worker's own.
        for (const QFont& font : fonts) QFontMetrics(font).height();
    });
    worker_->start(QThread::LowPriority);
}

FontsAhead::~FontsAhead() {
    worker_->wait();
    delete worker_;
}

} // namespace Tarvo

#include "app/FontsAhead.h"

#include "app/StartAhead.h"

#include <QFontDatabase>
#include <QFontMetrics>

namespace Tarvo {

FontsAhead::FontsAhead(std::shared_future<void> fontConfig, QList<QFont> fonts)
    : done_(startAhead([fontConfig = std::move(fontConfig), fonts = std::move(fonts)] {
          // Two set-ups at once would each read everything, for one to be thrown away.
          fontConfig.wait();
          QFontDatabase::families();
          // Each font's fallback families are kept for every thread; its engine is the worker's own.
          for (const QFont& font : fonts) QFontMetrics(font).height();
      })) {}

FontsAhead::~FontsAhead() { done_.wait(); }

} // namespace Tarvo

/*
 * While it lives, https and mailto addresses opened through QDesktopServices reach open, which
 * stores each as text in opened.
 */
#include "tests/gui/support/UrlCatcher.h"

#include <QDesktopServices>

namespace TarvoTest {

UrlCatcher::UrlCatcher() {
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "open");
}

UrlCatcher::~UrlCatcher() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

void UrlCatcher::open(const QUrl& url) { opened.push_back(url.toString().toStdString()); }

} // namespace TarvoTest

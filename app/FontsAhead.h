#pragma once
// The font database is a fifth of the start to build, and the first frame's menu bar and
// annunciators need it: a worker builds it, and loads the fonts they use, while the window
// is made. The database is shared and locked, so whoever comes first builds it once.

#include <QFont>
#include <QList>

class QThread;

namespace Tarvo {

class FontsAhead {
public:
    explicit FontsAhead(QList<QFont> fonts);
    // Waits for the worker: the fonts belong to the application, which ends after this.
    ~FontsAhead();
    FontsAhead(const FontsAhead&) = delete;
    FontsAhead& operator=(const FontsAhead&) = delete;

private:
    QThread* worker_ = nullptr;
};

} // namespace Tarvo
